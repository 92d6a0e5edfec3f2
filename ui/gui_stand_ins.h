// Widget kinds that do not have their own behaviour yet. Each reads its
// kind's whole record so the stream stays in step, keeps its type code, and
// otherwise acts as a plain widget (a window as a plain panel with the size
// overrides of its record applied).
#pragma once
#include <cstdint>

#include "ui/gui_item.h"
#include "ui/gui_panel.h"

class GuiStandIn : public GuiItem {
public:
    explicit GuiStandIn(int32_t typeCode) : GuiItem(typeCode) {}
    void loadFromStream(FileStream& stream) override;
};

class GuiWindowStandIn : public GuiPanel {
public:
    GuiWindowStandIn() : GuiPanel(kGuiWindow) {}
    void loadFromStream(FileStream& stream) override;
};

// Reads one view record (its int32 type code first) and lets go of it. A type
// code with no view kind is fatal: nothing after it could be read.
void skipGuiViewRecord(FileStream& stream);
