// The widget factory: a new, not yet loaded widget for a type code.
#pragma once
#include <cstdint>

class GuiItem;

// 0 panel, 1 image, 2 button, 3 text, 4 text input, 5 counter, 6 progress
// bar, 7 direction arrow, 8 element row, 9 window, 10 plain widget. Any other
// code is fatal: "Can't create gui with type [%d]!".
GuiItem* createGuiItem(int32_t type);
