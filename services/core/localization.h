// One localized text of the content manager's strings table.
#pragma once

class Localization {
public:
    // The text stays the content manager's (its text store).
    explicit Localization(const char16_t* text) : text(text) {}
    virtual ~Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    const char16_t* text;
};
