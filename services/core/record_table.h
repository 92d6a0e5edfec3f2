// A table of content records by index: the content manager's images, waves,
// object types and the rest. A slot may be empty.
//
// Start-up only notes which slots hold a record and where every 16th slot's
// entry starts (or, for tables built by hand, each record's body: wait); the
// record itself is made the first time its slot is looked at, in the table's
// own storage (blocks of slots), so a game with a hundred thousand records
// starts without making, and later destroying, each of them, and without
// writing an offset for each. A slot may also be given a
// record made with new (tests build tables by hand); the table deletes
// whichever kind a slot holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <typename T>
struct RecordTable {
    int32_t count = 0;     // the indexes the getters answer for
    int32_t capacity = 0;  // slots allocated (never below count)

    // slots[i]: the record of slot i (below capacity), made first when it is
    // still waiting; an assignable reference.
    class Slots {
    public:
        T*& operator[](int32_t index) const { return table_->slot(index); }

    private:
        friend struct RecordTable;
        explicit Slots(RecordTable* table) : table_(table) {}
        RecordTable* table_;
    };
    Slots slots{this};

    RecordTable() = default;
    ~RecordTable() { deleteAll(); }
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // n empty slots; a count below 1 leaves the table empty.
    void allocate(int32_t n) {
        deleteAll();
        if (n < 1) return;
        blocks_ = new Block*[blockCount(n)]();
        count = capacity = n;
    }
    // Slot index (below capacity, empty) gets the record T(bodyOffset), made
    // when the slot is first looked at.
    void wait(int32_t index, int32_t bodyOffset) {
        if (!waiting_) {
            waiting_ = new uint32_t[capacity]();
            make_ = [](RecordTable& table, int32_t i, int32_t offset) { table.emplace(i, offset); };
        }
        waiting_[index] = static_cast<uint32_t>(bodyOffset) + 1;
    }
    // Start-up walks of large tables keep no offset per slot: of the entry
    // starts offered for every slot (entry) only every kMark-th is kept, a
    // slot holding a record only waits (waitMarked), and the walker set for
    // the table makes it, reading on from the kept start before it over
    // `steps` entries.
    static constexpr int32_t kMark = 16;
    using Walker = void (*)(void* context, RecordTable& table, int32_t index, int32_t markOffset, int32_t steps);
    void setWalker(Walker walker, void* context) {
        walk_ = walker;
        walkContext_ = context;
    }
    void entry(int32_t index, int32_t offset) {
        if (index % kMark != 0) return;
        if (!marks_) marks_ = new int32_t[(capacity + kMark - 1) / kMark];
        marks_[index / kMark] = offset;
    }
    void waitMarked(int32_t index) {
        if (!marked_) marked_ = new uint64_t[(capacity + 63) / 64]();
        marked_[index >> 6] |= uint64_t{1} << (index & 63);
    }
    // Whether slot index (below capacity) still waits to be made.
    bool isWaiting(int32_t index) const {
        return (waiting_ && waiting_[index] != 0) || (marked_ && (marked_[index >> 6] >> (index & 63) & 1));
    }
    // Marks the record of slot index as being in a pack at entry (now, or
    // when it is made); nothing for an index out of range or an empty slot.
    void setPackEntry(int32_t index, int32_t entry) {
        if (index < 0 || index >= count) return;
        if (!isWaiting(index)) {
            if (T* record = made(index)) {
                record->inPack = true;
                record->packOffset = entry;
            }
            return;
        }
        if (!packEntries_) {
            packEntries_ = new uint32_t[capacity]();
            pack_ = [](T* record, int32_t at) {
                record->inPack = true;
                record->packOffset = at;
            };
        }
        packEntries_[index] = static_cast<uint32_t>(entry) + 1;
    }
    // Makes the record of slot index (below capacity) in the table's own
    // storage, in place of the one there.
    template <typename... Args>
    T* emplace(int32_t index, Args&&... args) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are plain new[] memory");
        Block& block = blockOf(index);
        int32_t k = index % kBlockSlots;
        if (block.records[k] || block.held[k] || isWaiting(index)) clear(block, index);
        if (!block.storage) block.storage = new unsigned char[kBlockSlots * sizeof(T)];
        T* record = new (block.storage + k * sizeof(T)) T(std::forward<Args>(args)...);
        block.held[k] = true;
        block.records[k] = record;
        return record;
    }
    // The record at index, or null for an index out of range or an empty slot
    // (which, unlike slots[index], sets up nothing for it).
    T* at(int32_t index) const {
        if (index < 0 || index >= count) return nullptr;
        return isWaiting(index) ? slot(index) : made(index);
    }
    // The record of slot index (below capacity) only when it has been made
    // (a waiting record has no uses and nothing loaded): for passes over the
    // whole table.
    T* made(int32_t index) const {
        Block* block = blocks_[index / kBlockSlots];
        return block ? block->records[index % kBlockSlots] : nullptr;
    }
    // Each slot is cleared before its record is deleted, so a destructor that
    // looks at the table sees no freed record.
    void deleteAll() {
        int32_t blocks = blockCount(capacity);
        for (int32_t b = 0; b < blocks; ++b) {
            if (!blocks_[b]) continue;
            int32_t end = (b + 1) * kBlockSlots < capacity ? (b + 1) * kBlockSlots : capacity;
            for (int32_t i = b * kBlockSlots; i < end; ++i) clear(*blocks_[b], i);
        }
        for (int32_t b = 0; b < blocks; ++b) {
            if (blocks_[b]) delete[] blocks_[b]->storage;
            delete blocks_[b];
        }
        delete[] blocks_;
        delete[] waiting_;
        delete[] marks_;
        delete[] marked_;
        delete[] packEntries_;
        blocks_ = nullptr;
        waiting_ = nullptr;
        marks_ = nullptr;
        marked_ = nullptr;
        packEntries_ = nullptr;
        count = capacity = 0;
    }

