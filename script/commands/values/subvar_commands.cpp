#include "script/commands/values/subvar_commands.h"

#include <string>
#include <vector>

#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/console.h"
#include "services/core/text.h"

namespace {

Var* parentAt(const TokenList& path, Script* self, Script* other) {
    return resolveVarPath(path.items, path.count, self, other);
}

// v0..v9 and vs; the scratch slot is not the script's to name.
bool isValueSlot(int32_t slot) { return slot >= 0 && slot <= kStatusSlot; }

// A new child of parent; the value is resolved before the name, and copied
// first since resolving the name may reuse the scratch register.
Var* addResolvedChild(Var* parent, const char* nameToken, const char* valueToken, Script* self, Script* other) {
    char value[kVarValueSize];
    copyTextBounded(value, resolveValue(valueToken, self, other), kVarValueSize);
    return parent->addChild(resolveValue(nameToken, self, other), value);
}

// The node holding v, looked for from both ends at once (a child that a sort
// moved is most often near one end).
PtrListNode<Var>* nodeFromBothEnds(const PtrList<Var>& list, const Var* v) {
    // Nodes are matched by the address of their variable, so children with equal names stay
    // distinct. An empty list gives null at once.
    PtrListNode<Var>* front = list.first;
    PtrListNode<Var>* back = list.last;
    while (front && back) {
        if (front->value == v) return front;
        if (back->value == v) return back;
        // Once the two ends meet or are neighbours, every node has been compared. Five nodes are
        // checked as 1 and 5, 2 and 4, then 3 with itself; four nodes end at 2 and 3. Without this
        // stop the ends would cross and go over the list again.
        if (front == back || front->next == back) break;
        front = front->next;
        back = back->prev;
    }
    return nullptr;
}

}  // namespace

int32_t gForeachAppendLimit = kMaxForeachAppended;

ActionRunCode ActionAddSubVar::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    if (!parent) return kRunDone;
    // Tokens alternate name and value. With five tokens i takes 0 and 2, and the fifth is skipped
    // because 4 + 1 is not below 5. Each pair is resolved after the earlier ones have been added.
    const TokenList& pairs = record->pairs();
    // A last name without its value token is left out.
    for (int32_t i = 0; i + 1 < pairs.count; i += 2) addResolvedChild(parent, pairs.at(i), pairs.at(i + 1), self, o);
    return kRunDone;
}

ActionRunCode ActionAddSubVarBuffer::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    if (!parent) return kRunDone;
    // The slot changes only when the parent was found; otherwise it keeps what it referred to
    // before.
    setVarRef(record->referenceSlot(), addResolvedChild(parent, record->name(), record->value(), self, o));
    return kRunDone;
}

ActionRunCode ActionRemoveSubVar::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    if (!parent) return kRunDone;
    // The mode decides how the key is read: as a name (0), a position (1) or a value (3). Mode 2
    // empties the list without reading the key, and another mode changes nothing.
    switch (record->mode()) {
    case 0:
        parent->removeChild(resolveValue(record->key(), self, o));
        break;
    case 1:
        if (PtrListNode<Var>* node = parent->children.nodeAt(resolveInt(record->key(), self, o))) {
            // The variable is taken from its node before the unlink, because the node is not read
            // afterwards, and it is out of the list before it is retired.
            Var* child = node->value;
            parent->children.unlinkNode(node);
            retireVar(child);
        }
        break;
    case 2:
        parent->clearChildren();
        break;
    case 3:
        parent->removeChildByValue(resolveValue(record->key(), self, o));
        break;
    default:
        break;
    }
    return kRunDone;
}

ActionRunCode ActionGetSubVar::execute(Script* self) {
    int32_t mode = record->mode();
    // A mode outside 0..2 leaves the reference slot as it was. Mode 0 takes the child with the
    // smallest number as its value, mode 1 the one with the smallest number as its name, mode 2
    // the last child.
    if (mode < 0 || mode > 2) return kRunDone;
    Var* parent = parentAt(record->path(), self, other.get());
    if (!parent) return kRunDone;
    Var* chosen = nullptr;
    if (mode == 2) {
        chosen = parent->children.last ? parent->children.last->value : nullptr;
    } else {
        int32_t smallest = 0;
        for (PtrListNode<Var>* n = parent->children.first; n; n = n->next) {
            int32_t number = parseInt(mode == 0 ? n->value->value : n->value->name);
            // The first child is taken whatever its number, so smallest needs no special starting
            // value. The strict comparison keeps the earliest of equals: values 7, 3, 3 choose the
            // second child.
            if (!chosen || number < smallest) {
                chosen = n->value;
                smallest = number;
            }
        }
    }
    // A parent without children puts null in the slot, while a missing parent returned earlier and
    // left the slot alone.
    setVarRef(record->referenceSlot(), chosen);
    return kRunDone;
}

ActionRunCode ActionGetSubVarAt::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    if (!parent) return kRunDone;
    const TokenList& index = record->index();
    // An empty index, or a longer path that finds nothing, has no number.
    const char* position = index.empty() ? nullptr : findPathValue(index.items, index.count, self, o);
    if (!position) return kRunDone;
    // A position with no node leaves the slot unchanged, so it may still refer to an earlier
    // variable.
    if (PtrListNode<Var>* node = parent->children.nodeAt(parseInt(position)))
        setVarRef(record->referenceSlot(), node->value);
    return kRunDone;
}

