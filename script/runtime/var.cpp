/*
 * Keeps named texts in trees and edits, copies, sorts and saves them. Each parent owns its
 * children: an operation that removes one unlinks it and passes it to retireVar, while a
 * destructor deletes the whole subtree directly. Text is stored through copyTextBounded, numbers
 * through intToText, and the name key is recomputed wherever a name is stored. Walks over whole
 * trees use a vector as their stack, and write and read must keep the same field order.
 */
#include "script/runtime/var.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "script/runtime/value_ops.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

void copyTextBounded(char* dst, const char* src, int capacity) {
    if (capacity <= 0) return;
    if (!src) src = "";
    size_t n = std::strlen(src);
    // capacity counts the terminator, so a 40-character text copied with capacity 32 keeps 31
    // characters.
    if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

// Trees are walked without recursion: a script (or a damaged save file) can
// nest variables deeper than the stack would allow.
namespace {
// Marks the descendants but not var itself, which retireVar hands to retire.
void markSubtreeAbsent(Var* var) {
    std::vector<Var*> pending{var};
    while (!pending.empty()) {
        Var* v = pending.back();
        pending.pop_back();
        for (PtrListNode<Var>* n = v->children.first; n; n = n->next) {
            n->value->markGone();
            pending.push_back(n->value);
        }
    }
}

// Moves every child of v to the end of out, leaving v without children.
void takeChildren(Var* v, std::vector<Var*>& out) {
    while (v->children.first) {
        out.push_back(v->children.first->value);
        v->children.unlinkNode(v->children.first);
    }
}
}  // namespace

void retireVar(Var* var) {
    if (!var) return;
    // Descendants are only marked, not retired one by one: they stay in the tree, and the root's
    // destructor deletes them.
    markSubtreeAbsent(var);
    retire(var);
}

Var::~Var() {
    if (!children.first) return;
    std::vector<Var*> pending;
    takeChildren(this, pending);
    while (!pending.empty()) {
        Var* v = pending.back();
        pending.pop_back();
        // With its children taken away first, v's own destructor returns at its first line, so the
        // deletes never nest.
        takeChildren(v, pending);
        delete v;
    }
}

void Var::set(const char* newName, const char* newValue) {
    copyTextBounded(name, newName, kVarNameSize);
    // Hashed from the stored name, which may have been cut, so that key and name always agree.
    nameKey = varNameKey(name);
    copyTextBounded(value, newValue, kVarValueSize);
}

void Var::setInt(const char* newName, int32_t n) {
    copyTextBounded(name, newName, kVarNameSize);
    nameKey = varNameKey(name);
    setValueInt(n);
}

void Var::setValue(const char* text) { copyTextBounded(value, text, kVarValueSize); }

void Var::setValueInt(int32_t n) { intToText(n, value); }

void Var::applyOp(const char* operand, int32_t op) {
    if (!operand) operand = "";
    // The text operators ignore the number, so 0 is passed and the operand is not parsed.
    applyOp(operand, op == kOpSet || op == kOpAppend ? 0 : parseInt(operand), op);
}

namespace {
// The two text operators; apart, so that arithmetic needs no buffer.
[[gnu::noinline]] void applyTextOp(char* value, const char* operand, int32_t op) {
    // One leading '^' is dropped, so "^^a" gives "^a".
    if (operand[0] == '^') ++operand;
    if (op == kOpSet) {
        copyTextBounded(value, operand, kVarValueSize);
        return;
    }
    // The operand may be this very value: copy it first.
    char tail[kVarValueSize];
    copyTextBounded(tail, operand, kVarValueSize);
    // A value of 60 characters leaves 4 bytes, so appending "abcdef" adds "abc" and the
    // terminator, 63 characters in all.
    size_t used = std::strlen(value);
    copyTextBounded(value + used, tail, kVarValueSize - static_cast<int>(used));
}
}  // namespace

void Var::applyOp(const char* operand, int32_t operandNumber, int32_t op) {
    if (!operand) operand = "";
    if (op == kOpSet || op == kOpAppend) {
        applyTextOp(value, operand, op);
        return;
    }
    int32_t cur = parseInt(value);
    // Starting from the current number means that an operator which yields no result writes that
    // number back, unlike applyRegisterOp, which stores 0.
    int32_t result = cur;
    computeValueOp(op, cur, operandNumber, &result);
    setValueInt(result);
}

Var* Var::findChild(const char* childName) const {
    if (!childName) return nullptr;
    // Compares whole names, first character included; among duplicates the earliest child wins.
    for (PtrListNode<Var>* n = children.first; n; n = n->next)
        if (strEquals(n->value->name, childName)) return n->value;
    return nullptr;
}

bool Var::hasChild(const char* childName) const { return findChild(childName) != nullptr; }

void Var::removeChild(const char* childName) {
    Var* child = findChild(childName);
    if (!child) return;
    children.remove(child);
    retireVar(child);
}

void Var::removeChildByValue(const char* text) {
    if (!text) return;
    for (PtrListNode<Var>* n = children.first; n; n = n->next) {
        if (strEquals(n->value->value, text)) {
            // The child is fetched before its node is unlinked, and the loop ends right after, so
            // n is not used again. Only the first match is removed.
            Var* child = n->value;
            children.unlinkNode(n);
            retireVar(child);
            return;
        }
    }
}

void Var::clearChildren() {
    while (children.first) {
        Var* child = children.first->value;
        children.unlinkNode(children.first);
        retireVar(child);
    }
}

Var* Var::clone() const {
    Var* root = new Var();
    root->set(name, value);
    std::vector<std::pair<const Var*, Var*>> pending{{this, root}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        // All children of a node are copied in order before any of them is visited, so siblings
        // keep their order although the stack takes the last one first.
        for (PtrListNode<Var>* n = from->children.first; n; n = n->next) {
            Var* copy = to->addChild(n->value->name, n->value->value);
            pending.emplace_back(n->value, copy);
        }
    }
    return root;
}

void Var::copyChildrenFrom(const Var* source) {
    if (!source) return;
    // Copies are made first, so copying a variable's children into itself ends.
    std::vector<Var*> copies;
    // With two children a and b and source equal to this, the list ends as a, b, a, b.
    for (PtrListNode<Var>* n = source->children.first; n; n = n->next) copies.push_back(n->value->clone());
    for (Var* copy : copies) children.pushBack(copy);
}

void Var::sortChildren() {
    std::vector<Var*> order;
    for (PtrListNode<Var>* n = children.first; n; n = n->next) order.push_back(n->value);
    std::stable_sort(order.begin(), order.end(),
                     [](const Var* a, const Var* b) { return parseInt(a->value) > parseInt(b->value); });
    PtrListNode<Var>* n = children.first;
    for (Var* v : order) {
        // The nodes stay in place and only their pointers are dealt out again, so no Var moves and
        // references to them hold. Values "3", "10", "3" become "10", "3", "3", the two equal ones
        // in their old order.
        n->value = v;
        n = n->next;
    }
}

Var* Var::addChild(const char* childName, const char* childValue) {
    Var* child = new Var();
    child->set(childName, childValue);
    // No check for duplicates: an earlier child of the same name still hides this one from
    // findChild.
    children.pushBack(child);
    return child;
}

void Var::write(FileStream& stream) const {
    // Depth first, each record followed by its children's records.
    std::vector<const PtrListNode<Var>*> next;
    const Var* v = this;
    for (;;) {
        stream.writeMaskedString(v->name);
        stream.writeMaskedString(v->value);
        stream.writeI32(v->children.count);
        // next holds, for each open level, the sibling to write after the current subtree; null
        // marks a finished level. For a root with children A and B, where A has the child A1, the
        // records come out as root, A, A1, B.
        next.push_back(v->children.first);
        while (!next.empty() && !next.back()) next.pop_back();
        if (next.empty()) return;
        const PtrListNode<Var>* node = next.back();
        // Advanced before the descent, so the walk resumes at the following sibling once this
        // node's subtree is written.
        next.back() = node->next;
        v = node->value;
    }
}

void Var::read(FileStream& stream) {
    // Iterative, so a deeply nested (or damaged) save cannot exhaust the stack.
    struct Pending {
        Var* var;
        int32_t childrenLeft;
    };
    std::vector<Pending> stack;
    auto readOne = [&stream](Var* v) {
        stream.readMaskedString(v->name, kVarNameSize);
        v->nameKey = varNameKey(v->name);
        stream.readMaskedString(v->value, kVarValueSize);
        return stream.readI32();
    };
    clearChildren();
    stack.push_back({this, readOne(this)});
    while (!stack.empty()) {
        Pending& top = stack.back();
        // A count of zero or below ends the level, so a negative count reads as no children.
        if (top.childrenLeft <= 0) {
            stack.pop_back();
            continue;
        }
        // Everything needed from top is done before the push_back below, which may move the
        // vector's storage and leave the reference dangling.
        --top.childrenLeft;
        Var* child = new Var();
        // Linked before it is read, so the child already has its owner while its record is filled
        // in.
        top.var->children.pushBack(child);
        int32_t count = readOne(child);
        stack.push_back({child, count});
    }
}

VarUnicode::VarUnicode(const char* newName, const char16_t* newValue) {
    copyTextBounded(name, newName, kVarNameSize);
    // A null text leaves the value empty, as its initializer set it.
    if (newValue) wstrCopyBounded(value, newValue, kVarValueSize);
}

VarUnicode::VarUnicode(FileStream& stream) {
    // Name first, then value, the order in which write puts them out.
    stream.readMaskedString(name, kVarNameSize);
    stream.readWStringInto(value, kVarValueSize);
}

void VarUnicode::write(FileStream& stream) const {
    stream.writeMaskedString(name);
    stream.writeWString(value);
}
