// A packed GUI screen: its name and where its body is in the main content
// file. Screens read the body through Data::openGui.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class GuiData : public DataBase {
public:
    // The name stays the content manager's (its start-up text store).
    GuiData(const char* name, int32_t bodyOffset);
    GuiData(const GuiData&) = delete;
    GuiData& operator=(const GuiData&) = delete;

    const char* name;
};
