// A cursor record: the views of the drawn pointer and the one shown first.
// Loaded on first use by the content manager's getter; never counted.
#pragma once
#include <cstdint>
#include <vector>

#include "services/core/data_base.h"

class GuiView;

class CursorData : public DataBase {
public:
    CursorData() = default;
    explicit CursorData(int32_t recordOffset) { bodyOffset = recordOffset; }
    ~CursorData() override;

    // Reads the default view index and the views once.
    void load();
    // The view with that index, null outside the record's views.
    GuiView* view(int32_t index) const;

    int32_t viewCount = 0;
    std::vector<GuiView*> views;  // owned
    int32_t defaultView = 0;

private:
    void read(FileStream& stream) override;
};
