// The commands for a game's authors. LogGlobal appends a formatted text to
// the script log (Log.txt, no line ends); LogSet chooses the console's debug
// font; Log, LogObject, LogVar and LogInfo are accepted and have no effect.
#pragma once
#include "script/commands/records/value_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

class ActionLogGlobal final : public Action {
public:
    ActionLogGlobal(const ActionDataLogGlobal* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataLogGlobal* record;
    WeakRef<Script> other;
};

class ActionLogSet final : public Action {
public:
    explicit ActionLogSet(const ActionDataLogSet* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataLogSet* record;
};

// Log, LogObject, LogVar and LogInfo: reading the record is all they do.
template <class Record>
class InertLogAction : public Action {
public:
    explicit InertLogAction(const Record* record) : record(record) {}

    const Record* record;
};

class ActionLog final : public InertLogAction<ActionDataLog> {
    using InertLogAction::InertLogAction;
};
class ActionLogObject final : public InertLogAction<ActionDataLogObject> {
    using InertLogAction::InertLogAction;
};
class ActionLogVar final : public InertLogAction<ActionDataLogVar> {
    using InertLogAction::InertLogAction;
};
class ActionLogInfo final : public InertLogAction<ActionDataLogInfo> {
    using InertLogAction::InertLogAction;
};
