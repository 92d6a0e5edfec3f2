// A table of content records by index: the content manager's images, waves,
// object types and the rest. A slot may be empty.
//
// Start-up only notes where each record's body is (wait); the record itself
// is made the first time its slot is looked at, in the table's own storage
// (blocks of slots), so a game with a hundred thousand records starts without
// making, and later destroying, each of them. A slot may also be given a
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
        if (!make_) make_ = [](void*, RecordTable& table, int32_t i, int32_t offset) { table.emplace(i, offset); };
        note(index, bodyOffset);
    }
    // A record made by maker instead (given context, the table, the slot and
    // the offset noted for it): for records whose making reads more than a
    // body offset holds.
    using Maker = void (*)(void* context, RecordTable& table, int32_t index, int32_t offset);
    void setMaker(Maker maker, void* context) {
        make_ = maker;
        makeContext_ = context;
    }
    // Slot index (below capacity, empty) waits with offset for the maker set.
    void note(int32_t index, int32_t offset) {
        if (!waiting_) waiting_ = new uint32_t[capacity]();
        waiting_[index] = static_cast<uint32_t>(offset) + 1;
    }
    // Whether slot index (below capacity) still waits to be made.
    bool isWaiting(int32_t index) const { return waiting_ && waiting_[index] != 0; }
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
        delete[] packEntries_;
        blocks_ = nullptr;
        waiting_ = nullptr;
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
        int32_t offset = static_cast<int32_t>(waiting_[index] - 1);
        uint32_t pack = packEntries_ ? packEntries_[index] : 0;
        waiting_[index] = 0;
        if (pack) packEntries_[index] = 0;
        make_(makeContext_, *self, index, offset);
        if (pack) pack_(made(index), static_cast<int32_t>(pack - 1));
    }
    // Empties slot index: a record put there with new is deleted, the one in
    // the table's storage destroyed, a waiting one forgotten.
    void clear(Block& block, int32_t index) {
        if (waiting_) waiting_[index] = 0;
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
    Maker make_ = nullptr;
    void* makeContext_ = nullptr;
    void (*pack_)(T*, int32_t) = nullptr;
};
