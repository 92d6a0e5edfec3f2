// A wave record: AAC data (an entry of the sound pack or a loose file)
// decoded once to 16-bit PCM and kept until the content manager unloads it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/core/data_base.h"

class FileStream;

// The PCM layout after decoding (tag 1 = PCM).
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

class Wave : public DataBase {
public:
    Wave() = default;
    explicit Wave(int32_t recordOffset) { bodyOffset = recordOffset; }
    ~Wave() override;

    int32_t pcmBytes = 0;
    std::vector<uint8_t> pcm;
    WaveFormat format{};
    std::string path;  // narrow content path; read with the record

    // Set by the sound-pack index.
    bool inPack = false;
    int32_t packOffset = 0;

    bool decoded = false;

    // The record (path) when unread, then the PCM when not decoded.
    void load();
    // Reads the path from the record body.
    void loadRecord();
    // Decodes from the pack entry or the loose file.
    void decode();
    void decodeFromPack();
    void decodeFromFile();
    void decodeAac(FileStream& stream, int32_t length);
    // Forgets the path (record unread) and frees the PCM.
    void unload();

private:
    void read(FileStream& stream) override;
};
