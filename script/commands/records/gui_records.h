// Records of the GUI commands: properties, animations, events, pointer,
// particles and logos.
#pragma once
#include "script/commands/command_record.h"

// Describes the commands that act on GUI widgets, GUI particles and logo sequences. Property
// records combine a target, a property number and either values to write or a variable to fill.
// Animation records share a widget at position 0, but their later arguments differ, so units and
// indices have to be checked one record at a time. Event records carry the event name and its
// arguments in a single token list. As elsewhere, makeAction creates the runtime action from these
// read-only arguments.
class ActionDataGuiSet : public CommandRecordOf<ActionDataGuiSet, 45> {
public:
    const char* widget() const { return text(0); }
    int32_t property() const { return integer(1); }
    // The property number decides how many entries matter and how they are read. Value 1 is at(0),
    // so value 3 is at(2).
    const TokenList& values() const { return tokens(2); }      // value 1 is at(0)

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiGet : public CommandRecordOf<ActionDataGuiGet, 28> {
public:
    const char* widget() const { return text(0); }
    int32_t property() const { return integer(1); }
    // A single text where the setter has a list: it names where the result goes and is not the
    // result itself.
    const char* destination() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiMove : public CommandRecordOf<ActionDataGuiMove, 85> {
public:
    const char* widget() const { return text(0); }
    // Any non-zero byte counts as true. The flicker record below has no wait flag, which moves its
    // duration to position 1.
    bool wait() const { return byte(1) != 0; }
    float duration() const { return real(2); }                 // seconds
    int32_t mode() const { return integer(3); }
    // The coordinates are text although the duration is a number, so they need converting before
    // any arithmetic.
    const char* x() const { return text(4); }
    const char* y() const { return text(5); }
    const char* endEvent() const { return text(6); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiScale : public CommandRecordOf<ActionDataGuiScale, 34> {
public:
    const char* widget() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    float duration() const { return real(2); }                 // seconds
    // Follows the duration directly, as there is no mode argument here; in the move record
    // position 3 is the mode.
    float scaleX() const { return real(3); }
    float scaleY() const { return real(4); }
    const char* endEvent() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiRotate : public CommandRecordOf<ActionDataGuiRotate, 35> {
public:
    const char* widget() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    // Milliseconds as text, while the move, scale and fade records hold seconds as floats. Half a
    // second is 500 here and 0.5 there. Because it is resolved at the first run, the record alone
    // cannot tell how long the rotation lasts.
    const char* duration() const { return text(2); }           // milliseconds, resolved at the first run
    const char* angle() const { return text(3); }              // degrees, resolved at the first run
    int32_t easing() const { return integer(4); }
    const char* endEvent() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiFade : public CommandRecordOf<ActionDataGuiFade, 99> {
public:
    const char* widget() const { return text(0); }
    bool wait() const { return byte(1) != 0; }
    float duration() const { return real(2); }                 // seconds
    // One alpha value only: the record states no starting alpha, unlike the object fade, which
    // stores both ends.
    float alpha() const { return real(3); }
    const char* endEvent() const { return text(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiFlicker : public CommandRecordOf<ActionDataGuiFlicker, 100> {
public:
    const char* widget() const { return text(0); }
    float duration() const { return real(1); }                 // seconds
    // Same unit as the duration, so the two can be compared directly: a duration of 2 with a
    // period of 0.5 spans four periods.
    float period() const { return real(2); }                   // seconds
    float alphaA() const { return real(3); }
    float alphaB() const { return real(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiExecute : public CommandRecordOf<ActionDataGuiExecute, 86> {
public:
    const char* target() const { return text(0); }
    // Text 1 the event name, texts 2 to n the call arguments.
    const TokenList& texts() const { return tokens(1); }
    // Taken from at(0), which leaves call argument 1 at at(1). Callers must allow for null when
    // the list is empty.
    const char* eventName() const { return texts().first(); }  // null for an empty list

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiExecuteSwitch : public CommandRecordOf<ActionDataGuiExecuteSwitch, 117> {
public:
    const char* target() const { return text(0); }
    const TokenList& texts() const { return tokens(1); }
    const char* eventName() const { return texts().first(); }
    // Comes after the whole token list, at position 2. However many arguments the list holds, it
    // counts as one position, so this index does not move.
    const char* switchValue() const { return text(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiMouseDown : public CommandRecordOf<ActionDataGuiMouseDown, 29> {
public:
    const char* binding() const { return text(0); }
    const char* eventName() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiPressInput : public CommandRecordOf<ActionDataGuiPressInput, 127> {
public:
    // The mode precedes the binding, the reverse of the usual name-first order in this group of
    // records.
    int32_t mode() const { return integer(0); }
    const char* binding() const { return text(1); }

protected:
    Action* makeAction(Script* other) const override;
};

// Holds one use of its particle effect from reading to deletion.
class ActionDataGuiShowParticle : public CommandRecordOf<ActionDataGuiShowParticle, 24> {
public:
    const char* panel() const { return text(0); }
    int32_t particleIndex() const { return integer(1); }
    // Text coordinates, as in the widget move; the particle commands for scene objects use float
    // offsets instead.
    const char* x() const { return text(2); }
    const char* y() const { return text(3); }
    const char* idVariable() const { return text(4); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiSetParticle : public CommandRecordOf<ActionDataGuiSetParticle, 71> {
public:
    const char* particleId() const { return text(0); }
    // Interpreted together with the values at position 2, in the same layout as the widget setter.
    int32_t property() const { return integer(1); }
    const TokenList& values() const { return tokens(2); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataGuiLogos : public CommandRecordOf<ActionDataGuiLogos, 63> {
public:
    // Fade and hold are separate times in seconds: with 0.5 and 2, the hold is four times as long
    // as one fade.
    float fadeTime() const { return real(0); }                 // seconds
    float holdTime() const { return real(1); }                 // seconds
    const char* folder() const { return text(2); }
    // Folder and prefix are stored apart, so neither one is a complete file path.
    const char* filePrefix() const { return text(3); }
    bool reverse() const { return byte(4) != 0; }
    const char* endEvent() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};
