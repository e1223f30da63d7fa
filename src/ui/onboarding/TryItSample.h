#pragma once

#include "clips/Clip.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

class Clipboard;

// The welcome's try-it card without widgets: a sample link to copy, and the clip that copy
// became, found among the newest clips each time they change. Its three faces follow the
// library: nothing copied yet, sorting, and filed on a shelf.
class TryItSample
{
    Q_DECLARE_TR_FUNCTIONS(TryItSample)

public:
    enum class Face { Offer, Sorting, Filed };

    static inline const QString link = QStringLiteral("https://en.wikipedia.org/wiki/Index_card");

    // The first clip whose text, trimmed of white space and line breaks, is the link.
    static std::optional<Clip> find(const QList<Clip> &recent);
    static Face face(const std::optional<Clip> &sample);
    static QString statusLine(const std::optional<Clip> &sample);

    // Puts the link on the clipboard as plain text alone, as any other program would, so
    // that capture takes it like a copy of the user's.
    static void copyLink(Clipboard &clipboard);
};
