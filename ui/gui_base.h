// The base of GUI screens and widgets: a script that knows the screen it
// belongs to. A screen is its own owner; scope '&' reaches the owner's
// variables.
#pragma once
#include "script/runtime/script.h"

class Gui;

class GuiBase : public Script {
public:
    GuiBase() = default;
    ~GuiBase() override = default;

    Script* ownerScreen() override;

    Gui* owner = nullptr;  // not owned
};
