/*
 * Loads an object type's body, frees it again and makes views from its descriptions. read fills
 * the arrays in the order the stream stores them; unload frees them and resets pointers and
 * counts, so a later load starts afresh. Views are found by name, and the first match wins.
 */
#include "world/object_data.h"

#include <memory>

#include "script/runtime/script_data.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/object_view.h"

ObjectData::ObjectData(int32_t offset) { bodyOffset = offset; }

ObjectData::~ObjectData() { unload(); }

void ObjectData::load() { loadBodyOnce(); }

void ObjectData::unload() {
    // A second unload, or the destructor after one, finds nothing to free.
    if (!loaded) return;
    delete[] typeName;
    typeName = nullptr;
    delete[] setPointX;
    delete[] setPointY;
    setPointX = setPointY = nullptr;
    setPointCount = 0;
    delete[] collideGroups;
    collideGroups = nullptr;
    collideGroupCount = 0;
    for (int32_t i = 0; i < viewCount; ++i) delete views[i];
    delete[] views;
    views = nullptr;
    viewCount = 0;
    // Gives up only this record's share: objects still holding the handler set keep it alive.
    script.reset();
    group = -1;
    loaded = false;
}

// The fields have no tags, so the order of the reads is the format. Changing it would misread
// everything that follows.
void ObjectData::read(FileStream& stream) {
    extentLeft = stream.readI32();
    extentRight = stream.readI32();
    extentUp = stream.readI32();
    extentDown = stream.readI32();
    typeName = stream.readString();
    group = stream.readI32();

    setPointCount = content::readCount(stream, 8);
    if (setPointCount > 0) {
        setPointX = new int32_t[setPointCount];
        setPointY = new int32_t[setPointCount];
        for (int32_t i = 0; i < setPointCount; ++i) {
            // The stream stores the points as x, y pairs, while memory keeps two parallel arrays.
            setPointX[i] = stream.readI32();
            setPointY[i] = stream.readI32();
        }
    }

    collideGroupCount = content::readCount(stream, 4);
    if (collideGroupCount > 0) {
        collideGroups = new int32_t[collideGroupCount];
        for (int32_t i = 0; i < collideGroupCount; ++i) collideGroups[i] = stream.readI32();
    }

    // Each description takes at least its type code and the common part.
    int32_t count = content::readCount(stream, 4);
    if (count > 0) {
        // The slots start as null, and findView skips null entries.
        views = new ObjectViewData*[count]();
        viewCount = count;
        for (int32_t i = 0; i < count; ++i) {
            int32_t type = stream.readI32();
            ObjectViewData* view = createObjectViewData(type);
            // The description's length depends on its kind: nothing after it
            // could be read.
            if (!view) Console::fatal("Unknown object view type [%d]!", type);
            view->load(stream);
            // Stored only after its load returns, so the table does not show a half-read
            // description.
            views[i] = view;
        }
    }

    script = std::make_shared<ScriptData>(stream);
}

// A linear search that passes over unnamed descriptions; with duplicate names the later ones
// cannot be reached this way.
ObjectViewData* ObjectData::findView(const char* name) const {
    if (!name) return nullptr;
    for (int32_t i = 0; i < viewCount; ++i)
        if (views[i] && views[i]->name && strEquals(views[i]->name, name)) return views[i];
    return nullptr;
}

ObjectView* ObjectData::createView(const char* name) const {
    ObjectViewData* description = findView(name);
    return description ? description->createView() : nullptr;
}

// The caller must store the result in place of current, which may have been deleted. A null name,
// a name already shown or an unknown name returns current untouched, and a null current simply
// yields the new view with its own colour and flip.
ObjectView* ObjectData::switchView(const char* name, ObjectView* current) const {
    if (!name) return current;
    if (current && current->data && current->data->name && strEquals(current->data->name, name)) return current;
    ObjectView* view = createView(name);
    // The new view is made before the old one is given up, so a failed lookup loses nothing.
    if (!view) return current;
    if (current) {
        *view->color = *current->color;
        view->flip = current->flip;
        // Deleted last, because the colour and flip are copied from it.
        delete current;
    }
    return view;
}
