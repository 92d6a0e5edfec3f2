// Records of the save-file, value and diagnostic commands.
#pragma once
#include "script/commands/command_record.h"

// Gives named access to the arguments of the commands that save and load variables, compute values
// and write diagnostics. An action keeps a pointer to its record and calls these accessors while
// it runs, so the record must outlive the action. Single texts and token lists are returned
// unresolved: the action turns them into values with the scripts it is given, which lets one
// record yield different results on different runs.
class ActionDataSaveVar : public CommandRecordOf<ActionDataSaveVar, 14> {
public:
    const char* variable() const { return text(0); }
    // The action tests only for 0, so any other number appends.
    int32_t append() const { return integer(1); }              // 0: start a new file

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLoadVar : public CommandRecordOf<ActionDataLoadVar, 43> {
public:
    const char* variable() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataVarUnicode : public CommandRecordOf<ActionDataVarUnicode, 138> {
public:
    int32_t mode() const { return integer(0); }                // 0..7
    // The meaning of each position depends on the mode: at(0) is the entry's name in mode 0 but a
    // widget in mode 7, where the name is at(1).
    const TokenList& arguments() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGenUnique : public CommandRecordOf<ActionDataGenUnique, 58> {
public:
    const char* target() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

// Both bounds are token lists like the target, not numbers, so they have to be resolved before
// they are compared or used as a range.
class ActionDataRandom : public CommandRecordOf<ActionDataRandom, 109> {
public:
    const TokenList& target() const { return tokens(0); }
    const TokenList& minimum() const { return tokens(1); }
    const TokenList& maximum() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRandomEnum : public CommandRecordOf<ActionDataRandomEnum, 118> {
public:
    const char* target() const { return text(0); }
    const TokenList& choices() const { return tokens(1); }
    // The new text must differ from the current one.
    bool differ() const { return byte(2) != 0; }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataMath : public CommandRecordOf<ActionDataMath, 121> {
public:
    const char* target() const { return text(0); }
    int32_t function() const { return integer(1); }            // 0..5
    // With operands 2 and 3, x is at(0) and p is at(1).
    const TokenList& operands() const { return tokens(2); }    // x, then p

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataConvert : public CommandRecordOf<ActionDataConvert, 135> {
public:
    const char* target() const { return text(0); }
    int32_t mode() const { return integer(1); }
    const TokenList& sourcePath() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// The result goes to a numbered register, so position 0 is an integer where most records here
// start with a text or a token list.
class ActionDataCheckWindowSize : public CommandRecordOf<ActionDataCheckWindowSize, 137> {
public:
    int32_t registerSlot() const { return integer(0); }
    const char* width() const { return text(1); }
    const char* height() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLogInfo : public CommandRecordOf<ActionDataLogInfo, 10> {
public:
    const char* first() const { return text(0); }
    const char* second() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLog : public CommandRecordOf<ActionDataLog, 30> {
public:
    int32_t displayMode() const { return integer(0); }
    int32_t x() const { return integer(1); }
    int32_t y() const { return integer(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLogObject : public CommandRecordOf<ActionDataLogObject, 36> {
public:
    const char* object() const { return text(0); }
    int32_t x() const { return integer(1); }
    int32_t y() const { return integer(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// An argument whose text is "none" means that there is no argument, and the format is then written
// as it stands.
class ActionDataLogGlobal : public CommandRecordOf<ActionDataLogGlobal, 56> {
public:
    const char* format() const { return text(0); }
    const char* argument() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// Only setting 0 has an effect, and it needs at least one argument: the first is resolved to a
// font index.
class ActionDataLogSet : public CommandRecordOf<ActionDataLogSet, 78> {
public:
    int32_t setting() const { return integer(0); }
    const TokenList& arguments() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// The tree flag stands between the variable and the position, so x and y are at 2 and 3 here, not
// at 1 and 2 as in ActionDataLogObject.
class ActionDataLogVar : public CommandRecordOf<ActionDataLogVar, 95> {
public:
    const char* variable() const { return text(0); }
    bool wholeTree() const { return byte(1) != 0; }
    int32_t x() const { return integer(2); }
    int32_t y() const { return integer(3); }
    const char* format() const { return text(4); }

protected:
    Action* makeAction(Script* other) const override;
};
