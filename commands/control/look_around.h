// ControlLookAround: while the hold binding is down, the player pans the
// camera one step of a fixed distance at a time around the object the camera
// followed, and the object is not controllable. Releasing the binding, or an
// enable variable whose value begins with "0", ends the look.
#pragma once
#include <cstdint>

#include "commands/control/control_support.h"
#include "script/commands/records/control_records.h"

class InputEvent;
class Var;

class ActionControlLookAround final : public ObjectBehaviour {
public:
    explicit ActionControlLookAround(const ActionDataControlLookAround* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataControlLookAround* record;
    WeakRef<Object> savedTarget;  // the camera's target when the look began
    int32_t savedMode = 0;
    bool looking = false;
    int32_t stepX = 0, stepY = 0;  // -1, 0 or 1 steps of the distance; kept between looks
    WeakRef<Var> enable;
    InputEvent* hold = nullptr;
    InputEvent* left = nullptr;
    InputEvent* right = nullptr;
    InputEvent* up = nullptr;
    InputEvent* down = nullptr;

private:
    void begin(Object& o);
    void pan();
    // The camera back on the saved target in the saved mode, "onLookAroundEnd".
    void end(Object& o);
};
