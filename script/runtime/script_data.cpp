#include "script/runtime/script_data.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "script/commands/action.h"
#include "script/runtime/var.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

char gEventNameBuffer[kEventNameBufferSize] = {};

// The result lives in one shared buffer and lasts only until the next join. A prefix that fills
// the buffer leaves one byte, enough for the terminator, and the suffix is lost.
const char* joinEventName(const char* prefix, const char* suffix) {
    copyTextBounded(gEventNameBuffer, prefix, kEventNameBufferSize);
    int used = strLength(gEventNameBuffer);
    copyTextBounded(gEventNameBuffer + used, suffix, kEventNameBufferSize - used);
    return gEventNameBuffer;
}

ScriptGroupData::ScriptGroupData(const char* groupName, int32_t groupMergeMode)
    : name(strDup(groupName ? groupName : "")), mergeMode(groupMergeMode) {}

ScriptGroupData::ScriptGroupData(FileStream& stream) {
    name = stream.readString();
    mergeMode = stream.readI32();
    int32_t count = stream.readI32();
    if (count <= 0) return;
    // Every record takes at least its 4-byte opcode: a damaged count cannot
    // reserve more than the stream could hold (reading then ends it cleanly).
    int32_t fits = stream.remaining() / 4;
    // With 40 bytes left, a count of 1000 reserves 10 slots and a count of 3 reserves 3; with
    // fewer than 4 bytes left it reserves 1.
    commands = new PtrArray<ActionData>(count <= fits ? count : (fits > 0 ? fits : 1));
    for (int32_t i = 0; i < count; ++i) commands->append(readActionData(stream));
}

// The copy shares neither name nor records with its source, so either may be deleted first.
// mergeGroups relies on this when its local group goes out of scope.
ScriptGroupData::ScriptGroupData(const ScriptGroupData& source)
    : std::enable_shared_from_this<ScriptGroupData>(),
      name(strDup(source.name ? source.name : "")),
      mergeMode(source.mergeMode) {
    appendClonesOf(source);
}

ScriptGroupData::~ScriptGroupData() {
    delete[] name;
    if (commands) {
        // Deleting the array alone does not free the records, which is what lets prependClonesOf
        // move them out and drop the old array.
        commands->deleteAll();
        delete commands;
    }
}

// The group takes ownership of the record and deletes it in its destructor.
void ScriptGroupData::appendCommand(ActionData* record) {
    if (!commands) commands = new PtrArray<ActionData>(1);
    commands->append(record);
}

void ScriptGroupData::appendClonesOf(const ScriptGroupData& source) {
    int32_t n = source.commandCount();
    if (n <= 0) return;
    if (!commands) commands = new PtrArray<ActionData>(n);
    for (int32_t i = 0; i < n; ++i) commands->append(source.commands->slots[i]->clone());
}

void ScriptGroupData::prependClonesOf(const ScriptGroupData& source) {
    int32_t n = source.commandCount();
    if (n <= 0) return;
    int32_t own = commandCount();
    auto* joined = new PtrArray<ActionData>(n + own);
    for (int32_t i = 0; i < n; ++i) joined->append(source.commands->slots[i]->clone());
    // The group's own records move as pointers, behind the clones: source [a, b] and own [c] give
    // [a, b, c].
    for (int32_t i = 0; i < own; ++i) joined->append(commands->slots[i]);
    delete commands;  // the records moved into joined
    commands = joined;
}

ScriptData::ScriptData(FileStream& stream) {
    int32_t count = stream.readI32();
    if (count <= 0) return;
    // Each group takes at least 12 bytes: a damaged count cannot reserve
    // more than the stream could hold.
    if (count <= stream.remaining() / 12) groups_.reserve(static_cast<size_t>(count));
    // Groups must be owned by a shared_ptr: holdOf in script.cpp locks weak_from_this to keep a
    // group alive while its commands run.
    for (int32_t i = 0; i < count; ++i) groups_.push_back(std::make_shared<ScriptGroupData>(stream));
}

ScriptGroupData* ScriptData::findGroup(const char* name) const {
    if (!name) return nullptr;
    for (const auto& group : groups_)
        if (strEquals(group->name, name)) return group.get();
    return nullptr;
}

ScriptGroupData* ScriptData::findGroupConcat(const char* prefix, const char* suffix) const {
    return findGroup(joinEventName(prefix, suffix));
}

int32_t ScriptData::indexOfGroup(const char* name) const {
    // Unlike findGroup, an empty name matches nothing here, so merging adds each nameless group as
    // a new one.
    if (!name || !name[0]) return -1;
    for (size_t i = 0; i < groups_.size(); ++i)
        if (strEquals(groups_[i]->name, name)) return static_cast<int32_t>(i);
    return -1;
}

ScriptGroupData* ScriptData::groupAt(int32_t index) const {
    return index >= 0 && index < groupCount() ? groups_[static_cast<size_t>(index)].get() : nullptr;
}

// Takes ownership of the group; handing over the same pointer twice would delete it twice.
void ScriptData::appendGroup(ScriptGroupData* group) {
    if (group) groups_.push_back(std::shared_ptr<ScriptGroupData>(group));
}

