// The GUI screens the world holds: a level's interface screen and an object's
// own widget tree. The GUI floor above builds them and fills in this
// interface; the world only loads, updates, draws and deletes them.
#pragma once

class WorldScreen {
public:
    virtual ~WorldScreen() = default;

    // A level's interface screen: read by name, stepped as a whole screen and
    // drawn in screen space.
    virtual void load(const char* name) = 0;
    virtual bool update() = 0;
    virtual void render() = 0;
    // An object's own tree, stepped and drawn under the object's transform.
    virtual void updateRoot() = 0;
    virtual void renderRoot() = 0;
};

// A new, empty screen for a level's interface; defined by the GUI floor. The
// level holds it before it loads, so the screen's own handlers already find
// it there.
WorldScreen* newInterfaceScreen();
