// Small lookups shared by the GUI commands.
#pragma once

class Gui;
class Image;
class Script;

// The screen that owns self (a screen owns itself); none when self is no
// screen or widget.
Gui* ownerScreenOf(Script* self);

// A picture loaded from the file at path; the content manager lists it with
// its external images.
Image* loadPictureFile(const char* path);
// Deletes a picture loaded from a file once no use of it is counted, taking
// it out of the content manager's external images; a content table's image
// stays.
void deletePictureIfUnused(Image* picture);
