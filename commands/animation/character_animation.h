// The character animations: each frame, after the motion, collision and
// control behaviours of its update list, the object's main view is switched
// to the animation state that the frame's motion and special mode call for.
// The state lives in the object's animIndex (so removing and re-adding the
// behaviour keeps it) and each state shows the view named by its entry of
// the object's animation-name table; a name the type lacks keeps the view.
//
// UpdateCharacter is the side-view machine (standing, walking, jumping,
// falling, ladders, creepers, pushing and pulling, and a one-shot state
// that returns to standing when its animation ends); UpdateCharacterOrtho
// is the top-down machine of four diagonal moves and their stand views.
#pragma once
#include <cstdint>

#include "commands/behaviour/behaviour_support.h"
#include "script/commands/action.h"
#include "script/commands/records/behaviour_records.h"
#include "services/core/lifetime.h"

class Object;

class ActionUpdateCharacter final : public ObjectBehaviour {
public:
    explicit ActionUpdateCharacter(const ActionDataUpdateCharacter* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    // The state that follows s for this frame of the object (s when none).
    static int32_t nextState(int32_t s, const Object& o);

    const ActionDataUpdateCharacter* record;  // held by recordHold
};

class ActionUpdateCharacterOrtho final : public ObjectBehaviour {
public:
    explicit ActionUpdateCharacterOrtho(const ActionDataUpdateCharacterOrtho* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataUpdateCharacterOrtho* record;
};

namespace animation {

// animIndex := state, and the main view the one named by its entry.
void enterState(Object& o, int32_t state);
// animIndex := 0 (standing), shown by the view named by entry `entry`.
void showDirection(Object& o, int32_t entry);

}  // namespace animation
