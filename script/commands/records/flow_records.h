// Records of the flow commands: processes, calls, waits, returns, loops,
// clearing and timers.
#pragma once
#include "script/commands/command_record.h"

// Describes the commands that steer script execution: starting and changing processes, calling
// groups, waiting, looping, clearing and timing. Calls keep the group name and its arguments
// together in one token list, with the name first, and the loop holds its body as a nested command
// list. Some texts are resolved when the command runs and others are used exactly as written, so
// the two kinds must not be treated alike. Time units also differ between the waits and the
// timers.
class ActionDataProcess : public CommandRecordOf<ActionDataProcess, 47> {
public:
    int32_t processType() const { return integer(0); }        // 0 level, 1 GUI screen
    // Resolved at execution, so the stored text is not yet the final argument; the process name
    // beside it needs no such step.
    const char* loadArgument() const { return text(1); }       // resolved when executed
    const char* processName() const { return text(2); }        // used as written

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetProcess : public CommandRecordOf<ActionDataSetProcess, 27> {
public:
    // Resolved here, although the command that starts a process uses its name as written. The same
    // text can thus lead to different names in the two commands.
    const char* processName() const { return text(0); }        // resolved
    int32_t operation() const { return integer(1); }           // 0..5
    const char* value() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataExecute : public CommandRecordOf<ActionDataExecute, 6> {
public:
    const char* target() const { return text(0); }
    const char* source() const { return text(1); }
    // The group name, then up to 10 argument tokens.
    const TokenList& call() const { return tokens(2); }
    // The name occupies at(0), so argument 1 is at(1), and a full list has 11 entries. Check for
    // null before use, as an empty list has no name.
    const char* groupName() const { return call().first(); }   // null for an empty list

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataExecuteSwitch : public CommandRecordOf<ActionDataExecuteSwitch, 116> {
public:
    const char* target() const { return text(0); }
    const char* source() const { return text(1); }
    // The group name prefix, then up to 10 argument tokens.
    const TokenList& call() const { return tokens(2); }
    // Holds just the beginning of a group name, so it must not be looked up as if it were
    // complete.
    const char* groupPrefix() const { return call().first(); }
    const char* switchValue() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataExecuteWait : public CommandRecordOf<ActionDataExecuteWait, 125> {
public:
    const char* target() const { return text(0); }
    const char* source() const { return text(1); }
    const char* delay() const { return text(2); }              // milliseconds, resolved
    // Stands between the delay and the call, which puts the call list at position 4 rather than at
    // 2 as in the plain call records.
    bool blocking() const { return byte(3) != 0; }
    const TokenList& call() const { return tokens(4); }
    const char* groupName() const { return call().first(); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataWait : public CommandRecordOf<ActionDataWait, 5> {
public:
    // Kept as text because it is resolved at run time. A resolved value of 1500 means one and a
    // half seconds.
    const char* delay() const { return text(0); }              // milliseconds, resolved

protected:
    Action* makeAction(Script* other) const override;
};

// Has no arguments to name, and neither has the return record below; their behaviour lies wholly
// in the action they build.
class ActionDataWaitFrame : public CommandRecordOf<ActionDataWaitFrame, 96> {
protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataReturn : public CommandRecordOf<ActionDataReturn, 42> {
protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataClear : public CommandRecordOf<ActionDataClear, 48> {
public:
    int32_t operation() const { return integer(0); }           // 0..5

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataFor : public CommandRecordOf<ActionDataFor, 124> {
public:
    const TokenList& path() const { return tokens(0); }        // a value path
    // The nested commands belong to the loop record's own arguments. The const reference lets the
    // action run them but not edit them.
    const CommandList& body() const { return commands(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataTimer : public CommandRecordOf<ActionDataTimer, 37> {
public:
    int32_t timerNumber() const { return integer(0); }
    bool enabled() const { return byte(1) != 0; }
    // Seconds, not milliseconds as in the wait commands: one and a half seconds is 1.5 here and
    // 1500 there. It is text, so it must be converted after resolving.
    const char* interval() const { return text(2); }           // decimal seconds, resolved
    const char* eventName() const { return text(3); }          // used as written

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetTimer : public CommandRecordOf<ActionDataSetTimer, 64> {
public:
    int32_t timerNumber() const { return integer(0); }
    // Ten operations share the single text value at position 2, so its meaning depends on this
    // number.
    int32_t operation() const { return integer(1); }           // 0..9
    const char* value() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};
