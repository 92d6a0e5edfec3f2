// Records of the movement commands: patrols and flights, road following,
// motion and fades, and scripted movement tasks.
#pragma once
#include "script/commands/command_record.h"

// Describes the commands that move, turn and fade scene objects, from patrols and flights to road
// following and scripted tasks. The object is at position 0 in every record, and the rest depends
// on the command. Where a mode or task number is present, it must be read before the token list,
// because it decides what the entries mean. Names ending in Event or Var are text naming something
// else in the script, not the thing itself. The runtime state of a movement is not kept here:
// makeAction builds a separate action.
class ActionDataPatrol : public CommandRecordOf<ActionDataPatrol, 21> {
public:
    const char* object() const { return text(0); }
    const char* stateVar() const { return text(1); }
    const char* blockedEvent() const { return text(2); }
    // Three independent flags follow one another at positions 3 to 5. Each is its own byte, so any
    // combination is possible; they are not bits of one value.
    bool turnAtPrecipice() const { return byte(3) != 0; }
    bool turnAtBareCell() const { return byte(4) != 0; }
    bool turnWhenRiding() const { return byte(5) != 0; }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFly : public CommandRecordOf<ActionDataFly, 41> {
public:
    const char* object() const { return text(0); }
    const char* endEvent() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFlyTo : public CommandRecordOf<ActionDataFlyTo, 22> {
public:
    const char* object() const { return text(0); }
    int32_t mode() const { return integer(1); }                // 0 object, 1 point
    // Depends on mode: with 0 the list identifies an object, with 1 a point. Reading the entries
    // without checking the mode would mistake a name for a coordinate or the reverse.
    const TokenList& target() const { return tokens(2); }      // target 1 is at(0)
    bool face() const { return byte(3) != 0; }
    const char* endEvent() const { return text(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFlyInArea : public CommandRecordOf<ActionDataFlyInArea, 38> {
public:
    const char* object() const { return text(0); }
    const char* areaObject() const { return text(1); }
    // Not a bit mask: 0 means both axes. Note also that 1 is vertical and 2 horizontal, the
    // opposite of the usual X before Y.
    int32_t axes() const { return integer(2); }                // 0 both, 1 vertical only, 2 horizontal only
    bool bounce() const { return byte(3) != 0; }
    bool face() const { return byte(4) != 0; }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataMoveRoad : public CommandRecordOf<ActionDataMoveRoad, 110> {
public:
    const char* object() const { return text(0); }
    int32_t offsetX() const { return integer(1); }
    int32_t offsetY() const { return integer(2); }
    const char* endEvent() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetMoveRoad : public CommandRecordOf<ActionDataSetMoveRoad, 112> {
public:
    const char* object() const { return text(0); }
    // Four modes share the list at position 2, and value 1 is at(0) in each of them.
    int32_t mode() const { return integer(1); }                // 0..3
    const TokenList& values() const { return tokens(2); }      // value 1 is at(0)

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataJump : public CommandRecordOf<ActionDataJump, 19> {
public:
    const char* object() const { return text(0); }
    // An integer, in contrast to the float factors of the next record.
    int32_t speed() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataMultiplyMove : public CommandRecordOf<ActionDataMultiplyMove, 46> {
public:
    const char* object() const { return text(0); }
    float factorX() const { return real(1); }
    float factorY() const { return real(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataMove : public CommandRecordOf<ActionDataMove, 50> {
public:
    const char* object() const { return text(0); }
    float duration() const { return real(1); }                 // seconds
    // Direction and distance alternate, X at positions 2 and 3 and Y at 4 and 5, the same pattern
    // as in the in-place collision record but one position later because of the duration.
    int32_t dirX() const { return integer(2); }
    int32_t dx() const { return integer(3); }
    int32_t dirY() const { return integer(4); }
    int32_t dy() const { return integer(5); }
    const char* endEvent() const { return text(6); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataMoveTo : public CommandRecordOf<ActionDataMoveTo, 20> {
public:
    const char* object() const { return text(0); }
    // A second object-style text at position 1, so the integer offsets start at 2.
    const char* target() const { return text(1); }
    int32_t offsetX() const { return integer(2); }
    int32_t offsetY() const { return integer(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataTurn : public CommandRecordOf<ActionDataTurn, 54> {
public:
    const char* object() const { return text(0); }
    // Mode 2 is relative to the current facing, while 0 and 1 name a fixed side; repeating 0
    // changes nothing further, but repeating 2 turns back again.
    int32_t mode() const { return integer(1); }                // 0 left, 1 right, 2 reverse

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRotate : public CommandRecordOf<ActionDataRotate, 15> {
public:
    const char* object() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    // Milliseconds as text, unlike the float seconds of the move, flicker and fade records: 250
    // here equals 0.25 there. Resolving waits until the rotation starts, so a value read earlier
    // may differ.
    const char* duration() const { return text(2); }           // milliseconds, resolved when it starts
    const char* angle() const { return text(3); }              // degrees, resolved when it starts
    // Only zero selects linear motion; any other number, negative ones included, is eased.
    int32_t ease() const { return integer(4); }                // 0 linear, else eased
    const char* endEvent() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFlicker : public CommandRecordOf<ActionDataFlicker, 25> {
public:
    const char* object() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    float duration() const { return real(2); }                 // seconds
    // Half a cycle, so 0.1 stands for a full cycle of 0.2 seconds. The GUI flicker record stores a
    // period instead, and the numbers should not be copied across unchanged.
    float halfPeriod() const { return real(3); }               // seconds
    float alphaA() const { return real(4); }
    float alphaB() const { return real(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFade : public CommandRecordOf<ActionDataFade, 26> {
public:
    const char* object() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    float duration() const { return real(2); }                 // seconds
    // Both ends of the fade are stored, start first. Swapping the two indices would turn a
    // fade-out into a fade-in without a compile error.
    float from() const { return real(3); }
    float to() const { return real(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataDo : public CommandRecordOf<ActionDataDo, 108> {
public:
    const char* object() const { return text(0); }
    // 0 walk to x, 1 climb onto the running object, 2 walk to and use it,
    // 3 walk beside it, 4 push an object to x.
    int32_t task() const { return integer(1); }
    // Which arguments are needed depends on the task: tasks 0 and 4 have an x to reach, while 1 to
    // 3 work with an object. Argument 2, where there is one, is at(1).
    const TokenList& arguments() const { return tokens(2); }   // argument 1 is at(0)

protected:
    Action* makeAction(Script* other) const override;
};
