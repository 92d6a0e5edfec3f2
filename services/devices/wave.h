// AAC sound data, decoded to PCM on first play or in a loading pass.
#pragma once
#include "services/core/data_base.h"

class Wave : public DataBase {
public:
    ~Wave() override;

    // Set by the sound-pack index.
    bool inPack = false;
    int32_t packOffset = 0;

    void loadRecord();
    void decode();
    void unload();
};
