// A sound record: the wave variants one of which each play picks at random.
#pragma once
#include <cstdint>
#include <vector>

#include "services/core/data_base.h"

class Wave;

class Sound : public DataBase {
public:
    Sound() = default;
    explicit Sound(int32_t recordOffset) { bodyOffset = recordOffset; }
    ~Sound() override;

    // Reads the variants (each a counted use of its wave) once.
    void load();
    // Gives the wave uses back; the next getter call loads again.
    void unload();

    int32_t waveCount = 0;
    std::vector<Wave*> waves;  // records of the content manager, not owned

private:
    void read(FileStream& stream) override;
};
