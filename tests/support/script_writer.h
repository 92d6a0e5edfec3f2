// Test commands with scripted answers, and handler sets built from them in
// memory, for the script runtime's tests.
//
// A TestCommand is a record; each time it runs, a TestAction is created that
// appends "name" to gTestTrace on every execute ("name.update" on every
// update, "~name" when deleted), calls the optional hook, then answers the
// next of its scripted run codes (the last one repeats).
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/commands/action.h"
#include "services/core/lifetime.h"

class Script;
class ScriptData;
class TestAction;

extern std::vector<std::string> gTestTrace;
// The trace joined with spaces, then emptied.
std::string takeTrace();

class TestCommand : public ActionData {
public:
    using ExecuteHook = std::function<void(TestAction& action, Script* self)>;
    using UpdateHook = std::function<void(TestAction& action)>;

    explicit TestCommand(std::string name, std::vector<int> codes = {0}) : name(std::move(name)), codes(std::move(codes)) {}
    ActionData* clone() const override { return new TestCommand(*this); }
    Action* createAction(Script* other) const override;

    TestCommand* onExecute(ExecuteHook hook) {
        executeHook = std::move(hook);
        return this;
    }
    TestCommand* onUpdate(std::vector<bool> answers, UpdateHook hook = {}) {
        updateAnswers = std::move(answers);
        updateHook = std::move(hook);
        return this;
    }

    std::string name;
    std::vector<int> codes;
    std::vector<bool> updateAnswers{false};
    ExecuteHook executeHook;
    UpdateHook updateHook;
};

class TestAction : public Action {
public:
    TestAction(const TestCommand* record, Script* other);
    ~TestAction() override;
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const TestCommand* record;
    WeakRef<Script> other;
    Script* lastSelf = nullptr;
    int executions = 0;
    int updates = 0;
};

// Owns a list of records for Script::runCommands.
class TestList {
public:
    TestList(std::initializer_list<TestCommand*> records);
    ActionData* const* records() const { return records_.data(); }
    int32_t count() const { return static_cast<int32_t>(records_.size()); }

private:
    std::vector<std::unique_ptr<ActionData>> owned_;
    std::vector<ActionData*> records_;
};

// A handler set of named groups of test commands (merge mode 0).
ScriptData* makeTestSet(std::vector<std::pair<std::string, std::vector<TestCommand*>>> groups);
