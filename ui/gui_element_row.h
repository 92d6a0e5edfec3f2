// The element row: a row of icons picked from its views, drawn left to right
// from the widget's centre at a fixed spacing in the parent's transform (its
// own scale and rotation do not apply, and it is drawn while invisible too).
// Scripts add and remove elements by view id; the same view may stand in the
// row several times. The image's current view is neither advanced nor drawn.
//
// Tail of its record: the image tail; int32 spacing. The row starts empty.
#pragma once
#include <cstdint>

#include "services/core/ptr_list.h"
#include "ui/gui_image.h"

class GuiElements : public GuiImage {
public:
    GuiElements();
    // Frees the row's nodes (the views belong to the image).
    ~GuiElements() override;

    // Scripts, then each element's view in row order (a view standing twice
    // advances twice).
    bool update() override;
    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The image clone and the spacing; the row starts empty.
    void cloneFrom(const GuiItem& source) override;

    // Appends the view chosen by findViewIndex (view 0 for an unknown id);
    // nothing when there are no views.
    void addElement(int32_t viewId);
    // Removes the first occurrence of the view chosen the same way.
    void removeElement(int32_t viewId);

    int32_t spacing = 0;  // game units between elements
    PtrList<GuiView> elements{};  // not owning
};
