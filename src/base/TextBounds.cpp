#include "base/TextBounds.h"

#include <QTextBoundaryFinder>

namespace TextBounds {

namespace {

// Line breaking looks at most a few characters ahead; this is ample.
constexpr qsizetype lookahead = 64;

// The last boundary of the kind at or before the limit. The finder reads only the reach,
// as it would otherwise analyse the whole text when it is made.
qsizetype cutBefore(QTextBoundaryFinder::BoundaryType type, QStringView text)
{
    const QStringView read = reach(text);
    QTextBoundaryFinder finder(type, read.data(), read.size());
    finder.setPosition(int(limit));
    return finder.isAtBoundary() ? limit : finder.toPreviousBoundary();
}

} // namespace

QStringView reach(QStringView text)
{
    return text.first(std::min(text.size(), limit + lookahead));
}

QString bounded(QStringView text)
{
    if (text.size() <= limit)
        return text.toString();
    qsizetype cut = cutBefore(QTextBoundaryFinder::Line, text);
    if (cut <= 0)
        cut = cutBefore(QTextBoundaryFinder::Grapheme, text);
    QString shown;
    shown.reserve(cut + 1);
    shown.append(text.first(cut));
    shown.append(u'…');
    return shown;
}

QString bounded(const QString &text)
{
    return text.size() <= limit ? text : bounded(QStringView(text));
}

} // namespace TextBounds
