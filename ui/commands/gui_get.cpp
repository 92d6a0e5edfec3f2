#include "ui/commands/gui_get.h"

#include <string>

#include "script/runtime/registers.h"
#include "script/runtime/value_ops.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "ui/gui_item.h"
#include "ui/gui_progress_bar.h"
#include "ui/gui_reference.h"
#include "ui/gui_text.h"
#include "ui/gui_text_input.h"

namespace {

// The scratch register := the property's text; false when the widget is not
// of the property's kind.
bool readProperty(GuiItem& w, int32_t property) {
    switch (property) {
    case 0:
        setValueRegisterInt(kScratchSlot, w.id);
        return true;
    case 1:
        setValueRegisterInt(kScratchSlot, truncToInt(w.x));
        return true;
    case 2:
        setValueRegisterInt(kScratchSlot, truncToInt(w.y));
        return true;
    case 3: {
        auto* counter = ofType<GuiCounter>(&w, kGuiCounter);
        if (!counter) return false;
        setValueRegisterInt(kScratchSlot, counter->shown);
        return true;
    }
    case 4:
    case 5: {
        auto* input = ofType<GuiTextInput>(&w, kGuiTextInput);
        if (!input) return false;
        if (property == 4)
            setValueRegisterInt(kScratchSlot, input->hasText() ? 1 : 0);
        else
            setValueRegisterText(kScratchSlot, wideToAnsi(input->text));
        return true;
    }
    case 6:
        setValueRegisterInt(kScratchSlot, w.active ? 1 : 0);
        return true;
    case 7:
    case 8:
    case 9: {
        auto* bar = ofType<GuiProgress>(&w, kGuiProgress);
        if (!bar) return false;
        int32_t n = property == 7 ? bar->percentInt() : property == 8 ? bar->targetInt() : bar->valueInt();
        setValueRegisterInt(kScratchSlot, n);
        return true;
    }
    case 10: {
        auto* text = ofType<GuiText>(&w, kGuiText);
        if (!text) return false;
        setValueRegisterInt(kScratchSlot, text->textHeight());
        return true;
    }
    default:
        // Not a property: the scratch register is passed on as it stands.
        return true;
    }
}

// The destination := text, taken as it is (never resolved as a token).
void assignLiteral(const char* destination, const std::string& text, Script* self, Script* other) {
    if (Var* v = resolveVar(destination, self, other)) {
        v->setValue(text.c_str());
        return;
    }
    // Registers take a '^' source literally.
    std::string literal = "^" + text;
    applyRegisterOp(destination, literal.c_str(), kOpSet, self, other);
}

}  // namespace

ActionRunCode ActionGuiGet::execute(Script* self) {
    const char* token = record->widget();
    GuiItem* w = resolveGuiItem(token ? token : "", self);
    if (!w) return kRunDone;
    if (!readProperty(*w, record->property())) return kRunDone;
    // Copied: resolving the destination may use the scratch register too.
    std::string text = valueRegister(kScratchSlot);
    const char* destination = record->destination();
    assignLiteral(destination ? destination : "", text, self, other.get());
    return kRunDone;
}

Action* ActionDataGuiGet::makeAction(Script* other) const { return new ActionGuiGet(this, other); }
