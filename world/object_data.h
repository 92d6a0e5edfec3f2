// The shared description of an object type: default extents, type name
// (joined to per-type event names), object group, set points, collide
// groups, view descriptions and handler set. Loaded on first use and counted
// by the objects that use it.
#pragma once
#include <cstdint>
#include <memory>

#include "services/core/data_base.h"

class FileStream;
class ObjectView;
class ObjectViewData;
class ScriptData;

class ObjectData : public DataBase {
public:
    explicit ObjectData(int32_t bodyOffset = 0);
    ~ObjectData() override;
    ObjectData(const ObjectData&) = delete;
    ObjectData& operator=(const ObjectData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Frees what the body made; the record stays and loads again on its next use.
    void unload();

    // The first description of that name, or null.
    ObjectViewData* findView(const char* name) const;
    // A new view of the first description with that name, or null.
    ObjectView* createView(const char* name) const;
    // current itself when its description has that name; else a new view of
    // the first description with it, taking current's colour and flip
    // (current is deleted); current unchanged when no description has it.
    ObjectView* switchView(const char* name, ObjectView* current) const;

    int32_t extentLeft = 0, extentRight = 0, extentUp = 0, extentDown = 0;
    char* typeName = nullptr;  // new[]
    int32_t group = -1;        // -1: none
    int32_t setPointCount = 0;
    int32_t* setPointX = nullptr;  // new[]
    int32_t* setPointY = nullptr;  // new[]
    int32_t collideGroupCount = 0;
    int32_t* collideGroups = nullptr;  // new[]
    int32_t viewCount = 0;
    ObjectViewData** views = nullptr;  // owned array of owned descriptions
    // Shared with the type's objects and their running actions (the records
    // stay valid while anything runs them); an object whose record overrides
    // handlers holds a merged copy that shares the groups it leaves alone.
    std::shared_ptr<ScriptData> script;

private:
    void read(FileStream& stream) override;
};
