// A particle effect's content record (loop flag, duration, emitters): loaded on first use; its users count it through the content manager's changeParticleRef.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class FileStream;

class ParticleData : public DataBase {
public:
    explicit ParticleData(int32_t bodyOffset = 0);
    ~ParticleData() override;
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Frees what the body made; the record stays and loads again on its next use.
    void unload();

private:
    void read(FileStream& stream);
};
