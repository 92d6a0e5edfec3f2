// The image widget: shows one of its views, scaled and turned about its own
// centre. The base of the button, the element row, the progress bar and the
// direction arrow.
//
// Tail of its record: int32 view count; per view its int32 view type code and
// its view record; int32 current view index.
//
// Every view index (the current one included) is checked where it is used:
// an index outside the table, or a table without views, draws nothing.
#pragma once
#include <cstdint>

#include "ui/gui_item.h"

class GuiView;

class GuiImage : public GuiItem {
public:
    explicit GuiImage(int32_t typeCode = kGuiImage);
    // Deletes every view.
    ~GuiImage() override;

    // Scripts, then the current view's animation. An inactive image steps
    // nothing and is not drawn.
    bool update() override;
    // Nothing while invisible; otherwise the current view tinted by the
    // widget's colour under scale x rotation x position x the parent's world.
    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The common clone, then a copy of each view and the current index.
    void cloneFrom(const GuiItem& source) override;

    // The current view becomes the first with that id (view 0 when none has
    // it) and restarts.
    void selectView(int32_t viewId);
    // The same by exact name.
    void selectViewByName(const char* viewName);
    // The index of the first view with that id; 0 when none has it or there
    // are no views.
    int32_t findViewIndex(int32_t viewId) const;

    // The view at index, or none.
    GuiView* viewAt(int32_t index) const;
    GuiView* currentViewPtr() const { return viewAt(currentView); }
    // Deletes every view and empties the table.
    void deleteViews();

    int32_t viewCount = 0;
    GuiView** views = nullptr;  // owned array of owned views; none when empty
    int32_t currentView = 0;

protected:
    // Makes index current and restarts it (no view there: only the index).
    void makeCurrent(int32_t index);
};

