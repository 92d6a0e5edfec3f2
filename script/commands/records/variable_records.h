// Records of the variable and sub-variable commands.
#pragma once
#include "script/commands/command_record.h"

// The slot counts the capital V references, a numbering separate from the lower-case registers
// that registerSlot counts in other records: 3 here is V3, not v3.
class ActionDataGetVar : public CommandRecordOf<ActionDataGetVar, 3> {
public:
    int32_t referenceSlot() const { return integer(0); }       // V0..V9
    // A stream count of 0 or below gives an empty list, so test for that before taking the first
    // token, as performCall does with its own list.
    const TokenList& path() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataAddVar : public CommandRecordOf<ActionDataAddVar, 31> {
public:
    const char* name() const { return text(0); }
    const char* value() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetVar : public CommandRecordOf<ActionDataSetVar, 32> {
public:
    const TokenList& target() const { return tokens(0); }
    int32_t valueOperator() const { return integer(1); }       // 0..9
    const TokenList& source() const { return tokens(2); }

protected:
    bool runAtOnce(Script* self, Script* other, ActionRunCode* code) const override;
    Action* makeAction(Script* other) const override;
};

// Operands 3 and 4 are whole command lists nested in this record, and reading, cloning and
// deleting reach them through the layout. A count below 1 means no list, so a condition without an
// else part still has operand 4 in the stream, just with nothing behind its count.
class ActionDataIfVar : public CommandRecordOf<ActionDataIfVar, 33> {
public:
    const TokenList& left() const { return tokens(0); }
    int32_t comparison() const { return integer(1); }
    const char* right() const { return text(2); }
    const CommandList& thenCommands() const { return commands(3); }
    const CommandList& elseCommands() const { return commands(4); }

protected:
    bool runAtOnce(Script* self, Script* other, ActionRunCode* code) const override;
    Action* makeAction(Script* other) const override;
};

// Unlike in ActionDataIfVar, the variable is a single text and not a token list, and there is no
// comparison operand.
class ActionDataWaitVar : public CommandRecordOf<ActionDataWaitVar, 61> {
public:
    const char* variable() const { return text(0); }
    const char* value() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRemoveVar : public CommandRecordOf<ActionDataRemoveVar, 84> {
public:
    const char* variable() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

// The two sides differ in form: the destination is one text, the source a token list, so they
// can't be passed to the same helper unchanged.
class ActionDataCopyVar : public CommandRecordOf<ActionDataCopyVar, 101> {
public:
    const char* destination() const { return text(0); }
    const TokenList& sourcePath() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSortVar : public CommandRecordOf<ActionDataSortVar, 102> {
public:
    const char* variable() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetVarObject : public CommandRecordOf<ActionDataGetVarObject, 122> {
public:
    int32_t referenceSlot() const { return integer(0); }
    // Objects are looked up by number through findLevelObject, which takes an int32, so this text
    // has to be resolved to a number first. The lookup can find no object.
    const char* objectId() const { return text(1); }
    const char* variable() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetVarName : public CommandRecordOf<ActionDataGetVarName, 123> {
public:
    const TokenList& target() const { return tokens(0); }
    const TokenList& sourcePath() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// Uses all nine operands that kMaxCommandOperands allows, so a tenth would need that limit raised
// along with the layout. The first test takes places 0 to 2, the combination 3, the second test 4
// to 6 and the lists 7 and 8; each operand of the second test is thus its counterpart in the first
// plus 4.
class ActionDataIfVars : public CommandRecordOf<ActionDataIfVars, 126> {
public:
    const TokenList& left1() const { return tokens(0); }
    int32_t comparison1() const { return integer(1); }
    const char* right1() const { return text(2); }
    int32_t combination() const { return integer(3); }
    const TokenList& left2() const { return tokens(4); }
    int32_t comparison2() const { return integer(5); }
    const char* right2() const { return text(6); }
    const CommandList& thenCommands() const { return commands(7); }
    const CommandList& elseCommands() const { return commands(8); }

protected:
    bool runAtOnce(Script* self, Script* other, ActionRunCode* code) const override;
    Action* makeAction(Script* other) const override;
};

class ActionDataForeachSubVar : public CommandRecordOf<ActionDataForeachSubVar, 8> {
public:
    int32_t referenceSlot() const { return integer(0); }
    const TokenList& path() const { return tokens(1); }
    // Handed out as const: the commands belong to the record, which can outlast a single run, so
    // the state of a run belongs in actions and not here.
    const CommandList& body() const { return commands(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRemoveSubVar : public CommandRecordOf<ActionDataRemoveSubVar, 16> {
public:
    const TokenList& path() const { return tokens(0); }
    int32_t mode() const { return integer(1); }                // 0..3
    // The layout is fixed for the command, so this text is in the stream whatever the mode is.
    const char* key() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// Mode sits between slot and path, which puts the path at 2, where ActionDataGetSubVarCount and
// ActionDataGetSubVarAt have it at 1.
class ActionDataGetSubVar : public CommandRecordOf<ActionDataGetSubVar, 65> {
public:
    int32_t referenceSlot() const { return integer(0); }
    int32_t mode() const { return integer(1); }                // 0..2
    const TokenList& path() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetSubVarCount : public CommandRecordOf<ActionDataGetSubVarCount, 66> {
public:
    // Eleven values are valid, not ten: 0 to 9 pick v0 to v9 and 10 picks vs.
    int32_t registerSlot() const { return integer(0); }        // v0..v9, 10 vs
    const TokenList& path() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetSubVarAt : public CommandRecordOf<ActionDataGetSubVarAt, 70> {
public:
    int32_t referenceSlot() const { return integer(0); }
    const TokenList& path() const { return tokens(1); }
    // A token list and not an int, so it has to be resolved before it can serve as a position, and
    // it can be empty.
    const TokenList& index() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// The count of the second list is in tokens, not pairs: three pairs make a count of 6, with the
// third name at(4) and its value at(5). A loop stepping by two has to check that the value's place
// is below the count too.
class ActionDataAddSubVar : public CommandRecordOf<ActionDataAddSubVar, 73> {
public:
    const TokenList& path() const { return tokens(0); }
    // Name and value tokens in pairs: name 1, value 1, name 2, value 2, ...
    const TokenList& pairs() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataRandomSubVar : public CommandRecordOf<ActionDataRandomSubVar, 119> {
public:
    int32_t referenceSlot() const { return integer(0); }
    const TokenList& path() const { return tokens(1); }
    const char* exclusion() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// Holds exactly one name and one value as texts, where ActionDataAddSubVar has a list of pairs,
// and the leading slot moves the path to place 1.
class ActionDataAddSubVarBuffer : public CommandRecordOf<ActionDataAddSubVarBuffer, 120> {
public:
    int32_t referenceSlot() const { return integer(0); }
    const TokenList& path() const { return tokens(1); }
    const char* name() const { return text(2); }
    const char* value() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataExistVar : public CommandRecordOf<ActionDataExistVar, 129> {
public:
    int32_t registerSlot() const { return integer(0); }
    const TokenList& path() const { return tokens(1); }
    // A text of its own beside the path, not the path's last token.
    const char* childName() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};
