/*
 * Stores the name pointer without copying the text, and the offset in the base.
 */
#include "ui/gui_data.h"

GuiData::GuiData(const char* newName, int32_t offset) : name(newName) { bodyOffset = offset; }
