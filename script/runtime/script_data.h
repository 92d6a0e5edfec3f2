// Handler sets: the named command groups of a script, read from a content
// stream, looked up by exact name (first match), copied and merged.
//
// Stream form: i32 group count (0 or less: no groups); per group a
// varint-prefixed name, i32 merge mode, i32 command count (0 or less: no
// commands) and that many command records (readActionData).
//
// Groups are shared: a running action holds the group its record came from
// (see action_lifetime.h), so replacing or deleting a set never frees records
// that are still in use. Records never change once read, so a copied set
// shares its groups with the set it came from (every object of a type runs
// the type's records); merging gives the set a group of its own before it
// changes one that anything else holds.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "services/core/ptr_list.h"

class ActionData;
class FileStream;

constexpr int kEventNameBufferSize = 36;  // 35 characters and the terminator
// The one buffer in which event and group names are joined; a joined name is
// valid until the next join. Longer joins are cut to 35 characters.
extern char gEventNameBuffer[kEventNameBufferSize];
const char* joinEventName(const char* prefix, const char* suffix);

enum MergeMode : int32_t {
    kMergeReplace = 1,
    kMergePrepend = 2,
    kMergeAppend = 3,
};

// Final and without a virtual destructor: one of each per group and per set
// of every placed object with a block of its own, kept small.
class ScriptGroupData final : public std::enable_shared_from_this<ScriptGroupData> {
public:
    ScriptGroupData(const char* groupName, int32_t groupMergeMode);
    explicit ScriptGroupData(FileStream& stream);
    // Name duplicated, merge mode kept, every record cloned.
    ScriptGroupData(const ScriptGroupData& source);
    ScriptGroupData& operator=(const ScriptGroupData&) = delete;
    ~ScriptGroupData();

    int32_t commandCount() const { return commands ? commands->count : 0; }
    ActionData* const* commandRecords() const { return commands ? commands->slots : nullptr; }
    // Takes ownership of the record.
    void appendCommand(ActionData* record);
    // Clones of source's commands, in order, before or after this group's own.
    void prependClonesOf(const ScriptGroupData& source);
    void appendClonesOf(const ScriptGroupData& source);

    char* name = nullptr;                    // new[]
    int32_t mergeMode = 0;
    PtrArray<ActionData>* commands = nullptr;  // none when empty
};

class ScriptData final {
public:
    ScriptData() = default;
    explicit ScriptData(FileStream& stream);
    // The same groups, shared.
    ScriptData(const ScriptData& source) = default;
    ScriptData& operator=(const ScriptData&) = delete;
    ~ScriptData() = default;

    ScriptGroupData* findGroup(const char* name) const;
    // prefix and suffix joined in gEventNameBuffer, then findGroup.
    ScriptGroupData* findGroupConcat(const char* prefix, const char* suffix) const;
    // -1 for an empty name, a set without groups or no match.
    int32_t indexOfGroup(const char* name) const;
    // Reads a block of groups and merges each by its merge mode: a new (or
    // empty) name is added at the end; for an existing name 1 replaces it in
    // place, 2 prepends and 3 appends clones of the commands, any other mode
    // leaves it unchanged.
    void merge(FileStream& stream);
    // base itself when the stream's block has no groups (an empty set for no
    // base); else a copy of base with the block merged. A block of the same
    // bytes as one merged lately over the same base gives that same set:
    // sets never change once their owners are loaded, so objects placed
    // alike share one.
    static std::shared_ptr<ScriptData> mergedOver(const std::shared_ptr<ScriptData>& base, FileStream& stream);

    int32_t groupCount() const { return static_cast<int32_t>(groups_.size()); }
    ScriptGroupData* groupAt(int32_t index) const;
    // Takes ownership of the group.
    void appendGroup(ScriptGroupData* group);

private:
    void mergeGroups(FileStream& stream, int32_t count);
    // The group at index, first copied when anything else holds it.
    ScriptGroupData& ownGroup(size_t index);

    std::vector<std::shared_ptr<ScriptGroupData>> groups_;
};
