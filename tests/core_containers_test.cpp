/*
 * Drives a doubly linked list of pointers and a growable pointer array through their calls and
 * their public fields. After changes the list tests hand the list to one helper that checks links,
 * ends and count together and returns the values for comparison. Where deletion matters, values
 * are made with new and their destructors append ids to a vector in the test, so that vector shows
 * both what was deleted and in which order. Elsewhere the values live on the stack, so there the
 * containers may drop nodes or slots but must not delete what they point to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/core/ptr_list.h"

namespace {

// A value deleted through its virtual destructor, recording what it saw.
struct Item {
    virtual ~Item() = default;
    int id = 0;
};

// The log has to outlive the object, because the destructor writes through the pointer without
// testing it.
struct Watched : Item {
    std::vector<int>* log = nullptr;
    explicit Watched(int i, std::vector<int>* l) : log(l) { id = i; }
    ~Watched() override { log->push_back(id); }
};

// Checks both directions of the links, first/last and count, and gives the values head to tail.
std::vector<Item*> walk(const PtrList<Item>& list) {
    std::vector<Item*> forward;
    const PtrListNode<Item>* prev = nullptr;
    for (const PtrListNode<Item>* n = list.first; n; n = n->next) {
        EXPECT_EQ(n->prev, prev);
        forward.push_back(n->value);
        prev = n;
    }
    // After the loop prev is the final node reached, or null for an empty list, so an empty list
    // must have a null last as well.
    EXPECT_EQ(list.last, prev);
    EXPECT_EQ(list.count, static_cast<int32_t>(forward.size()));
    std::vector<Item*> backward;
    // Inserting at the front undoes the reverse order, so a broken prev link shows up as a
    // difference between the two vectors.
    for (const PtrListNode<Item>* n = list.last; n; n = n->prev) backward.insert(backward.begin(), n->value);
    EXPECT_EQ(forward, backward);
    return forward;
}

}  // namespace

TEST(PtrList, InsertionsKeepLinksAndOrder) {
    Item a, b, c, d, e;
    PtrList<Item> list{};
    EXPECT_EQ(list.nodeAt(0), nullptr);
    list.pushBack(&b);
    list.insertBefore(&b, &a);   // new head
    list.insertAfter(&b, &d);    // new tail
    list.insertAfter(&b, &c);    // middle
    EXPECT_EQ(walk(list), (std::vector<Item*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.nodeAt(2)->value, &c);
    EXPECT_EQ(list.nodeAt(4), nullptr);
    EXPECT_EQ(list.nodeAt(-1), nullptr);

    EXPECT_FALSE(list.pushBackUnique(&c));
    EXPECT_EQ(list.count, 4);
    EXPECT_TRUE(list.pushBackUnique(&e));
    list.pushBack(&a);  // duplicates are allowed; searches find the first
    EXPECT_EQ(list.findNode(&a), list.first);
    // Only the first match goes: from a, b, c, d, e, a the head is taken out and the a at the tail
    // stays.
    list.remove(&a);
    EXPECT_EQ(walk(list), (std::vector<Item*>{&b, &c, &d, &e, &a}));
    list.clear();
    EXPECT_EQ(walk(list), std::vector<Item*>{});
}

TEST(PtrList, UnlinkingHeadMiddleAndTail) {
    Item a, b, c, d, absent;
    PtrList<Item> list{};
    for (Item* v : {&a, &b, &c, &d}) list.pushBack(v);
    list.remove(&absent);
    EXPECT_EQ(list.count, 4);
    // unlinkNode returns the node that followed. Taking a gives b; index 1 of b, c, d is c, which
    // gives d; and taking the tail d gives null.
    EXPECT_EQ(list.unlinkNode(list.first)->value, &b);
    EXPECT_EQ(list.unlinkNode(list.nodeAt(1))->value, &d);
    EXPECT_EQ(list.unlinkNode(list.last), nullptr);
    EXPECT_EQ(walk(list), std::vector<Item*>{&b});
    // Taking out the sole node has to reset both ends, not just the one it was reached through.
    list.unlinkNode(list.first);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(PtrList, MoveToBack) {
    Item a, b, c;
    PtrList<Item> list{};
    list.pushBack(&a);
    list.pushBack(&b);
    list.moveToBack(list.first);
    EXPECT_EQ(walk(list), (std::vector<Item*>{&b, &a}));
    list.moveToBack(list.last);
    EXPECT_EQ(walk(list), (std::vector<Item*>{&b, &a}));
    list.pushBack(&c);
    list.moveToBack(list.nodeAt(1));
    EXPECT_EQ(walk(list), (std::vector<Item*>{&b, &c, &a}));
    list.clear();
}

TEST(PtrList, DeletingValuesGoesThroughTheVirtualDestructor) {
    std::vector<int> log;
    PtrList<Item> list{};
    list.pushBack(new Watched(1, &log));
    list.pushBack(nullptr);
    Item* three = new Watched(3, &log);
    list.pushBack(three);
    list.pushBack(new Watched(4, &log));
    list.removeAndDelete(three);
    EXPECT_EQ(log, std::vector<int>{3});
    // With 3 gone the list is 1, null, 4, so index 1 is the null and the node returned is the one
    // holding 4.
    EXPECT_EQ(list.eraseNode(list.nodeAt(1))->value->id, 4);  // the null value: nothing deleted
    EXPECT_EQ(log, std::vector<int>{3});
    list.pushBack(nullptr);
    // The list is now 1, 4, null; values are deleted from head to tail and the null adds nothing
    // to the log.
    list.deleteAll();
    EXPECT_EQ(log, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(walk(list), std::vector<Item*>{});
}

namespace {

// A value whose destructor reaches into the list that owns it: it must find
// itself already gone, and it deletes a partner still in the list.
struct Meddler : Item {
    PtrList<Item>* list;
    Item* partner = nullptr;
    std::vector<int>* log;
    Meddler(int i, PtrList<Item>* l, std::vector<int>* lg) : list(l), log(lg) { id = i; }
    ~Meddler() override {
        // A negative id means the destructor still found itself in the list, so deleting before
        // unlinking would log -1 where the test expects 1.
        log->push_back(list->contains(this) ? -id : id);
        if (partner) list->removeAndDelete(partner);
    }
};

}  // namespace

TEST(PtrList, DestructorThatTouchesTheListSeesItselfUnlinked) {
    std::vector<int> log;
    PtrList<Item> list{};
    auto* a = new Meddler(1, &list, &log);
    auto* b = new Meddler(2, &list, &log);
    auto* c = new Meddler(3, &list, &log);
    a->partner = b;  // deleting the head also deletes the node that followed it
    list.pushBack(a);
    list.pushBack(b);
    list.pushBack(c);
    // Deleting a logs 1 and, from inside its destructor, deletes b, which logs 2. A loop that had
    // saved the next node before deleting a would go on with b's freed node.
    list.deleteAll();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walk(list), std::vector<Item*>{});

    log.clear();
    auto* d = new Meddler(4, &list, &log);
    list.pushBack(d);
    list.pushBack(new Meddler(5, &list, &log));
    PtrListNode<Item>* following = list.eraseNode(list.first);
    EXPECT_EQ(following, list.first);
    list.removeAndDelete(list.first->value);
    EXPECT_EQ(log, (std::vector<int>{4, 5}));
    EXPECT_EQ(walk(list), std::vector<Item*>{});
}

TEST(PtrArray, AppendGrowsByEightSlots) {
    Item a, b, c;
    PtrArray<Item> array;
    EXPECT_EQ(array.capacity, 1);
    EXPECT_EQ(array.growStep, 8);
    array.append(&a);
    EXPECT_EQ(array.capacity, 1);
    array.append(&b);
    // The first item fits the initial slot; the second needs growth, 1 + 8 = 9.
    EXPECT_EQ(array.capacity, 9);
    EXPECT_EQ(array.count, 2);
    EXPECT_EQ(array.slots[0], &a);
    EXPECT_EQ(array.slots[1], &b);
    for (int i = 2; i < 9; ++i) EXPECT_EQ(array.slots[i], nullptr);
    for (int i = 0; i < 8; ++i) array.append(&c);
    // Ten items no longer fit nine slots, so one more step gives 9 + 8 = 17.
    EXPECT_EQ(array.capacity, 17);
    EXPECT_EQ(array.at(9), &c);
    EXPECT_EQ(array.at(10), nullptr);  // beyond count
}

TEST(PtrArray, GrowAtFrontAndAtEndCopyTheWholeCapacity) {
    Item a, b;
    PtrArray<Item> front(2);
    front.append(&a);
    front.append(&b);
    // false adds the new slots at the front, so the values move from slots 0 and 1 to 3 and 4
    // while count stays 2.
    front.grow(3, false);
    EXPECT_EQ(front.capacity, 5);
    EXPECT_EQ(front.count, 2);
    EXPECT_EQ(std::vector<Item*>(front.slots, front.slots + 5),
              (std::vector<Item*>{nullptr, nullptr, nullptr, &a, &b}));

    // Slots beyond count are copied too.
    PtrArray<Item> end(3);
    // Written straight into the slot, so count stays 0 and the append below still fills slot 0.
    end.slots[2] = &b;
    end.append(&a);
    end.grow(2, true);
    EXPECT_EQ(std::vector<Item*>(end.slots, end.slots + 5), (std::vector<Item*>{&a, nullptr, &b, nullptr, nullptr}));
    EXPECT_EQ(end.count, 1);
}

TEST(PtrArray, DeleteAllCoversTheWholeCapacity) {
    std::vector<int> log;
    PtrArray<Item> array(2);
    array.append(new Watched(1, &log));
    array.append(new Watched(2, &log));
    array.grow(2, false);  // values now sit in slots 2 and 3, past count
    array.deleteAll();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(array.count, 2);
    // This holds only if the first call cleared the slots it deleted from.
    array.deleteAll();  // nothing is deleted twice
    EXPECT_EQ(log.size(), 2u);
}
