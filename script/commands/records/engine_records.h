// Records of the engine setting, loading, sound and input commands.
#pragma once
#include "script/commands/command_record.h"

// Describes the commands that change engine settings, load data, play sound and react to input.
// Many of the setting records pair an operation number with a token list, and the operation
// decides how the list is to be read. Records that address a named layer or sound carry that name
// first, which moves the operation from position 0 to 1. Playback records refer to a sound by
// index, and input records name a binding, a group or both. Each record builds its own action
// through makeAction.
class ActionDataSetGame : public CommandRecordOf<ActionDataSetGame, 103> {
public:
    int32_t operation() const { return integer(0); }
    // Values are numbered from 1 but indexed from 0: value 2 is at(1). The list is a const
    // reference, so callers cannot change it through this accessor.
    const TokenList& values() const { return tokens(1); }      // value 1 is at(0)

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetLevel : public CommandRecordOf<ActionDataSetLevel, 131> {
public:
    int32_t operation() const { return integer(0); }
    const TokenList& values() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetLayer : public CommandRecordOf<ActionDataSetLayer, 134> {
public:
    const char* layerName() const { return text(0); }
    // Position 1, not 0, because the layer name comes first; the values then follow at position 2.
    int32_t operation() const { return integer(1); }
    const TokenList& values() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetWindow : public CommandRecordOf<ActionDataSetWindow, 76> {
public:
    int32_t operation() const { return integer(0); }
    const TokenList& values() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// Operation 0 with a value preloads the cursor record that value 1 names.
class ActionDataSetCursor : public CommandRecordOf<ActionDataSetCursor, 57> {
public:
    int32_t operation() const { return integer(0); }
    // For operation 0 the cursor name is at(0). An empty list must be told apart from a list with
    // one entry, since the preload applies when a value is present.
    const TokenList& values() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetAudio : public CommandRecordOf<ActionDataSetAudio, 75> {
public:
    int32_t operation() const { return integer(0); }
    const TokenList& values() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetSound : public CommandRecordOf<ActionDataSetSound, 136> {
public:
    const char* soundHandle() const { return text(0); }
    // The operation is the last argument: unlike the other setting records here, this one has no
    // value list.
    int32_t operation() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetCamera : public CommandRecordOf<ActionDataSetCamera, 11> {
public:
    int32_t operation() const { return integer(0); }
    const TokenList& values() const { return tokens(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLoadingData : public CommandRecordOf<ActionDataLoadingData, 93> {
public:
    // Two separate event names, progress first and done second. Both are text, so the order is the
    // one thing that tells them apart.
    const char* progressEvent() const { return text(0); }
    const char* doneEvent() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGetLoadingData : public CommandRecordOf<ActionDataGetLoadingData, 105> {
public:
    const char* target() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

// Holds one use of its sound from reading to deletion.
class ActionDataPlaySound : public CommandRecordOf<ActionDataPlaySound, 51> {
public:
    int32_t soundIndex() const { return integer(0); }
    // Any non-zero byte means looping. The music record has no such flag and no handle variable,
    // so its index stands alone.
    bool loop() const { return byte(1) != 0; }
    const char* handleVariable() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

// Holds one use of its sound from reading to deletion (none for a negative index).
class ActionDataPlayMusic : public CommandRecordOf<ActionDataPlayMusic, 88> {
public:
    // The sign carries meaning: 0 is a valid index and plays a sound, while -1 stops the music. A
    // check for "no sound" must therefore test for less than zero.
    int32_t soundIndex() const { return integer(0); }          // negative: stop the music

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataInput : public CommandRecordOf<ActionDataInput, 91> {
public:
    const char* binding() const { return text(0); }
    const char* groupName() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataAnyKeyDown : public CommandRecordOf<ActionDataAnyKeyDown, 72> {
public:
    // At position 0, since there is no binding to come before it; the record for a single binding
    // has its group name at position 1.
    const char* groupName() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

// Exposes no arguments: the action depends on nothing that this class names.
class ActionDataMouseMoveArea : public CommandRecordOf<ActionDataMouseMoveArea, 40> {
protected:
    Action* makeAction(Script* other) const override;
};

// Carries a binding without a group name, unlike the general input record.
class ActionDataLevelInput : public CommandRecordOf<ActionDataLevelInput, 92> {
public:
    const char* binding() const { return text(0); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataLayerSort : public CommandRecordOf<ActionDataLayerSort, 133> {
public:
    const char* layerName() const { return text(0); }
    // A test against zero, not a two-value enum: 1 and -1 both give descending order.
    int32_t order() const { return integer(1); }               // 0 ascending, else descending

protected:
    Action* makeAction(Script* other) const override;
};
