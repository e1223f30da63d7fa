#pragma once

#include "ui/kit/Theme.h"

#include <QFont>

// A font as a face record names it: plain data, so records are made and compared without a
// running application; font() makes the QFont when the record is laid out.
struct CardFont
{
    qreal size = 13;
    QFont::Weight weight = QFont::Normal;
    Theme::Design design = Theme::Design::Default;
    bool italic = false;
    // Extra space after each character, in points.
    qreal tracking = 0;

    static CardFont cardTitle() { return {13.5, QFont::DemiBold}; }
    static CardFont cardBody() { return {13.5}; }
    static CardFont meta() { return {13}; }
    static CardFont readTitle() { return {21, QFont::DemiBold, Theme::Design::Serif}; }

    QFont font() const;

    friend bool operator==(const CardFont &, const CardFont &) = default;
    friend size_t qHash(const CardFont &font, size_t seed);

private:
    QFont resolve() const;
};
