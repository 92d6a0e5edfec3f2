// Widget references: the widget a script token names.
//   "i" and a decimal number n: widget n of the current level's interface
//       screen (the token itself is parsed; none before the interface exists)
//   "p": the root of self's own GUI (self must be a level object with one)
//   "t": self (which must be a widget)
//   anything else: resolved as a value with self as self and other, then read
//       as a decimal number n: widget n of self's screen (self a screen or a
//       widget)
// A number outside the screen's table, an empty table entry and a text that
// is not a decimal number name no widget.
#pragma once

class GuiItem;
class Script;

GuiItem* resolveGuiItem(const char* token, Script* self);
