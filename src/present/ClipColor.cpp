#include "present/ClipColor.h"

#include "base/TextTrim.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 2^63: the first value a signed 64-bit integer cannot hold.
constexpr double int64Bound = 9223372036854775808.0;

bool fitsInt64(double component)
{
    const double scaled = component * 255;
    return std::isfinite(scaled) && scaled < int64Bound && scaled > -int64Bound;
}

// Component times 255, truncated toward zero. Values outside the 64-bit range (which
// parse() never makes) saturate instead of overflowing.
qint64 scaled(double component)
{
    const double value = std::trunc(component * 255);
    if (std::isnan(value))
        return 0;
    if (value >= int64Bound)
        return std::numeric_limits<qint64>::max();
    if (value <= -int64Bound)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

bool isHexDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

std::optional<ClipColor> parseHex(QString digits)
{
    if (digits.size() == 3) {
        QString doubled;
        for (const QChar digit : digits)
            doubled += QString(2, digit);
        digits = doubled;
    }
    if ((digits.size() != 6 && digits.size() != 8) || !isHexDigits(digits))
        return std::nullopt;
    const quint64 value = digits.toULongLong(nullptr, 16);
    const auto byte = [value](int shift) { return double((value >> shift) & 0xFF) / 255; };
    if (digits.size() == 8)
        return ClipColor{byte(24), byte(16), byte(8), byte(0)};
    return ClipColor{byte(16), byte(8), byte(0), 1};
}

// A piece of digits with at most one full stop, and at least one digit. A number too
// large for a double reads as infinity, so that the colour is refused rather than its
// later numbers moving up a place; one too small reads as zero.
std::optional<double> decimal(const QString &piece)
{
    if (piece.count(u'.') > 1 || piece == u".")
        return std::nullopt;
    return piece.toDouble();
}

std::optional<ClipColor> parseRgb(const QString &text)
{
    QList<double> numbers;
    QString piece;
    const auto takePiece = [&] {
        if (!piece.isEmpty()) {
            if (const auto number = decimal(piece))
                numbers.append(*number);
        }
        piece.clear();
    };
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            piece += c;
        else
            takePiece();
    }
    takePiece();
    if (numbers.size() < 3)
        return std::nullopt;
    const ClipColor color{numbers[0] / 255, numbers[1] / 255, numbers[2] / 255,
                          numbers.size() == 3 ? 1.0 : std::min(numbers[3], 1.0)};
    if (!fitsInt64(color.red) || !fitsInt64(color.green) || !fitsInt64(color.blue))
        return std::nullopt;
    return color;
}

QString twoHexDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<ClipColor> ClipColor::parse(const QString &text)
{
    const QString literal = trimWhitespaceAndNewlines(text).toLower();
    if (literal.startsWith(u'#'))
        return parseHex(literal.mid(1));
    if (literal.startsWith(u"rgb"))
        return parseRgb(literal);
    return std::nullopt;
}

QString ClipColor::hex() const
{
    return u'#' + twoHexDigits(scaled(red)) + twoHexDigits(scaled(green)) +
           twoHexDigits(scaled(blue));
}

QString ClipColor::rgb() const
{
    return QStringLiteral("rgb(%1 %2 %3)").arg(scaled(red)).arg(scaled(green)).arg(scaled(blue));
}
