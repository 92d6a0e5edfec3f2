// A GUI screen: a widget tree read from one GUI record of the content, a
// table of its widgets by id, and the pointer dispatch that turns the press
// and release edges of its pointer binding into widget events.
//
// Three owners make screens: a process (loads one by name), every level (its
// interface "Interface.mv", drawn over the level in screen space) and a level
// object (its own GUI, cloned from a template panel of a running screen and
// drawn under the object's transform through updateRoot/renderRoot).
//
// Screen record: handler set; int32 widget count; int32 root type code; the
// root's widget record (see gui_item.h and gui_panel.h).
//
// Lifetime: an owner that deletes a screen which may be running (a process
// closed or reloaded from one of its widgets' handlers) retire()s it. The
// dispatch and the update stop as soon as the screen reads as gone, and the
// tree stays allocated until deleteRetired().
#pragma once
#include <cstdint>

#include "services/core/ptr_list.h"
#include "ui/gui_base.h"
#include "world/world_screen.h"

class FileStream;
class GuiItem;
class InputEvent;
class Item;

class Gui : public GuiBase, public WorldScreen {
public:
    Gui();
    // Deletes the tree (with every panel's particles) and frees the table and
    // the particle registry's nodes.
    ~Gui() override;

    // Reads the screen of that name (Data::openGui: the packed entry, or the
    // loose file under "Content/Data/Gui/"). "onInit" fires on the screen
    // before any widget exists; "onCreate" is queued after the tree is read.
    void load(const char* name) override;
    // The same from an open stream (the caller closes it).
    void loadFromStream(FileStream& stream);

    // An object's own GUI: a new screen whose root is a new panel cloned
    // from the template (of a window only the panel part), with the widget
    // count of the template's screen and no handler set of its own. None
    // when the template is missing or not a panel.
    static Gui* createForObject(const GuiItem* templ);

    // Running list, update list, pointer dispatch, the root's update, the
    // developer key. Always true.
    bool update() override;
    // Identity world transform, then the root (an inactive root draws nothing).
    void render() override;
    // The root alone, for an object's GUI drawn under the object's transform.
    void updateRoot() override;
    void renderRoot() override;

    // One pointer dispatch at (px, py) in the root's parent coordinates.
    // Nothing without a binding or while the cursor is not enabled.
    void processPointer(InputEvent* binding, float px, float py);

    // The widget with that id; none outside the table or for an empty entry.
    GuiItem* itemAt(int32_t id) const;
    // Stores a widget at its id; ids outside the table are not stored.
    void storeItem(int32_t id, GuiItem* item);

    void addParticle(Item* particle);
    // The first registered particle with that id, or none.
    Item* findParticle(int32_t id) const;

    GuiItem* root = nullptr;  // owned
    int32_t itemCount = 0;
    GuiItem** items = nullptr;  // itemCount entries, not owning; none below 1
    InputEvent* pointerBinding = nullptr;  // set by GuiPressInput; not owned
    GuiItem* hovered = nullptr;
    GuiItem* previousHovered = nullptr;
    GuiItem* pressed = nullptr;
    int32_t nextParticleId = -1;
    PtrList<Item> particles{};  // not owning: each belongs to its panel

private:
    void allocateItems(int32_t count);
    void toggleDeveloperFlag();
};

// The screen the world holds (a level's interface, an object's own GUI) as
// the GUI floor's screen: every WorldScreen is a Gui.
inline Gui* asGui(WorldScreen* screen) { return static_cast<Gui*>(screen); }
