#pragma once

#include <QString>

#include <optional>

// Finds postal addresses in free text.
class AddressDetector
{
public:
    virtual ~AddressDetector() = default;

    // The first postal address in the text, as the part of the text it occupies.
    virtual std::optional<QString> firstAddress(const QString &text) const = 0;
};
