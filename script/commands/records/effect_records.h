// Records of the particle and sound-object commands.
#pragma once
#include "script/commands/command_record.h"

// Holds one use of its particle effect from reading to deletion.
class ActionDataShowParticle : public CommandRecordOf<ActionDataShowParticle, 23> {
public:
    const char* anchor() const { return text(0); }
    int32_t particleIndex() const { return integer(1); }
    int32_t insertMode() const { return integer(2); }
    float offsetX() const { return real(3); }
    float offsetY() const { return real(4); }
    bool attach() const { return byte(5) != 0; }
    const char* idVariable() const { return text(6); }

protected:
    Action* makeAction(Script* other) const override;
};

// Holds one use of its particle effect from reading to deletion.
class ActionDataShowParticleLayer : public CommandRecordOf<ActionDataShowParticleLayer, 49> {
public:
    const char* anchor() const { return text(0); }
    int32_t particleIndex() const { return integer(1); }
    const char* layerName() const { return text(2); }
    float offsetX() const { return real(3); }
    float offsetY() const { return real(4); }
    const char* idVariable() const { return text(5); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetParticle : public CommandRecordOf<ActionDataSetParticle, 94> {
public:
    const char* particle() const { return text(0); }
    int32_t operation() const { return integer(1); }
    const TokenList& values() const { return tokens(2); }      // value 1 is at(0)

protected:
    Action* makeAction(Script* other) const override;
};

// Holds one use of its sound from reading to deletion.
class ActionDataPlaySoundObject : public CommandRecordOf<ActionDataPlaySoundObject, 62> {
public:
    const char* object() const { return text(0); }
    int32_t soundIndex() const { return integer(1); }
    bool loop() const { return byte(2) != 0; }
    const char* idVariable() const { return text(3); }

protected:
    Action* makeAction(Script* other) const override;
};

class ActionDataSetSoundObject : public CommandRecordOf<ActionDataSetSoundObject, 87> {
public:
    const char* soundHandle() const { return text(0); }
    int32_t operation() const { return integer(1); }

protected:
    Action* makeAction(Script* other) const override;
};
