// Set: one property of a level object from a list of value texts. Which
// texts are used as written and which are resolved first follows each
// property; a property whose count of values is not met does nothing.
#include <cstdint>

#include "commands/object/object_property_commands.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/object_view.h"
#include "ui/commands/process.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// Only the text "true" turns a flag on; "1", "false" and an empty text all turn it off.
bool isTrue(const char* text) { return strEquals(text, "true"); }

float asFloat(int32_t n) { return static_cast<float>(n); }

// A missing view, or one without a colour, is passed over, so callers hand in the object's main
// view unchecked.
void setAlpha(ObjectView* view, float alpha) {
    if (view && view->color) view->color->a = alpha;
}

// The first widget of the screen's table with that id.
GuiItem* templateWidget(const Gui* screen, int32_t widgetId) {
    // The table may be null and may hold empty slots, so both are tested before an id is read. The
    // screen itself must not be null.
    for (int32_t i = 0; screen->items && i < screen->itemCount; ++i)
        if (screen->items[i] && screen->items[i]->id == widgetId) return screen->items[i];
    return nullptr;
}

}  // namespace

Action* ActionDataSet::makeAction(Script* other) const { return new ActionSet(this, other); }

// Shared by execute and runAtOnce, so Set behaves alike with or without an action object behind
// it.
ActionRunCode ActionSet::run(const ActionDataSet* record, Script* self, Script* otherObject) {
    Object* object = resolveLevelObject(record->object(), self, otherObject);
    // Refusing an empty list here is what lets apply and its helpers read value 0 without checking
    // the count.
    if (!object || record->values().empty()) return kRunDone;
    apply(record, object, self, otherObject);
    return kRunDone;
}

bool ActionDataSet::runAtOnce(Script* self, Script* other, ActionRunCode* code) const {
    *code = ActionSet::run(this, self, other);
    return true;
}

ActionRunCode ActionSet::execute(Script* self) { return run(record, self, other.get()); }

// Values read through "written" are taken literally, so a variable's name there is not looked up.
// Those read through "resolved" are looked up and come back as whole numbers, so the float
// properties set that way never receive a fraction.
void ActionSet::apply(const ActionDataSet* record, Object* object, Script* self, Script* o) {
    const TokenList& values = record->values();
    const int32_t count = values.count;
    auto written = [&](int32_t i) { return orEmpty(values.at(i)); };
    auto resolved = [&](int32_t i) { return resolveInt(values, i, self, o); };

    switch (record->property()) {
        case 0: object->active = isTrue(written(0)); break;
        case 1: applyAlpha(record, object, self, o, false); break;
        case 2: object->worldCollision = isTrue(written(0)); break;
        case 3:
            // The pointer is recentred whether control is given or taken away.
            object->controllable = isTrue(written(0));
            if (gInput) gInput->recentrePointer();
            break;
        case 4: object->decelX = asFloat(resolved(0)); break;
        case 5: object->gravity = asFloat(resolved(0)); break;
        case 6:
            if (count >= 2) {
                object->decelX = asFloat(resolved(0));
                object->gravity = asFloat(resolved(1));
            }
            break;
        case 7:
            if (count >= 4)
                object->setExtents(parseInt(written(0)), parseInt(written(1)), parseInt(written(2)),
                                   parseInt(written(3)));
            break;
        case 8:
            // With the empty list already refused, the other branch has at least two values. A
            // single value goes to setMaxSpeed instead of the per-axis call.
            if (count == 1) {
                object->setMaxSpeed(asFloat(resolved(0)));
            } else {
                // Resolved into a local first because C++ leaves the order in which call arguments
                // are evaluated open; this way x is always resolved before y.
                int32_t vx = resolved(0);
                object->setMaxSpeeds(asFloat(vx), asFloat(resolved(1)));
            }
            break;
        case 9: object->updateListEnabled = isTrue(written(0)); break;
        case 10: {
            // The name is copied: switching views runs no script, but the
            // resolved text lives in a register or variable.
            char name[kRegisterTextSize];
            strCopyBounded(name, resolveValue(values.at(0), self, o), sizeof name);
            object->switchView(name);
            break;
        }
        case 11: object->moveToX(asFloat(resolved(0))); break;
        case 12: object->moveToY(asFloat(resolved(0))); break;
        case 13: object->moveByX(asFloat(resolved(0))); break;
        case 14: object->moveByY(asFloat(resolved(0))); break;
        case 15:
            // One value is a speed in the current direction. Two are a direction and a speed,
            // where direction 0 keeps the current one: with dirX at -1, the values 0 and 120 give
            // direction -1 and speed 120. Three or more do nothing.
            if (count == 1) {
                object->setHorizontalMotion(object->dirX, asFloat(resolved(0)));
            } else if (count == 2) {
                int32_t dir = resolved(0);
                if (dir == 0) dir = object->dirX;
                object->setHorizontalMotion(dir, asFloat(resolved(1)));
            }
            break;
        case 16:
            if (count == 1) {
                object->setVerticalMotion(object->dirY, asFloat(resolved(0)));
            } else if (count == 2) {
                int32_t dir = resolved(0);
                if (dir == 0) dir = object->dirY;
                object->setVerticalMotion(dir, asFloat(resolved(1)));
            }
            break;
        case 17: {
            // Resolved once and used for both fields, so direction and facing get the same number.
            int32_t dir = resolved(0);
            object->dirX = dir;
            object->setFacing(dir);
            break;
        }
        case 18: object->dirY = resolved(0); break;
        case 19:
            // Stands the object on top of another: its y becomes the other's box top less its own
            // downward extent. A top of 200 and an extent of 30 give y = 170. The motion is reset
            // after the move; if the token names no object, neither happens.
            if (Object* ground = resolveLevelObject(values.at(0), self, o)) {
                object->moveToY(ground->boxTop - asFloat(object->extentDown));
                object->resetMotion();
            }
            break;
        case 20: applyOwnGui(record, object, self, o); break;
        case 21: applyAlpha(record, object, self, o, true); break;
        case 22:
        case 23: {
            char name[kRegisterTextSize];
            strCopyBounded(name, resolveValue(values.at(0), self, o), sizeof name);
            if (record->property() == 22) object->addNamedView(name);
            else object->removeNamedView(name);
            break;
        }
        case 24:
            // Needs exactly three values, taken as written; the view's alpha is left alone.
            if (count == 3 && object->view && object->view->color) {
                Color* c = object->view->color;
                c->r = parseFloat(written(0));
                c->g = parseFloat(written(1));
                c->b = parseFloat(written(2));
            }
            break;
        case 25: object->visible = isTrue(written(0)); break;
        case 26: object->rotation = asFloat(resolved(0)); break;
        default: break;
    }
}

