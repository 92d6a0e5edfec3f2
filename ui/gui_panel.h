// The container widget: children in record order, the GUI particles shown in
// it, and the list of children it draws this frame.
//
// Tail of its record: int32 child count; per child its int32 type code and
// its widget record. Widgets therefore load depth first in record order.
//
// Update: an inactive panel steps nothing; a disabled one is frozen (nothing
// stepped, the children it drew last stay drawn). Drawing applies the
// panel's scale and position (not its rotation) to everything in it; the
// pointer is passed down unscaled, relative to the panel's centre.
#pragma once
#include <cstdint>

#include "services/core/ptr_list.h"
#include "ui/gui_item.h"

class Item;

// Widgets nest at most this many deep, the root counted: loading, update,
// drawing, the pointer, cloning and deleting all walk the tree by recursion,
// so a deeper record is damaged content.
constexpr int32_t kMaxGuiNesting = 256;

class GuiPanel : public GuiItem {
public:
    explicit GuiPanel(int32_t typeCode = kGuiPanel);
    // Deletes every child and every particle of the panel.
    ~GuiPanel() override;

    bool update() override;
    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The common clone, then a clone of each child, created by the template
    // child's type code (tails of other kinds are each kind's own).
    void cloneFrom(const GuiItem& source) override;
    void pointerAt(float px, float py) override;

    // The child at index, or none.
    GuiItem* childAt(int32_t index) const;

    int32_t childCount = 0;
    GuiItem** children = nullptr;  // owned array of owned widgets; none when empty
    PtrList<Item> particles{};     // owned
    PtrArray<GuiItem> renderList{32};

private:
    // Updates the live particles; a dead one leaves its screen's registry and
    // is deleted.
    void updateParticles();
    void renderParticles();
    void deleteParticles();
};
