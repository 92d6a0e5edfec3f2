#include "ui/gui_data.h"

GuiData::GuiData(char* newName, int32_t offset) : name(newName) { bodyOffset = offset; }

GuiData::~GuiData() { delete[] name; }
