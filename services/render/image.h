// A texture with its frame table.
#pragma once
#include "services/core/data_base.h"

class Image : public DataBase {
public:
    ~Image() override;

    // Set by the graphics-pack (or localized-image) index.
    bool inPack = false;
    int32_t packOffset = 0;

    // Reads the record body (the content manager has positioned nothing: the image
    // opens the main content file at bodyOffset itself).
    void loadRecord();
    // Decodes the pixels into a texture (loading passes).
    void loadPixels();
    // Frees the pixels and texture; the record stays.
    void unload();
};
