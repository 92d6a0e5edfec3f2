// A table of content records by index: the content manager's images, waves,
// object types and the rest. A slot may be empty.
//
// Records made with emplace live in the table's own storage, in blocks of
// slots, so start-up makes a hundred thousand records without a heap
// allocation each. A slot may also be given a record made with new (tests
// build tables by hand); the table deletes whichever kind a slot holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <typename T>
struct RecordTable {
    int32_t count = 0;     // the indexes the getters answer for
    int32_t capacity = 0;  // slots allocated (never below count)
    T** slots = nullptr;

    RecordTable() = default;
    ~RecordTable() { deleteAll(); }
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // n empty slots; a count below 1 leaves the table empty.
    void allocate(int32_t n) {
        deleteAll();
        if (n < 1) return;
        slots = new T*[n]();
        held_ = new bool[n]();
        blocks_ = new unsigned char*[(n + kBlockSlots - 1) / kBlockSlots]();
        count = capacity = n;
    }
    // Makes the record of slot index (below capacity) in the table's own
    // storage, in place of the one there.
    template <typename... Args>
    T* emplace(int32_t index, Args&&... args) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are plain new[] memory");
        clear(index);
        unsigned char*& block = blocks_[index / kBlockSlots];
        if (!block) block = new unsigned char[kBlockSlots * sizeof(T)];
        T* record = new (block + (index % kBlockSlots) * sizeof(T)) T(std::forward<Args>(args)...);
        held_[index] = true;
        slots[index] = record;
        return record;
    }
    // The record at index, or null for an index out of range or an empty slot.
    T* at(int32_t index) const { return index >= 0 && index < count ? slots[index] : nullptr; }
    // Each slot is cleared before its record is deleted, so a destructor that
    // looks at the table sees no freed record.
    void deleteAll() {
        for (int32_t i = 0; i < capacity; ++i) clear(i);
        for (int32_t b = 0; b < (capacity + kBlockSlots - 1) / kBlockSlots; ++b) delete[] blocks_[b];
        delete[] blocks_;
        delete[] held_;
        delete[] slots;
        blocks_ = nullptr;
        held_ = nullptr;
        slots = nullptr;
        count = capacity = 0;
    }

private:
    static constexpr int32_t kBlockSlots = 256;

    T* own(int32_t index) const {
        return std::launder(reinterpret_cast<T*>(blocks_[index / kBlockSlots] + (index % kBlockSlots) * sizeof(T)));
    }
    // Empties slot index: a record put there with new is deleted, the one in
    // the table's storage destroyed.
    void clear(int32_t index) {
        T* record = slots[index];
        slots[index] = nullptr;
        T* inPlace = held_[index] ? own(index) : nullptr;
        held_[index] = false;
        if (record && record != inPlace) delete record;
        if (inPlace) inPlace->~T();
    }

    bool* held_ = nullptr;             // slot's own storage holds a live record
    unsigned char** blocks_ = nullptr;  // storage for kBlockSlots slots each, made on first use
};
