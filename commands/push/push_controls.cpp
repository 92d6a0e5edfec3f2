/*
 * Runs three player controls as per-frame behaviours: pushing, using an object, and using or
 * picking up items. In each, execute resolves and joins the object and looks up its bindings, and
 * update then works every frame from what execute stored. Starting a push, using and picking up
 * need a press that has not been consumed yet. Item scripts answer through the status register,
 * which is written before the event and compared after it.
 */
#include "commands/push/push_controls.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "commands/collision/collision_support.h"
#include "commands/control/control_support.h"
#include "script/runtime/registers.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// A null binding never counts as pressed.
bool pressedAndFree(InputEvent* binding) { return binding && binding->isPressed() && binding->notConsumed(); }

// The first member of the group, in list order, that overlaps the user (the
// user itself never counts).
Object* firstOverlapping(Object& user, int32_t group) {
    Level* level = user.worldLevel();
    const PtrList<Object>* list = level ? level->groupList(group) : nullptr;
    if (!list) return nullptr;
    for (PtrListNode<Object>* n = list->first; n; n = n->next) {
        Object* o = n->value;
        if (o && o != &user && o->active && o->overlaps(user)) return o;
    }
    return nullptr;
}

// The comparison is exact, including case: "got" is no answer where "Got" is expected.
bool statusIs(const char* text) { return std::strcmp(valueRegister(kStatusSlot), text) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// ControlPush

ActionRunCode ActionControlPush::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (join(o) == kRunDone) return kRunDone;
    grab = findInputEvent(record->grabBinding());
    left = findInputEvent(record->leftBinding());
    right = findInputEvent(record->rightBinding());
    // Only prepares the push. Nothing is grabbed until update sees a grab press.
    push.pusher = o;
    push.pushGroup = record->pushGroup();
    push.chainGroup = record->chainGroup();
    push.stopGroup = record->stopGroup();
    push.speedFactor = record->speedFactor();
    push.owner = this;
    return kRunHandedOver;
}

// The object's specialMode selects the branch: 0 may start a push, 3 continues or ends one, and
// any other value leaves the object alone.
bool ActionControlPush::update() {
    Object* p = object.get();
    if (!p) return true;
    if (p->specialMode != 3 || !push.engaged()) {
        // The push ended by another way, or another push took the pusher over.
        push.endedElsewhere();
        // The "onMovingEnd" handler may have deleted this action or its object, so both are
        // checked before going on.
        if (!isAlive() || !(p = object.get())) return true;
    }
    if (!p->controllable) return true;
    if (p->specialMode == 0) {
        // findPushable stores the object it finds, so it comes last, after the ground and press
        // tests. The press is consumed before beginPush, whose handler then already sees it as
        // used.
        if (p->onGround && pressedAndFree(grab) && push.findPushable()) {
            grab->consume();
            push.beginPush();
        }
        return true;
    }
    if (p->specialMode != 3) return true;
    // In a push begun by another (a scripted one) this control holds no
    // pushed object of its own: its step moves nothing, and grab still lets
    // the pusher go.
    if (!push.engaged()) push.pushed.reset();
    if (control::isPressed(grab)) {
        push.endPush("onPushEnd");
    } else {
        // Left and right held together cancel to 0, which makes the pusher stand still just as
        // with neither held.
        const int32_t held = (control::isHeld(right) ? 1 : 0) - (control::isHeld(left) ? 1 : 0);
        push.step(held);
    }
    if (!isAlive() || !(p = object.get())) return true;
    // The push ended in this frame, by grab or at an edge. Consuming grab keeps the same press
    // from starting something else.
    if (p->specialMode == 0 && grab) grab->consume();
    return true;
}

Action* ActionDataControlPush::makeAction(Script* other) const { return new ActionControlPush(this); }

// ---------------------------------------------------------------------------
// ControlUseObject

ActionRunCode ActionControlUseObject::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (join(o) == kRunDone) return kRunDone;
    binding = findInputEvent(record->binding());
    return kRunHandedOver;
}

