// The engine's owning containers: a doubly linked list and a growable array of
// pointers. They own their values only where an operation says it deletes them.
#pragma once
#include <cstdint>

template <typename T>
struct PtrListNode {
    PtrListNode* next = nullptr;
    PtrListNode* prev = nullptr;
    T* value = nullptr;
};

template <typename T>
struct PtrList {
    using Node = PtrListNode<T>;
    Node* first = nullptr;
    Node* last = nullptr;
    int32_t count = 0;

    Node* pushBack(T* value) {
        Node* n = new Node;
        n->value = value;
        n->prev = last;
        if (last) last->next = n; else first = n;
        last = n;
        ++count;
        return n;
    }
    bool pushBackUnique(T* value) {
        if (findNode(value)) return false;
        pushBack(value);
        return true;
    }
    // An absent existing value (a caller error) appends at the tail.
    Node* insertAfter(T* existing, T* value) {
        Node* at = findNode(existing);
        if (!at) return pushBack(value);
        return insertAfterNode(at, value);
    }
    Node* insertAfterNode(Node* at, T* value) {
        Node* n = new Node;
        n->value = value;
        n->prev = at;
        n->next = at->next;
        if (at->next) at->next->prev = n; else last = n;
        at->next = n;
        ++count;
        return n;
    }
    Node* insertBefore(T* existing, T* value) {
        Node* at = findNode(existing);
        if (!at) return pushBack(value);
        Node* n = new Node;
        n->value = value;
        n->next = at;
        n->prev = at->prev;
        if (at->prev) at->prev->next = n; else first = n;
        at->prev = n;
        ++count;
        return n;
    }
    Node* findNode(const T* value) const {
        for (Node* n = first; n; n = n->next)
            if (n->value == value) return n;
        return nullptr;
    }
    bool contains(const T* value) const { return findNode(value) != nullptr; }
    Node* nodeAt(int32_t index) const {
        if (index < 0) return nullptr;
        Node* n = first;
        for (int32_t i = 0; n && i < index; ++i) n = n->next;
        return n;
    }
    void remove(const T* value) {
        if (Node* n = findNode(value)) unlinkNode(n);
    }
    void removeAndDelete(T* value) {
        if (Node* n = findNode(value)) eraseNode(n);
    }
    Node* unlinkNode(Node* n) {
        Node* next = n->next;
        if (n->prev) n->prev->next = n->next; else first = n->next;
        if (n->next) n->next->prev = n->prev; else last = n->prev;
        --count;
        delete n;
        return next;
    }
    // Unlinks before deleting, so a destructor that touches this list is safe.
    // A destructor that removes the following node makes the answer stale;
    // deleteAll does not depend on it.
    Node* eraseNode(Node* n) {
        T* value = n->value;
        Node* next = unlinkNode(n);
        delete value;
        return next;
    }
    Node* moveToBack(Node* n) {
        if (n == last) return n;
        if (n->prev) n->prev->next = n->next; else first = n->next;
        n->next->prev = n->prev;
        n->prev = last;
        n->next = nullptr;
        last->next = n;
        last = n;
        return n;
    }
    // From head to tail; each node is unlinked before its value is deleted.
    void deleteAll() {
        while (first) eraseNode(first);
    }
    // Frees the nodes without deleting the values.
    void clear() {
        while (first) unlinkNode(first);
    }
};

template <typename T>
struct PtrArray {
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t growStep = 8;
    T** slots = nullptr;

    explicit PtrArray(int32_t initialCapacity = 1) : capacity(initialCapacity > 0 ? initialCapacity : 0) {
        slots = new T*[capacity > 0 ? capacity : 1]();
    }
    ~PtrArray() { delete[] slots; }
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    void append(T* value) {
        if (count >= capacity) grow(growStep, true);
        slots[count++] = value;
    }
    // Adds n null slots at the end (atEnd) or at the front; count is unchanged.
    void grow(int32_t n, bool atEnd) {
        if (n <= 0) return;
        T** fresh = new T*[capacity + n > 0 ? capacity + n : 1]();
        for (int32_t i = 0; i < capacity; ++i) fresh[atEnd ? i : i + n] = slots[i];
        delete[] slots;
        slots = fresh;
        capacity += n;
    }
    T* at(int32_t i) const { return i >= 0 && i < count ? slots[i] : nullptr; }
    // Deletes every non-null slot over the whole capacity (used right before
    // the array itself goes). Each slot is cleared before its value is
    // deleted, so a destructor that looks at the array sees no freed value and
    // a second call deletes nothing twice.
    void deleteAll() {
        for (int32_t i = 0; i < capacity; ++i) {
            T* value = slots[i];
            slots[i] = nullptr;
            delete value;
        }
    }
};