// One value sets the main view's alpha; with more, the first names one of the object's views and
// the second is the alpha. As a percentage the value is resolved and divided by 100, so 50 gives
// 0.5; otherwise the text is parsed as written, so 0.5 stays 0.5.
void ActionSet::applyAlpha(const ActionDataSet* record, Object* object, Script* self, Script* o, bool percent) {
    const TokenList& values = record->values();
    if (values.count == 1) {
        setAlpha(object->view, percent ? asFloat(resolveInt(values.at(0), self, o)) / 100.0f
                                       : parseFloat(orEmpty(values.at(0))));
        return;
    }
    char name[kRegisterTextSize];
    strCopyBounded(name, resolveValue(values.at(0), self, o), sizeof name);
    ObjectView* view = object->findNamedView(name);
    // An unknown view name changes nothing; the main view is not used in its place.
    if (!view) return;
    setAlpha(view, percent ? asFloat(resolveInt(values.at(1), self, o)) / 100.0f
                           : parseFloat(orEmpty(values.at(1))));
}

// The four values are a process name and a widget id, both taken as written, then the x and y of
// the new root, both resolved. The object's present screen is replaced only once the clone has
// succeeded.
void ActionSet::applyOwnGui(const ActionDataSet* record, Object* object, Script* self, Script* o) {
    const TokenList& values = record->values();
    if (values.count != 4) return;
    ActionProcess* process = findProcessByName(orEmpty(values.at(0)));
    // Only a process that holds a screen has a widget table to clone from.
    const Gui* screen = process ? dynamic_cast<const Gui*>(process->script) : nullptr;
    if (!screen) return;
    GuiItem* templ = templateWidget(screen, parseInt(orEmpty(values.at(1))));
    if (!templ) return;
    Gui* made = Gui::createForObject(templ);
    // A clone without a root could not be positioned below, so it is freed and the object keeps
    // the screen it had.
    if (!made || !made->root) {
        delete made;
        return;
    }
    Gui* previous = asGui(object->gui);
    object->gui = made;
    // The old screen may be the one whose widget runs this command.
    if (previous) retire(previous);
    made->root->x = asFloat(resolveInt(values.at(2), self, o));
    made->root->y = asFloat(resolveInt(values.at(3), self, o));
}
