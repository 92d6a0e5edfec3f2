// The second engine-wide pointer claim, next to gHoverObject (world/object.h):
// the widget of an object's own GUI that claimed the pointer in this frame.
// The pointer behaviours set both claims; the level-input command clears
// both every frame while level input is on.
//
// A weak reference: a widget deleted with its object (or its GUI) reads as
// no claim from then on.
#pragma once
#include "services/core/lifetime.h"

class GuiItem;

extern WeakRef<GuiItem> gHoverGuiItem;
