// Records of the per-frame object behaviours, collision response and
// character animation.
#pragma once
#include "script/commands/command_record.h"

// Gives names and types to the stored arguments of the commands that drive an object's movement,
// collision, animation, AI and input. A record carries data and builds its runtime action through
// makeAction; the accessors hold no state of their own and forward to the base with a fixed
// position. Positions run through one sequence whatever the type, so text(0) may be followed by
// integer(1) and real(3). The position and the reader type together describe the stored layout,
// and both must match it. The number given to the base differs from record to record.
class ActionDataUpdateMove : public CommandRecordOf<ActionDataUpdateMove, 0> {
public:
    const char* object() const { return text(0); }

protected:
    // Const, so building an action cannot change the record's own members, and protected, so
    // outside code has to go through the base class. The override keyword makes the compiler
    // reject this line if the base signature changes.
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateCollideWorld : public CommandRecordOf<ActionDataUpdateCollideWorld, 1> {
public:
    const char* object() const { return text(0); }
    // A plain integer rather than an enum: code that branches on it has five values to cover.
    int32_t eventMode() const { return integer(1); }           // 0..4

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateCharacter : public CommandRecordOf<ActionDataUpdateCharacter, 2> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateCollideObject : public CommandRecordOf<ActionDataUpdateCollideObject, 4> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateBehaviour : public CommandRecordOf<ActionDataUpdateBehaviour, 9> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateFly : public CommandRecordOf<ActionDataUpdateFly, 13> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateAI : public CommandRecordOf<ActionDataUpdateAI, 53> {
public:
    const char* object() const { return text(0); }
    int32_t targetGroup() const { return integer(1); }
    const char* stateVariable() const { return text(2); }
    // The three delays are floats in seconds, so 0.5 is half a second. The wait command's delay is
    // text in milliseconds, where the same time is written 500.
    float hearDelay() const { return real(3); }                // seconds
    float seeDelay() const { return real(4); }                 // seconds
    float lostDelay() const { return real(5); }                // seconds

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateFollow : public CommandRecordOf<ActionDataUpdateFollow, 69> {
public:
    const char* object() const { return text(0); }
    const char* target() const { return text(1); }
    int32_t distance() const { return integer(2); }
    float interval() const { return real(3); }                 // seconds
    float offset() const { return real(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateBoring : public CommandRecordOf<ActionDataUpdateBoring, 74> {
public:
    const char* object() const { return text(0); }
    float idleTime() const { return real(1); }                 // seconds

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateInput : public CommandRecordOf<ActionDataUpdateInput, 98> {
public:
    const char* object() const { return text(0); }
    const char* binding() const { return text(1); }
    int32_t mode() const { return integer(2); }
    // The flag is stored as a byte and compared with zero, so 1 and 2 both read as true.
    bool routeToGui() const { return byte(3) != 0; }           // to the object's own GUI

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateMoving : public CommandRecordOf<ActionDataUpdateMoving, 106> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataUpdateCharacterOrtho : public CommandRecordOf<ActionDataUpdateCharacterOrtho, 128> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataCollide : public CommandRecordOf<ActionDataCollide, 132> {
public:
    const char* firstObject() const { return text(0); }
    const char* secondObject() const { return text(1); }
    // Sits at position 2 because two object names come before it; the single-object records here
    // have their second argument at position 1.
    int32_t registerIndex() const { return integer(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataCollideInPlace : public CommandRecordOf<ActionDataCollideInPlace, 55> {
public:
    const char* object() const { return text(0); }
    // Direction and distance alternate by axis: X takes positions 1 and 2, Y takes 3 and 4. The
    // four share one type, so a swapped index would still compile.
    int32_t directionX() const { return integer(1); }
    int32_t distanceX() const { return integer(2); }
    int32_t directionY() const { return integer(3); }
    int32_t distanceY() const { return integer(4); }
    const char* target() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};
