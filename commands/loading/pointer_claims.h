// The two engine-wide claims on the pointer that keep a click on a level
// object, or on a widget of an object's own GUI, from also counting as a
// click on the level. The objects' input behaviour sets them while the
// objects update; LevelInput reads them after the layers and clears both.
#pragma once
#include "services/core/lifetime.h"

class GuiItem;
class Object;

// The level object that claimed the pointer in this frame (cleared by the
// object's destructor): declared in world/object.h.
extern Object* gHoverObject;
// The widget of an object's own GUI that claimed it; reads as none once the
// widget is gone.
extern WeakRef<GuiItem> gHoverGuiItem;
