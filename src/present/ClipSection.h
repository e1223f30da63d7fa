#pragma once

#include "present/ClipItem.h"

#include <QList>
#include <QString>

#include <optional>

// A titled section of a clip list: "Best first", "Pinned", or one day bucket.
struct ClipSection
{
    // "value", "pinned", "today", "yesterday", "week" or "m-<year>-<month>".
    QString id;
    QString title;
    // Drawn before the title: "star.fill" for "Best first", "pin.fill" for "Pinned".
    std::optional<QString> symbol;
    QList<ClipItem> items;

    friend bool operator==(const ClipSection &, const ClipSection &) = default;
};
