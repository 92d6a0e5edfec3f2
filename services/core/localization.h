// One localized text of the content manager's strings table.
#pragma once

class Localization {
public:
    // Takes over text (new[]).
    explicit Localization(char16_t* text) : text(text) {}
    virtual ~Localization() { delete[] text; }
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    char16_t* text;
};