ActionRunCode ActionGetSubVarCount::execute(Script* self) {
    Var* parent = parentAt(record->path(), self, other.get());
    // An empty parent writes 0, but a missing one leaves the register's old content. A slot
    // outside the nameable range is ignored.
    if (parent && isValueSlot(record->registerSlot()))
        setValueRegisterInt(record->registerSlot(), parent->children.count);
    return kRunDone;
}

ActionRunCode ActionExistVar::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    // The name is resolved only when there is a parent. The result does not tell a missing parent
    // from a missing child.
    bool exists = parent && parent->hasChild(resolveValue(record->childName(), self, o));
    if (isValueSlot(record->registerSlot())) setValueRegisterText(record->registerSlot(), exists ? "1" : "0");
    return kRunDone;
}

ActionRunCode ActionForeachSubVar::execute(Script* self) {
    WeakRef<Var> parent = parentAt(record->path(), self, other.get());
    if (!parent) return kRunDone;
    const CommandList& body = record->body();
    int64_t budget = static_cast<int64_t>(parent->children.count) + gForeachAppendLimit;
    PtrListNode<Var>* node = parent->children.first;
    while (node) {
        if (budget-- <= 0) {
            Console::log("ForeachSubVar over [%s] stopped after %d appended children", parent->name,
                         gForeachAppendLimit);
            break;
        }
        // The body may delete the child, its successor or the parent: nothing
        // of the list is trusted across it but what still reads as alive. A
        // child is only ever unlinked as it is retired, so the node of a child
        // that is alive still exists; a sort may have moved the child itself
        // to another node, which a search then finds.
        WeakRef<Var> child = node->value;
        PtrListNode<Var>* followingNode = node->next;
        WeakRef<Var> following = followingNode ? followingNode->value : nullptr;
        setVarRef(record->referenceSlot(), child.get());
        ActionRunCode code = body.empty() ? kRunDone : self->runNestedCommands(body.records, body.count, other.get());
        Var* p = parent.get();
        if (code == kRunAbortList || !p || !self->isAlive()) break;
        if (Var* c = child.get()) {
            if (node->value != c) node = nodeFromBothEnds(p->children, c);
            node = node ? node->next : nullptr;
        } else if (Var* f = following.get()) {
            // The walked child is gone: go on with the child that followed it.
            node = followingNode->value == f ? followingNode : nodeFromBothEnds(p->children, f);
        } else {
            node = nullptr;
        }
    }
    return kRunDone;
}

ActionRunCode ActionRandomSubVar::execute(Script* self) {
    Script* o = other.get();
    Var* parent = parentAt(record->path(), self, o);
    if (!parent || parent->children.count <= 0) return kRunDone;
    int32_t count = parent->children.count;
    const char* exclusion = record->exclusion() ? record->exclusion() : "";
    if (strEquals(exclusion, "none")) {
        // The node is used without a null check, which relies on the draw staying within
        // 0..count-1; the count was checked to be above 0 before.
        setVarRef(record->referenceSlot(), parent->children.nodeAt(randomUpTo(count - 1))->value);
        return kRunDone;
    }
    std::string excluded = resolveValue(exclusion, self, o);
    // An array gives each redraw direct access by index instead of a new walk along the list. For
    // the names a, b, a with a excluded, only index 1 is accepted and draws repeat until it comes
    // up.
    std::vector<Var*> children;
    for (PtrListNode<Var>* n = parent->children.first; n; n = n->next) children.push_back(n->value);
    int32_t drawn = drawAcceptedIndex(count, [&](int32_t i) { return !strEquals(children[i]->name, excluded.c_str()); });
    // -1: every child carries the excluded name, and no draw could end.
    if (drawn >= 0) setVarRef(record->referenceSlot(), children[drawn]);
    return kRunDone;
}

// Each call returns a new action that the caller takes over. It keeps a plain pointer to this
// record, so the record has to outlive it.
Action* ActionDataAddSubVar::makeAction(Script* other) const { return new ActionAddSubVar(this, other); }
Action* ActionDataAddSubVarBuffer::makeAction(Script* other) const { return new ActionAddSubVarBuffer(this, other); }
Action* ActionDataRemoveSubVar::makeAction(Script* other) const { return new ActionRemoveSubVar(this, other); }
Action* ActionDataGetSubVar::makeAction(Script* other) const { return new ActionGetSubVar(this, other); }
Action* ActionDataGetSubVarAt::makeAction(Script* other) const { return new ActionGetSubVarAt(this, other); }
Action* ActionDataGetSubVarCount::makeAction(Script* other) const { return new ActionGetSubVarCount(this, other); }
Action* ActionDataExistVar::makeAction(Script* other) const { return new ActionExistVar(this, other); }
Action* ActionDataForeachSubVar::makeAction(Script* other) const { return new ActionForeachSubVar(this, other); }
Action* ActionDataRandomSubVar::makeAction(Script* other) const { return new ActionRandomSubVar(this, other); }
