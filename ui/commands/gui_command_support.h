// Small lookups shared by the GUI commands.
#pragma once

class Gui;
class Script;

// The screen that owns self (a screen owns itself); none when self is no
// screen or widget.
Gui* ownerScreenOf(Script* self);
