/*
 * Plays back run codes and update answers listed in advance, logging what happens to one global
 * trace. An action reads its answers from the record that created it, so the record must outlive
 * it: even the destructor needs the name. Entries pile up until takeTrace empties the list, so
 * whatever one test leaves there shows up in the next test's trace.
 */
#include "support/script_writer.h"

#include <algorithm>

#include "script/runtime/script.h"
#include "script/runtime/script_data.h"

std::vector<std::string> gTestTrace;

std::string takeTrace() {
    std::string joined;
    for (const std::string& entry : gTestTrace) {
        if (!joined.empty()) joined += ' ';
        joined += entry;
    }
    gTestTrace.clear();
    return joined;
}

Action* TestCommand::createAction(Script* other) const { return new TestAction(this, other); }

TestAction::TestAction(const TestCommand* record, Script* other) : record(record), other(other) {}

TestAction::~TestAction() { gTestTrace.push_back("~" + record->name); }

ActionRunCode TestAction::execute(Script* self) {
    lastSelf = self;
    gTestTrace.push_back(record->name);
    // With codes {0, 1} three runs answer 0, 1, 1, as the index stops at size - 1. An empty list
    // gives index -1, which the return turns into 0.
    int index = std::min<int>(executions, static_cast<int>(record->codes.size()) - 1);
    // Counted before the hook, which therefore sees 1 on the first run.
    ++executions;
    if (record->executeHook) record->executeHook(*this, self);
    return static_cast<ActionRunCode>(index >= 0 ? record->codes[static_cast<size_t>(index)] : 0);
}

bool TestAction::update() {
    gTestTrace.push_back(record->name + ".update");
    int index = std::min<int>(updates, static_cast<int>(record->updateAnswers.size()) - 1);
    ++updates;
    if (record->updateHook) record->updateHook(*this);
    return index >= 0 && record->updateAnswers[static_cast<size_t>(index)];
}

TestList::TestList(std::initializer_list<TestCommand*> records) {
    for (TestCommand* r : records) {
        // Takes ownership, so a pointer listed twice would be deleted twice.
        owned_.emplace_back(r);
        records_.push_back(r);
    }
}

ScriptData* makeTestSet(std::vector<std::pair<std::string, std::vector<TestCommand*>>> groups) {
    auto* set = new ScriptData();
    for (auto& [name, commands] : groups) {
        auto* group = new ScriptGroupData(name.c_str(), 0);
        for (TestCommand* c : commands) group->appendCommand(c);
        set->appendGroup(group);
    }
    return set;
}
