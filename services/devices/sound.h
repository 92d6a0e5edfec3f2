// A playable sound: a wave with its playing parameters.
#pragma once
#include "services/core/data_base.h"

class Sound : public DataBase {
public:
    ~Sound() override;
    void load();
};
