// A packed GUI screen: its name and where its body is in the main content
// file. Screens read the body through Data::openGui.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class GuiData : public DataBase {
public:
    // Takes over name (new[]).
    GuiData(char* name, int32_t bodyOffset);
    ~GuiData() override;
    GuiData(const GuiData&) = delete;
    GuiData& operator=(const GuiData&) = delete;

    char* name;
};
