// What the VarUnicode command needs of the text widgets: the typed text of a
// text input (type 4) and a parameter of a text widget (type 3). The widget
// kinds set these when they are built, as the variable scopes are plugged in
// (script/runtime/scopes.h); while one is unset, the modes that need it find
// no widget of that kind.
#pragma once
#include <cstdint>

class GuiItem;

// The typed text of a text-input widget.
using TextInputTextFn = const char16_t* (*)(GuiItem* textInput);
// Sets parameter index of a text widget to text; an index outside its
// parameters changes nothing.
using TextSetParamFn = void (*)(GuiItem* text, int32_t index, const char16_t* value);

extern TextInputTextFn gTextInputText;
extern TextSetParamFn gTextSetParam;