ScriptGroupData& ScriptData::ownGroup(size_t index) {
    std::shared_ptr<ScriptGroupData>& group = groups_[index];
    // A running action's hold also raises the count. The set then gets a clone to change, and the
    // action keeps the old group with its records in place.
    if (group.use_count() > 1) group = std::make_shared<ScriptGroupData>(*group);
    return *group;
}

void ScriptData::merge(FileStream& stream) { mergeGroups(stream, stream.readI32()); }

namespace {

// Blocks merged lately over a base set and what each gave: objects placed
// with the same block over the same type (the copies of a few kinds of
// prefab, in any order) share one merged set instead of a copy each. Weak:
// a set dies with the last object that holds it.
struct RecentMerge {
    std::weak_ptr<ScriptData> base;
    std::weak_ptr<ScriptData> merged;
    int32_t count = 0;
    std::string block;  // the block's bytes after its count
};
constexpr size_t kRecentMerges = 8;

std::vector<RecentMerge>& recentMerges() {
    static std::vector<RecentMerge> recent;
    return recent;
}

// The set merged from the same block over the same base, the block skipped;
// none when the stream's bytes differ from every recent block or are not at
// hand.
std::shared_ptr<ScriptData> reuseMerge(const std::shared_ptr<ScriptData>& base, FileStream& stream, int32_t count) {
    if (!base) return nullptr;
    std::vector<RecentMerge>& recent = recentMerges();
    const uint8_t* bytes = nullptr;
    const int32_t held = stream.buffered(&bytes);
    for (size_t i = 0; i < recent.size(); ++i) {
        const RecentMerge& entry = recent[i];
        const size_t size = entry.block.size();
        if (entry.count != count || size > static_cast<size_t>(held) || std::memcmp(bytes, entry.block.data(), size) != 0)
            continue;
        std::shared_ptr<ScriptData> merged = entry.merged.lock();
        if (!merged || entry.base.lock() != base) continue;
        stream.seek(static_cast<int32_t>(size), 1);
        // The most recent first: runs of one kind find it at once.
        std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                    recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return merged;
    }
    return nullptr;
}

// Keeps the bytes from blockStart (just past the count) to the position.
void rememberMerge(const std::shared_ptr<ScriptData>& base, const std::shared_ptr<ScriptData>& merged,
                   FileStream& stream, int32_t count, int32_t blockStart) {
    std::vector<RecentMerge>& recent = recentMerges();
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [](const RecentMerge& entry) { return entry.merged.expired(); }),
                 recent.end());
    const int32_t end = stream.tell();
    if (!base || end <= blockStart) return;
    stream.seek(blockStart, 0);
    const uint8_t* bytes = nullptr;
    if (stream.buffered(&bytes) >= end - blockStart) {
        if (recent.size() >= kRecentMerges) recent.pop_back();
        RecentMerge entry;
        entry.base = base;
        entry.merged = merged;
        entry.count = count;
        entry.block.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - blockStart));
        recent.insert(recent.begin(), std::move(entry));
    }
    stream.seek(end, 0);
}

}  // namespace

std::shared_ptr<ScriptData> ScriptData::mergedOver(const std::shared_ptr<ScriptData>& base, FileStream& stream) {
    int32_t count = stream.readI32();
    if (count <= 0) return base ? base : std::make_shared<ScriptData>();
    if (std::shared_ptr<ScriptData> shared = reuseMerge(base, stream, count)) return shared;
    const int32_t blockStart = stream.tell();
    auto merged = std::make_shared<ScriptData>();
    if (base) {
        // Room for the block's new groups up front: a copy grown by one
        // group would double its array. A damaged count (each group takes at
        // least 12 bytes) reserves nothing more.
        const size_t extra = count <= stream.remaining() / 12 ? static_cast<size_t>(count) : 0;
        merged->groups_.reserve(base->groups_.size() + extra);
        merged->groups_ = base->groups_;
    }
    merged->mergeGroups(stream, count);
    rememberMerge(base, merged, stream, count, blockStart);
    return merged;
}

void ScriptData::mergeGroups(FileStream& stream, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The block's records are cloned into the set, never moved, and the
        // block's group is deleted after.
        ScriptGroupData read(stream);
        // Looked up again for each group, so repeats within a block build on each other: a set
        // holding [x], merged with an append of [y] and then a prepend of [z], ends as [z, x, y].
        int32_t index = indexOfGroup(read.name);
        if (index < 0) {
            groups_.push_back(std::make_shared<ScriptGroupData>(read));
            continue;
        }
        const size_t at = static_cast<size_t>(index);
        // The mode matters only when the name already exists; an unknown mode then leaves the
        // present group as it is.
        switch (read.mergeMode) {
        case kMergeReplace: groups_[at] = std::make_shared<ScriptGroupData>(read); break;
        case kMergePrepend: ownGroup(at).prependClonesOf(read); break;
        case kMergeAppend: ownGroup(at).appendClonesOf(read); break;
        default: break;
        }
    }
}
