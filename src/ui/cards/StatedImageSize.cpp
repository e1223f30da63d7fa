/*
 * Reads an image's stated width and height from the first line of a clip's text, such as "Image ·
 * 1920 × 1080". The prefix is removed, the line is split at "×", and pieces that are whole numbers
 * are kept; a size comes back only when exactly two are found.
 */
#include "ui/cards/StatedImageSize.h"

#include "present/ClipDisplay.h"
#include "present/TextHelpers.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// A whole decimal number: an optional sign, then digits only.
std::optional<int> wholeNumber(const QString &piece)
{
    const QString trimmed = trimSpacesAndTabs(piece);
    // A single leading sign is allowed; a piece that is just "+" or "-", or is empty, gives no
    // number.
    const qsizetype start = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? 1 : 0;
    if (trimmed.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // toInt() also fails on values too large for an int, which then give no number.
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<QSize> StatedImageSize::of(const QString &text)
{
    const QString first = ClipDisplay::firstLine(text).remove(u"Image · "_s);
    QList<int> numbers;
    // "Image · 1920 × 1080" leaves "1920 " and " 1080", which trim to 1920 and 1080; a piece that
    // is not a number is skipped, not counted.
    for (const QString &piece : first.split(u'×', Qt::SkipEmptyParts)) {
        if (const std::optional<int> number = wholeNumber(piece))
            numbers.append(*number);
    }
    // One number, or three, gives no size.
    if (numbers.size() != 2)
        return std::nullopt;
    return QSize(numbers[0], numbers[1]);
}
