// Records of the player controls: walking, jumping, climbing, looking around,
// pushing and using.
#pragma once
#include "script/commands/command_record.h"

// Describes the player control commands: which object is controlled, which input bindings drive
// it, and which groups, variables or handlers take part. The object is at position 0 in each
// record, while the bindings sit at different positions from one record to the next. An accessor
// therefore cannot be copied between records without checking its index. The accessors only read;
// makeAction turns the record into the action that runs.
class ActionDataControlInput : public CommandRecordOf<ActionDataControlInput, 77> {
public:
    const char* object() const { return text(0); }
    const char* binding() const { return text(1); }
    const char* eventName() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlJump : public CommandRecordOf<ActionDataControlJump, 79> {
public:
    const char* object() const { return text(0); }
    const char* binding() const { return text(1); }
    // Selects one of three jump variants. The factor that follows has its own fixed position, so
    // it is read from position 3 whichever mode is set.
    int32_t jumpMode() const { return integer(2); }            // 0 simple, 1 held boost, 2 double jump
    float factor() const { return real(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlMove : public CommandRecordOf<ActionDataControlMove, 80> {
public:
    const char* object() const { return text(0); }
    // Left comes before right here and in the creeper, look-around and push records. Both are
    // text, so exchanging the indices would compile and silently mirror the controls.
    const char* leftBinding() const { return text(1); }
    const char* rightBinding() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlLadder : public CommandRecordOf<ActionDataControlLadder, 81> {
public:
    const char* object() const { return text(0); }
    int32_t ladderGroup() const { return integer(1); }
    int32_t topMargin() const { return integer(2); }
    int32_t popOffSpeed() const { return integer(3); }
    int32_t stepDown() const { return integer(4); }
    // The bindings start after the object and four integers, at position 5, and run up, down, jump
    // left, jump right to position 8. An argument added before them would shift all four indices.
    const char* upBinding() const { return text(5); }
    const char* downBinding() const { return text(6); }
    const char* jumpLeftBinding() const { return text(7); }
    const char* jumpRightBinding() const { return text(8); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlCreeper : public CommandRecordOf<ActionDataControlCreeper, 82> {
public:
    const char* object() const { return text(0); }
    int32_t creeperGroup() const { return integer(1); }
    int32_t hangOffset() const { return integer(2); }
    // Starts at position 3, because this record has two integers after the object where the ladder
    // record has four.
    const char* leftBinding() const { return text(3); }
    const char* rightBinding() const { return text(4); }
    const char* dropBinding() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlLookAround : public CommandRecordOf<ActionDataControlLookAround, 111> {
public:
    const char* object() const { return text(0); }
    // Names a variable rather than holding a flag, so the enabled state is not stored in the
    // record itself.
    const char* enableVariable() const { return text(1); }
    int32_t distance() const { return integer(2); }
    const char* holdBinding() const { return text(3); }
    const char* leftBinding() const { return text(4); }
    const char* rightBinding() const { return text(5); }
    const char* upBinding() const { return text(6); }
    const char* downBinding() const { return text(7); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlPush : public CommandRecordOf<ActionDataControlPush, 83> {
public:
    const char* object() const { return text(0); }
    int32_t pushGroup() const { return integer(1); }
    // Absence is marked by -1 here and in stopGroup, so a test for a group must compare with -1:
    // zero does not mean none.
    int32_t chainGroup() const { return integer(2); }          // -1 none
    int32_t stopGroup() const { return integer(3); }           // -1 none
    float speedFactor() const { return real(4); }
    const char* grabBinding() const { return text(5); }
    const char* leftBinding() const { return text(6); }
    const char* rightBinding() const { return text(7); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlUseObject : public CommandRecordOf<ActionDataControlUseObject, 89> {
public:
    const char* object() const { return text(0); }
    int32_t useGroup() const { return integer(1); }
    const char* binding() const { return text(2); }
    // The binding is at position 2 and the handler name at 3, both as text; a mix-up between them
    // would not be caught by the compiler.
    const char* handlerName() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataControlUseItem : public CommandRecordOf<ActionDataControlUseItem, 90> {
public:
    const char* object() const { return text(0); }
    // The item group comes first and the use group second. In the record for using an object,
    // position 1 is the use group, so the same index means different things in the two.
    int32_t itemGroup() const { return integer(1); }
    int32_t useGroup() const { return integer(2); }
    const char* inventoryVariable() const { return text(3); }
    const char* keyVariable() const { return text(4); }
    const char* binding() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};
