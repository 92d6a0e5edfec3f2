// Records of the object property and lifecycle commands.
#pragma once
#include "script/commands/command_record.h"

// The number passed to text, integer or tokens is the operand's place in stream order: here a
// text, an int and a token list. The command table's layout drives the reading, so an operand can
// be moved or retyped only there and here together. The same holds for the other records below.
class ActionDataSet : public CommandRecordOf<ActionDataSet, 115> {
public:
    // Can be null as far as a user should assume: performCall and the timer commands replace a
    // null text operand with an empty string before they look at it.
    const char* object() const { return text(0); }
    int32_t property() const { return integer(1); }            // 0..26
    const TokenList& values() const { return tokens(2); }      // value 1 is at(0)

protected:
    // Gives the bare instance. The kind tag comes from createAction, and searches such as
    // findTimer compare that tag.
    Action* makeAction(Script* other) const override;
    // A second path beside makeAction, with no instance in its signature, so a change to what the
    // command does has to hold on both.
    bool runAtOnce(Script* self, Script* other, ActionRunCode* code) const override;
};

class ActionDataSetAction : public CommandRecordOf<ActionDataSetAction, 18> {
public:
    const char* object() const { return text(0); }
    int32_t mode() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetCollision : public CommandRecordOf<ActionDataSetCollision, 7> {
public:
    const char* object() const { return text(0); }
    int32_t collisionType() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetAnim : public CommandRecordOf<ActionDataSetAnim, 52> {
public:
    const char* object() const { return text(0); }
    int32_t slot() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetViewFiller : public CommandRecordOf<ActionDataSetViewFiller, 39> {
public:
    const char* object() const { return text(0); }
    // Any nonzero byte reads as true, so 2 counts the same as 1.
    bool wait() const { return byte(1) != 0; }
    // Three operand kinds are held as float, and the layout letter decides the scale, not this
    // accessor: a stream int of 250 becomes 0.25 under M and 250 under X, while F is a float
    // already.
    float secondsPer100Units() const { return real(2); }
    const char* target() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetAnimName : public CommandRecordOf<ActionDataSetAnimName, 44> {
public:
    const char* object() const { return text(0); }
    int32_t slot() const { return integer(1); }
    const char* viewName() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGet : public CommandRecordOf<ActionDataGet, 104> {
public:
    const char* object() const { return text(0); }
    int32_t property() const { return integer(1); }            // 0..8
    const char* destination() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetDistance : public CommandRecordOf<ActionDataGetDistance, 60> {
public:
    const char* objectA() const { return text(0); }
    const char* objectB() const { return text(1); }
    const char* destination() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// Index and mode are plain ints fixed in the record, while the object and both destinations are
// texts still to be interpreted when the command runs.
class ActionDataGetSetPoint : public CommandRecordOf<ActionDataGetSetPoint, 130> {
public:
    const char* object() const { return text(0); }
    int32_t index() const { return integer(1); }
    int32_t mode() const { return integer(2); }                // 0 relative, 1 absolute
    const char* xDestination() const { return text(3); }
    const char* yDestination() const { return text(4); }

protected:
    Action* makeAction(Script* other) const override;
};

// All six operands are texts, even the type and the coordinates. Reading the record therefore
// yields no object type index that could be loaded ahead, as it does for ActionDataFire.
class ActionDataCreate : public CommandRecordOf<ActionDataCreate, 97> {
public:
    const char* anchor() const { return text(0); }
    const char* type() const { return text(1); }
    const char* layer() const { return text(2); }
    const char* x() const { return text(3); }
    const char* y() const { return text(4); }
    const char* result() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

// Reading it loads its object type and counts one use (a clone counts none).
class ActionDataFire : public CommandRecordOf<ActionDataFire, 107> {
public:
    const char* source() const { return text(0); }
    const char* target() const { return text(1); }
    // The index by which the object type is loaded while the record is being read, so it has to be
    // a plain int. The useOperand of the command table has to name this same place.
    int32_t objectType() const { return integer(2); }
    int32_t insert() const { return integer(3); }              // 0 before, 1 after
    float offsetX() const { return real(4); }
    float offsetY() const { return real(5); }
    int32_t aim() const { return integer(6); }                 // 0 at the target, else along the source's directions

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRemove : public CommandRecordOf<ActionDataRemove, 12> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRemoveUpdate : public CommandRecordOf<ActionDataRemoveUpdate, 17> {
public:
    const char* object() const { return text(0); }
    int32_t which() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataClearObject : public CommandRecordOf<ActionDataClearObject, 67> {
public:
    const char* object() const { return text(0); }
    int32_t what() const { return integer(1); }                // 0..5

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataWaitEndAnim : public CommandRecordOf<ActionDataWaitEndAnim, 68> {
public:
    const char* object() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataAttach : public CommandRecordOf<ActionDataAttach, 113> {
public:
    const char* holder() const { return text(0); }
    const char* attached() const { return text(1); }
    float offsetX() const { return real(2); }
    float offsetY() const { return real(3); }

protected:
    Action* makeAction(Script* other) const override;
};

// The spelling is part of the command's name: class names follow the name in the command table,
// which findCommandInfo matches exactly.
class ActionDataDettach : public CommandRecordOf<ActionDataDettach, 114> {
public:
    const char* holder() const { return text(0); }
    const char* attached() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// Mode and group are both ints, so swapping their places still compiles: mode 1 with group 4 would
// turn into mode 4 with group 1.
class ActionDataGroup : public CommandRecordOf<ActionDataGroup, 59> {
public:
    const char* object() const { return text(0); }
    int32_t mode() const { return integer(1); }                // 0 join, 1 leave
    int32_t group() const { return integer(2); }

protected:
    Action* makeAction(Script* other) const override;
};
