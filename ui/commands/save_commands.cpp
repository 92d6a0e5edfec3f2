/*
 * Stores variables and wide texts as records of the save file and reads them back, and moves wide
 * texts between the list in gData->wideTexts and the widgets. Saving puts the content between
 * beginSaveRecord() and finishSaveRecord(); loading searches for the record, checks that it fits
 * in the file and only then reads. Entries are looked up by the same shortened name under which
 * they were stored. Text inputs and text widgets are reached through two function pointers that
 * start out null.
 */
#include "ui/commands/save_commands.h"

#include <memory>

#include "script/commands/values/save_record.h"
#include "script/commands/values/save_widget_texts.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/gui_view.h"
#include "ui/gui_button.h"
#include "ui/gui_item.h"
#include "ui/gui_reference.h"

// While this is null, mode 1 adds no entry and mode 7 leaves its target at "0".
TextInputTextFn gTextInputText = nullptr;
// While this is null, mode 3 changes nothing.
TextSetParamFn gTextSetParam = nullptr;

namespace {

// An entry's name as it is stored: the resolved token cut to the name field,
// so that a name finds the entry it made.
struct EntryName {
    // Names that differ only beyond the length of the field become the same entry name.
    EntryName(const char* token, Script* self, Script* other) {
        copyTextBounded(text, resolveValue(token, self, other), kVarNameSize);
    }
    char text[kVarNameSize];
};

// Needs gData. Modes 0, 1 and 6 append without looking for an equal name, so duplicates can exist:
// the earliest one answers until it is removed, then the next.
VarUnicode* findEntry(const char* name) {
    for (PtrListNode<VarUnicode>* n = gData->wideTexts.first; n; n = n->next)
        if (strEquals(n->value->name, name)) return n->value;
    return nullptr;
}

// The widget a reference names when it is of that kind, else none.
GuiItem* widgetOfType(const char* reference, int32_t type, Script* self) {
    // Lets the modes pass on an argument that is missing without testing it themselves.
    if (!reference) return nullptr;
    GuiItem* item = resolveGuiItem(reference, self);
    return item && item->type == type ? item : nullptr;
}

}  // namespace

ActionRunCode ActionSaveVar::execute(Script* self) {
    Var* var = resolveVar(record->variable(), self, other.get());
    if (!var || !gData) return kRunDone;
    std::unique_ptr<FileStream> stream(openSaveFileForRecord(record->append() != 0));
    // The value answered here has to reach finishSaveRecord() unchanged, with the whole content
    // written in between.
    int32_t start = beginSaveRecord(*stream);
    var->write(*stream);
    finishSaveRecord(*stream, start);
    return kRunDone;
}

bool ActionLoadVar::findRecord(FileStream& stream) const {
    return record->variable() && findSaveRecord(stream, SaveNameForm::Masked, record->variable());
}

ActionRunCode ActionLoadVar::execute(Script* self) {
    Var* var = resolveVar(record->variable(), self, other.get());
    // Leaving here does not touch the status register, so it still holds the text of an earlier
    // command.
    if (!var || !gData) return kRunDone;
    // The order of the tests below matters: the stream must exist before it is searched, and the
    // fit is judged from the place where the search stopped.
    std::unique_ptr<FileStream> stream(gData->openUserFile());
    // A record whose tree runs past the end of the file is damaged: it is
    // not read, and the variable keeps what it holds.
    bool loaded = stream && findRecord(*stream) && variableRecordFits(*stream);
    // "Failed" stands for no file, no such record or a damaged one; in each case read() is not
    // called.
    if (loaded) var->read(*stream);
    setValueRegisterText(kStatusSlot, loaded ? "Ok" : "Failed");
    return kRunDone;
}

bool ActionVarUnicode::findRecord(FileStream& stream) const {
    return findSaveRecord(stream, SaveNameForm::Plain, kWideTextTag);
}

void ActionVarUnicode::appendBlock() const {
    std::unique_ptr<FileStream> stream(openSaveFileForRecord(true));
    int32_t start = beginSaveRecord(*stream);
    stream->writeShortString(kWideTextTag);
    // The count goes ahead of the entries because loadBlock() reads it to know how many to build.
    // An empty list still writes a block, with count 0, which loads as no entries.
    stream->writeI32(gData->wideTexts.count);
    for (PtrListNode<VarUnicode>* n = gData->wideTexts.first; n; n = n->next) n->value->write(*stream);
    finishSaveRecord(*stream, start);
}

