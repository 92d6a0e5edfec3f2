// The two halves of every script command: the parameter record read once from
// content (ActionData<Name>) and the running instance created from it each
// time the command is reached (Action<Name>).
//
// The 139 records are CommandRecords (command_record.h) laid out by the one
// command table (command_table.h); their classes are in records/*.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "services/core/block_pool.h"
#include "services/core/lifetime.h"

class Script;
class FileStream;

enum ActionRunCode : int32_t {
    kRunDone = 0,        // finished; the runner deletes the action
    kRunHandedOver = 1,  // the action now belongs to an update list, a movement slot or the game's processes
    kRunPending = 2,     // stays in the running list; later commands go on now
    kRunBlocking = 3,    // stays in the running list; later commands wait behind it
    kRunAbortList = 4,   // the rest of the command list is dropped
};

class Action;

class ActionData {
public:
    virtual ~ActionData() = default;
    virtual ActionData* clone() const { return new ActionData(); }
    // A new running instance bound to this record and to the other object of the
    // running handler (may be null).
    virtual Action* createAction(Script* other) const { return nullptr; }
    // The command's opcode (0..138); -1 for the bare base.
    virtual int32_t opcode() const { return -1; }
    // A command that always finishes within its execute may run straight from
    // its record: the same as executing createAction(other) on self and
    // deleting it, without making the instance. True with *code set when it
    // ran; false, having done nothing, for a command that must be made.
    virtual bool runAtOnce(Script* self, Script* other, ActionRunCode* code) const { return false; }
};

class Action : public Tracked {
public:
    virtual ~Action() = default;
    // An action is made and freed for every command run: its memory is recycled.
    static void* operator new(std::size_t size) { return blockpool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { blockpool::release(block, size); }

    virtual ActionRunCode execute(Script* self) { return kRunDone; }
    // false: remove and delete.
    virtual bool update();
    virtual void render() {}

    // Set from the command table by createAction: the tag by which process
    // lookups, SetTimer and RemoveUpdate find instances; -1 for the rest.
    int32_t kind = -1;

    // Set by the script runners (script/runtime/action_lifetime.h): keeps the
    // handler group that owns this action's record alive while the action
    // exists, and tags the actions that one list left queued together in a
    // running list (0: none).
    std::shared_ptr<const void> recordHold;
    uint32_t queueBatch = 0;
};

// Reads one command record (i32 opcode, then its operands); the caller owns
// it. An opcode outside 0..138 is fatal: "Can't create action with index[%d]!";
// so are list counts the stream cannot hold, a record cut short and command
// lists nested deeper than kMaxCommandNesting.
ActionData* readActionData(FileStream& stream);
