// A bitmap font drawn from an Image, one frame per UTF-16 unit.
#pragma once
#include "services/core/data_base.h"

class Image;

class Font : public DataBase {
public:
    ~Font() override;
    // Reads the body on first use; loads the pixels of its image.
    void load();
    void unload();

    Image* image = nullptr;  // counted use of its image while loaded
};
