// The save-file commands (the file's form: save_record.h). SaveVar writes a
// variable tree as one record, LoadVar reads the first record of a name back
// into a variable, VarUnicode manages the wide-text variables of
// gData->wideTexts: creating and deleting entries, copying them into text
// widgets and buttons, comparing them with a text input, and saving and
// loading the whole list as one block. All finish at once; LoadVar reports
// "Ok" or "Failed" in vs.
#pragma once
#include "script/commands/records/value_records.h"
#include "script/commands/values/value_action.h"

class FileStream;

MARVENNE_VALUE_COMMAND_ACTION(SaveVar)

class ActionLoadVar final : public ValueCommandAction<ActionDataLoadVar> {
public:
    using ValueCommandAction::ValueCommandAction;
    ActionRunCode execute(Script* self) override;
    // The first variable record named exactly as the command's token; true
    // with the stream just after its end word.
    bool findRecord(FileStream& stream) const;
};

class ActionVarUnicode final : public ValueCommandAction<ActionDataVarUnicode> {
public:
    using ValueCommandAction::ValueCommandAction;
    ActionRunCode execute(Script* self) override;
    // The first wide-text block; true with the stream just after its tag.
    bool findRecord(FileStream& stream) const;

private:
    void appendBlock() const;   // mode 5
    void loadBlock() const;     // mode 6
};

// VarUnicode's modes.
enum VarUnicodeMode : int32_t {
    kWideFromText = 0,          // name; text in the code page, as stored
    kWideFromTextInput = 1,     // name; text-input widget
    kWideRemove = 2,            // name
    kWideToTextParam = 3,       // text widget; parameter index; name
    kWideToButtonView = 4,      // button; view index; name
    kWideSave = 5,              // the whole list as one block, appended
    kWideLoad = 6,              // the first block's entries, appended to the list
    kWideCompare = 7,           // text-input widget; name; target ("1" or "0")
};