void ActionVarUnicode::loadBlock() const {
    std::unique_ptr<FileStream> stream(gData->openUserFile());
    // The fit is checked before the first entry is built, so a block that is cut short adds
    // nothing instead of a part of its entries.
    if (!stream || !findRecord(*stream) || !wideTextEntriesFit(*stream)) return;
    int32_t entries = stream->readI32();
    // Loaded entries go behind those already in the list, so an older entry of the same name is
    // still the one findEntry() answers.
    for (int32_t i = 0; i < entries; ++i) gData->wideTexts.pushBack(new VarUnicode(*stream));
}

ActionRunCode ActionVarUnicode::execute(Script* self) {
    if (!gData) return kRunDone;
    Script* o = other.get();
    const TokenList& args = record->arguments();
    switch (record->mode()) {
    case kWideFromText:
        if (args.at(0) && args.at(1)) {
            EntryName name(args.at(0), self, o);
            // Only the name is resolved; the text is widened as written, so a variable name given
            // here is stored as that name.
            gData->wideTexts.pushBack(new VarUnicode(name.text, ansiToWide(args.at(1))));
        }
        break;
    case kWideFromTextInput:
        if (GuiItem* input = widgetOfType(args.at(1), kGuiTextInput, self)) {
            if (!gTextInputText || !args.at(0)) break;
            EntryName name(args.at(0), self, o);
            gData->wideTexts.pushBack(new VarUnicode(name.text, gTextInputText(input)));
        }
        break;
    case kWideRemove:
        if (args.at(0)) {
            EntryName name(args.at(0), self, o);
            if (VarUnicode* entry = findEntry(name.text)) {
                // Unlinked before the delete, so that the list does not keep a pointer to freed
                // memory.
                gData->wideTexts.remove(entry);
                delete entry;
            }
        }
        break;
    case kWideToTextParam:
        if (GuiItem* text = widgetOfType(args.at(0), kGuiText, self)) {
            if (!gTextSetParam || !args.at(1) || !args.at(2)) break;
            EntryName name(args.at(2), self, o);
            if (VarUnicode* entry = findEntry(name.text)) gTextSetParam(text, parseInt(args.at(1)), entry->value);
        }
        break;
    case kWideToButtonView:
        // A cast of null gives null, so a missing widget and one of another type both end here.
        if (auto* button = dynamic_cast<GuiButton*>(widgetOfType(args.at(0), kGuiButton, self))) {
            if (!args.at(1) || !args.at(2)) break;
            EntryName name(args.at(2), self, o);
            VarUnicode* entry = findEntry(name.text);
            // An index outside the button's views names none.
            GuiView* view = entry ? button->viewAt(parseInt(args.at(1))) : nullptr;
            // The type test is what makes the static_cast valid; views of other types are left as
            // they are.
            if (view && view->type == GuiView::kText) static_cast<GuiViewText*>(view)->setText(entry->value);
        }
        break;
    case kWideSave:
        appendBlock();
        break;
    case kWideLoad:
        loadBlock();
        break;
    case kWideCompare: {
        const char* target = args.at(2);
        if (!target) break;
        // Written first, so that each later break leaves "no match" in the target. With an input
        // but no entry of that name the target stays "0"; only equal texts overwrite it with "1".
        assignValue(target, "0", self, o);
        GuiItem* input = widgetOfType(args.at(0), kGuiTextInput, self);
        if (!input || !gTextInputText || !args.at(1)) break;
        EntryName name(args.at(1), self, o);
        VarUnicode* entry = findEntry(name.text);
        const char16_t* typed = gTextInputText(input);
        if (entry && typed && wstrEqualsTrimmed(entry->value, typed)) assignValue(target, "1", self, o);
        break;
    }
    default:
        break;
    }
    return kRunDone;
}

Action* ActionDataSaveVar::makeAction(Script* other) const { return new ActionSaveVar(this, other); }
Action* ActionDataLoadVar::makeAction(Script* other) const { return new ActionLoadVar(this, other); }
Action* ActionDataVarUnicode::makeAction(Script* other) const { return new ActionVarUnicode(this, other); }