bool ActionControlUseObject::update() {
    Object* user = object.get();
    if (!user || !user->controllable || user->specialMode != 0 || !pressedAndFree(binding)) return true;
    Object* used = firstOverlapping(*user, record->useGroup());
    if (!used) return true;
    // Finding an object is enough to use up the press, even if that object has no handler set or
    // the record names no handler.
    binding->consume();
    if (!used->handlerSet || !record->handlerName()) return true;
    // The handler may replace the set; the runner holds the group.
    std::shared_ptr<ScriptData> set = used->handlerSet;
    // The group comes from the used object's set but is run by the user, with the used object
    // passed along.
    user->runGroup(set->findGroup(record->handlerName()), used);
    return true;
}

Action* ActionDataControlUseObject::makeAction(Script* other) const { return new ActionControlUseObject(this); }

// ---------------------------------------------------------------------------
// ControlUseItem

ActionRunCode ActionControlUseItem::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (join(o) == kRunDone) return kRunDone;
    binding = findInputEvent(record->binding());
    inventory = resolveVar(record->inventoryVariable(), self, o);
    return kRunHandedOver;
}

bool ActionControlUseItem::update() {
    Object* user = object.get();
    Var* items = inventory.get();
    if (!user || !items) return true;
    if (!user->controllable || user->specialMode != 0 || !user->onGround || !pressedAndFree(binding)) return true;
    // Using goes before picking up. A matching target ends the frame's work even if its script did
    // not answer "Used"; an empty inventory goes straight to picking up.
    if (items->children.first && useOnTarget(*user, *items)) return true;
    if ((user = object.get())) pickUp(*user);
    return true;
}

bool ActionControlUseItem::useOnTarget(Object& user, Var& items) {
    Object* target = firstOverlapping(user, record->useGroup());
    if (!target) return false;
    Level* level = user.worldLevel();
    if (!level) return false;
    const char* key = record->keyVariable();
    // Each entry holds an item id as text, so "17" leads to the object with id 17. Entries whose
    // item the level does not find are skipped.
    for (PtrListNode<Var>* n = items.children.first; n; n = n->next) {
        Var* entry = n->value;
        Item* item = level->findObject(parseInt(entry->value));
        if (!item) continue;
        // The same variable name is read on the item and on the target, and the values are
        // compared as text: "1" and "01" do not match.
        const Var* itemKey = resolveVar(key, item, item);
        const Var* targetKey = resolveVar(key, target, target);
        if (!itemKey || !targetKey || std::strcmp(itemKey->value, targetKey->value) != 0) continue;

        user.speedX = 0.0f;
        user.speedY = 0.0f;
        // Written before the event, so that the test afterwards does not read an answer left by an
        // earlier script.
        setValueRegisterText(kStatusSlot, "");
        // Both events below may delete the user, the item or the entry, so each is held weakly and
        // fetched again before use.
        WeakRef<Object> userRef(&user);
        WeakRef<Item> itemRef(item);
        WeakRef<Var> entryRef(entry);
        target->fireEventWith("onUse", &user);
        if (statusIs("Used")) {
            if (binding) binding->consume();
            Item* usedItem = itemRef.get();
            Object* by = userRef.get();
            if (usedItem && by) usedItem->fireEventWith("onUseItem", by);
            // A handler may already have removed the entry or the inventory.
            Var* list = inventory.get();
            Var* used = entryRef.get();
            if (list && used && list->children.contains(used)) {
                list->children.remove(used);
                retireVar(used);
            }
        }
        // The first matching entry settles the attempt; later entries are not tried, whatever the
        // script answered.
        return true;
    }
    return false;
}

void ActionControlUseItem::pickUp(Object& user) {
    Object* item = firstOverlapping(user, record->itemGroup());
    if (!item) return;
    // The handler commonly removes the item it hands over.
    const int32_t id = item->id;
    setValueRegisterText(kStatusSlot, "");
    item->fireEventWith("onGetItem", &user);
    // Without the answer "Got" the press stays unconsumed and the inventory unchanged.
    if (!statusIs("Got")) return;
    if (binding) binding->consume();
    Var* list = inventory.get();
    if (!list) return;
    char text[16];
    // Stored as decimal text, which useOnTarget turns back into a number. The longest 32-bit
    // value, -2147483648, takes 11 characters and the terminator, so 16 bytes suffice.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(id));
    list->addChild("item", text);
}

Action* ActionDataControlUseItem::makeAction(Script* other) const { return new ActionControlUseItem(this); }
