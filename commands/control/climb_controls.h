// The player controls of ladders and creepers. ControlLadder grabs a ladder
// object of its group (from the air once the feet are far enough below the
// ladder's top, or from above by stepping down onto it), climbs it and leaves
// it at its top, by a jump to either side or when the two no longer overlap.
// ControlCreeper hangs from a creeper object (a bar or rope) as soon as the
// object overlaps one, traverses it sideways without gravity and lets go on
// the drop binding or at its end. Each keeps the object it holds; when the
// special mode returns to none by another way, the next update leaves
// properly, and when the held object is deleted the control lets go of it.
#pragma once
#include <cstdint>

#include "commands/control/control_support.h"
#include "script/commands/records/control_records.h"

class InputEvent;

class ActionControlLadder final : public ObjectBehaviour {
public:
    static constexpr int32_t kLadderMode = 1;
    static constexpr float kClimbSpeed = 200.0f;

    explicit ActionControlLadder(const ActionDataControlLadder* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    void grabLadder(Object& climber, Object& found, int32_t entry);
    void leaveLadder(Object& climber);

    const ActionDataControlLadder* record;
    WeakRef<Object> ladder;      // the ladder held (expired once it is deleted)
    int32_t entryDirection = 0;  // of the last grab: 0 stepped down from above, -1 from the air
    InputEvent* up = nullptr;
    InputEvent* down = nullptr;
    InputEvent* jumpLeft = nullptr;
    InputEvent* jumpRight = nullptr;

private:
    void searchLadder(Object& climber, int32_t dir);
    void climb(Object& climber, Object& held, int32_t dir);
    void jumpOff(Object& climber, Object& held, int32_t side);
    bool canStepOnto(Object& climber, const Object& found);
};

class ActionControlCreeper final : public ObjectBehaviour {
public:
    static constexpr int32_t kCreeperMode = 2;
    static constexpr float kTraverseSpeed = 200.0f;

    explicit ActionControlCreeper(const ActionDataControlCreeper* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    void grabCreeper(Object& hanger, Object& found);
    void leaveCreeper(Object& hanger);

    const ActionDataControlCreeper* record;
    WeakRef<Object> creeper;  // the creeper held (expired once it is deleted)
    InputEvent* left = nullptr;
    InputEvent* right = nullptr;
    InputEvent* drop = nullptr;
};
