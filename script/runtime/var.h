// Script variables: every value is text. A Var is a named text with an owned
// tree of child variables; a VarUnicode is a named UTF-16 text the player typed.
//
// Names keep at most 31 characters and values 63; longer texts are cut, never
// overflowed. A Var is Tracked: the variable references V0..V9 and commands
// that wait on a variable hold it through WeakRef<Var>. Children removed by
// the operations below are retired (see action_lifetime.h), so a pointer taken
// earlier in the same step still points at valid memory and reads as absent.
#pragma once
#include <cstdint>

#include "services/core/lifetime.h"
#include "services/core/ptr_list.h"

class FileStream;

constexpr int kVarNameSize = 32;    // 31 characters and the terminator
constexpr int kVarValueSize = 64;   // 63 characters and the terminator

class Var : public Tracked {
public:
    Var() = default;
    ~Var() override;
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;

    void set(const char* newName, const char* newValue);
    void setInt(const char* newName, int32_t n);
    void setValue(const char* text);
    void setValueInt(int32_t n);
    // The value operators 0..9 (set, add, subtract, append, multiply, divide,
    // percent, floor to multiple, next multiple, remainder) with a resolved
    // operand; any other operator rewrites the value as its own integer.
    void applyOp(const char* operand, int32_t op);
    // applyOp with the number the operand reads as already known.
    void applyOp(const char* operand, int32_t operandNumber, int32_t op);

    Var* findChild(const char* childName) const;
    bool hasChild(const char* childName) const;
    void removeChild(const char* childName);
    void removeChildByValue(const char* text);
    void clearChildren();
    // Appends a deep copy of each child of source, in order; existing children stay.
    void copyChildrenFrom(const Var* source);
    // Stable sort by integer value, largest first.
    void sortChildren();

    // Save-file form: masked name, masked value, i32 child count, children.
    void write(FileStream& stream) const;
    // Replaces name, value and children with a record of the save-file form.
    void read(FileStream& stream);

    // A new child appended at the tail (a convenience for the sub-variable
    // commands and the save file).
    Var* addChild(const char* childName, const char* childValue);
    // A deep copy: name, value and children.
    Var* clone() const;

    // varNameKey of the name: lookups compare it before the text. First, in
    // the room the base leaves after its flag.
    uint32_t nameKey = 0;
    // Written by set, setInt and read only: they keep nameKey with it.
    char name[kVarNameSize] = {};
    char value[kVarValueSize] = {};
    PtrList<Var> children{};
};

// The key by which variables are looked up: a hash of the name from its
// second character on (the scope character does not count).
inline uint32_t varNameKey(const char* name) {
    uint32_t key = 2166136261u;
    if (!name || !name[0]) return key;
    for (const char* c = name + 1; *c; ++c) key = (key ^ static_cast<unsigned char>(*c)) * 16777619u;
    return key;
}

// Takes a variable out of use at once: it and every descendant read as absent
// through WeakRef, and the memory is freed by deleteRetired(). The caller has
// unlinked it from its list.
void retireVar(Var* var);

class VarUnicode {
public:
    VarUnicode(const char* newName, const char16_t* newValue);
    // Masked short-string name, then the value as a UTF-16 string with an i32
    // unit count.
    explicit VarUnicode(FileStream& stream);
    virtual ~VarUnicode() = default;
    VarUnicode(const VarUnicode&) = delete;
    VarUnicode& operator=(const VarUnicode&) = delete;

    void write(FileStream& stream) const;

    char name[kVarNameSize] = {};
    char16_t value[kVarValueSize] = {};
};

// Bounded text copy that also works when source and destination overlap.
void copyTextBounded(char* dst, const char* src, int capacity);
