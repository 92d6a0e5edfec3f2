// A table of content records by index: the content manager's images, waves,
// object types and the rest. A slot may be empty.
#pragma once
#include <cstdint>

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
        count = capacity = n;
    }
    // The record at index, or null for an index out of range or an empty slot.
    T* at(int32_t index) const { return index >= 0 && index < count ? slots[index] : nullptr; }
    // Each slot is cleared before its record is deleted, so a destructor that
    // looks at the table sees no freed record.
    void deleteAll() {
        for (int32_t i = 0; i < capacity; ++i) {
            T* record = slots[i];
            slots[i] = nullptr;
            delete record;
        }
        delete[] slots;
        slots = nullptr;
        count = capacity = 0;
    }
};
