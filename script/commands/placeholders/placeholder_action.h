// Stand-ins for the running instances of commands whose behaviour has not been
// built yet: each Action<Name> does nothing and is done at once (run code 0).
//
// To give a command its behaviour, delete its MARVENNE_PLACEHOLDER_ACTION line
// from its family's *_placeholders.cpp, then define Action<Name> and
// ActionData<Name>::makeAction (returning the new instance) in the command's
// own files. Leaving the line in place gives a duplicate-definition link error.
#pragma once
#include "script/commands/action.h"

class PlaceholderAction : public Action {
public:
    PlaceholderAction(const ActionData* record, Script* other) : record(record), other(other) {}

    const ActionData* record;  // not owned: the handler set owns it
    Script* other;             // not owned
};

#define MARVENNE_PLACEHOLDER_ACTION(Name)                                              \
    class Action##Name final : public PlaceholderAction {                              \
    public:                                                                            \
        using PlaceholderAction::PlaceholderAction;                                    \
    };                                                                                 \
    Action* ActionData##Name::makeAction(Script* other) const {                        \
        return new Action##Name(this, other);                                          \
    }
