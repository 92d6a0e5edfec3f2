// The texts the content manager reads (group names, packed entry names,
// localized strings), kept in large blocks that live as long as the manager:
// tens of thousands of them cost no allocation and free each.
#pragma once
#include <cstddef>
#include <cstdint>

class FileStream;

class DataTexts {
public:
    DataTexts() = default;
    ~DataTexts() { clear(); }
    DataTexts(const DataTexts&) = delete;
    DataTexts& operator=(const DataTexts&) = delete;

    // A varint string from the stream, terminated.
    char* readString(FileStream& stream);
    // A wide string from the stream (a negative count reads as empty), terminated.
    char16_t* readWString(FileStream& stream);
    // A copy of text.
    char16_t* copy(const char16_t* text);
    // Frees every text at once.
    void clear();

private:
    void* allocate(size_t bytes);

    struct Block {
        Block* next;
    };
    Block* blocks_ = nullptr;
    unsigned char* free_ = nullptr;  // the unused end of the newest shared block
    size_t left_ = 0;
};