private:
    static constexpr int32_t kBlockSlots = 256;

    // The slots of one block, made when one of them is first used.
    struct Block {
        T* records[kBlockSlots];     // made records (or records put there with new)
        bool held[kBlockSlots];      // the block's storage holds the slot's live record
        unsigned char* storage;      // kBlockSlots records, made on the first emplace
    };

    static int32_t blockCount(int32_t n) { return (n + kBlockSlots - 1) / kBlockSlots; }
    Block& blockOf(int32_t index) const {
        Block*& block = blocks_[index / kBlockSlots];
        if (!block) block = new Block();
        return *block;
    }
    T*& slot(int32_t index) const {
        Block& block = blockOf(index);
        if (isWaiting(index)) makeWaiting(index);
        return block.records[index % kBlockSlots];
    }
    void makeWaiting(int32_t index) const {
        auto* self = const_cast<RecordTable*>(this);
        uint32_t pack = packEntries_ ? packEntries_[index] : 0;
        if (pack) packEntries_[index] = 0;
        if (waiting_ && waiting_[index] != 0) {
            int32_t offset = static_cast<int32_t>(waiting_[index] - 1);
            waiting_[index] = 0;
            make_(*self, index, offset);
        } else {
            marked_[index >> 6] &= ~(uint64_t{1} << (index & 63));
            walk_(walkContext_, *self, index, marks_[index / kMark], index % kMark);
        }
        if (pack) pack_(made(index), static_cast<int32_t>(pack - 1));
    }
    // Empties slot index: a record put there with new is deleted, the one in
    // the table's storage destroyed, a waiting one forgotten.
    void clear(Block& block, int32_t index) {
        if (waiting_) waiting_[index] = 0;
        if (marked_) marked_[index >> 6] &= ~(uint64_t{1} << (index & 63));
        if (packEntries_) packEntries_[index] = 0;
        int32_t k = index % kBlockSlots;
        T* record = block.records[k];
        block.records[k] = nullptr;
        T* inPlace = block.held[k] ? std::launder(reinterpret_cast<T*>(block.storage + k * sizeof(T))) : nullptr;
        block.held[k] = false;
        if (record && record != inPlace) delete record;
        // A record made here is exactly a T: no virtual call needed.
        if (inPlace) inPlace->T::~T();
    }

    Block** blocks_ = nullptr;        // one per kBlockSlots slots, made on first use
    uint32_t* waiting_ = nullptr;     // body offset + 1 of a record not made yet, else 0
    uint32_t* packEntries_ = nullptr;  // pack entry + 1 for a waiting record, else 0
    void (*make_)(RecordTable&, int32_t, int32_t) = nullptr;
    int32_t* marks_ = nullptr;        // entry start of every kMark-th slot
    uint64_t* marked_ = nullptr;      // a bit per slot waiting for the walker
    Walker walk_ = nullptr;
    void* walkContext_ = nullptr;
    void (*pack_)(T*, int32_t) = nullptr;
};
