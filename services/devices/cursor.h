// The game's own pointer, drawn from a cursor record at the pointer position
// while it is enabled and the system cursor is hidden.
#pragma once
#include <cstdint>

class CursorData;

class Cursor {
public:
    Cursor() = default;
    virtual ~Cursor() = default;

    // The cursor record with that index and its default view; an index
    // without a record leaves no cursor to draw.
    void setData(int32_t index);
    void update();
    void render();

    CursorData* data = nullptr;  // not owned
    int32_t viewIndex = 0;
    bool enabled = false;
    bool gameDrawsCursor = false;
    bool useSystemCursor = false;

private:
    bool shown() const;
};

extern Cursor* gCursor;
