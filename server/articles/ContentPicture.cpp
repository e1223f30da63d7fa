/*
 * Judges an <img> start tag on its attributes alone. addressOf turns the tag down when it has no
 * src or shows any sign of decoration, then resolves src against the page and keeps only a valid
 * https address with a host. altOf cleans the alt text for a Markdown picture line.
 */
#include "server/articles/ContentPicture.h"

#include <QRegularExpression>

namespace ContentPicture {

namespace {

// A size given in pixels: "1", "1px", " 48 ". A percentage or anything else says nothing.
std::optional<double> pixels(QStringView text)
{
    static const QRegularExpression size(QStringLiteral(R"(^\s*(\d+(?:\.\d+)?)\s*(?:px)?\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only a bare number with an optional px passes: "48px" gives 48, while "50%" or "auto" gives
    // nothing and so never counts as small.
    const QRegularExpressionMatch match = size.match(text.toString());
    return match.hasMatch() ? std::optional(match.capturedView(1).toDouble()) : std::nullopt;
}

bool isSmall(const std::optional<QString> &size)
{
    const std::optional<double> given = size ? pixels(*size) : std::nullopt;
    // A missing or unreadable size is not small; "63" is small and "64" is not.
    return given && *given < smallest;
}

// An inline style that hides the picture or draws it smaller than a content picture.
bool styleHidesOrShrinks(const QString &style)
{
    // Declarations without a colon, such as the empty one after a trailing semicolon, are skipped.
    for (const QString &declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.first(colon).trimmed().toLower();
        const QString value = declaration.sliced(colon + 1).trimmed().toLower();
        if ((property == u"display" && value == u"none") ||
            (property == u"visibility" && value == u"hidden") ||
            ((property == u"width" || property == u"height") && isSmall(value)))
            return true;
    }
    return false;
}

bool namesDecoration(const std::optional<QString> &names)
{
    if (!names)
        return false;
    // Matched as a substring anywhere, so a class of "site-logo-wrap" counts as decoration.
    for (const char16_t *word : {u"icon", u"emoji", u"smiley", u"avatar", u"logo"}) {
        if (names->contains(QStringView(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isDecoration(const HtmlStartTag &tag)
{
    return isSmall(tag.attribute("width")) || isSmall(tag.attribute("height")) ||
           tag.attribute("hidden") ||
           styleHidesOrShrinks(tag.attribute("style").value_or(QString())) ||
           namesDecoration(tag.attribute("class")) || namesDecoration(tag.attribute("id"));
}

} // namespace

std::optional<QUrl> addressOf(const HtmlStartTag &tag, const QUrl &base)
{
    const QString source = tag.attribute("src").value_or(QString()).trimmed();
    if (source.isEmpty() || isDecoration(tag))
        return std::nullopt;
    // A relative src takes its scheme and host from the page, so "img/a.png" on an https page
    // stays https, while data: and http addresses fail the check below.
    const QUrl address = base.resolved(QUrl(source));
    if (address.scheme() != u"https" || address.host().isEmpty() || !address.isValid() ||
        address.path().endsWith(u".ico", Qt::CaseInsensitive))
        return std::nullopt;
    return address;
}

QString altOf(const HtmlStartTag &tag)
{
    QString alt = tag.attribute("alt").value_or(QString()).simplified();
    alt.removeIf([](QChar character) {
        return character == u'[' || character == u']' || character == u'(' || character == u')' ||
               character == u'\\';
    });
    // Simplified again because removing characters can leave doubled or edge spaces: "see ( map )"
    // becomes "see map".
    return alt.simplified();
}

} // namespace ContentPicture
