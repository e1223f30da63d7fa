#pragma once

#include "api/LookupRecords.h"
#include "clips/Clip.h"

#include <QString>
#include <QUrl>

#include <optional>

// What the article reader decides from a clip and its article, without drawing anything.
namespace ReaderRules {

// Hosts that turn the server's page fetches away; their subdomains too.
inline const QStringList serverShyHosts{QStringLiteral("reddit.com"), QStringLiteral("redd.it")};

// The reader marks a clip read once scrolling passes this share of the page.
inline constexpr double readShare = 0.92;

// The largest share of an article that is set, in UTF-8 bytes.
inline constexpr qsizetype markdownLimit = 2 * 1024 * 1024;

// The clip's text read as an address; absent when it does not parse.
std::optional<QUrl> urlOf(const Clip &clip);

// The address "Open in Browser" and the links may go to: a web address of a clip that is
// not secret.
std::optional<QUrl> browserUrl(const Clip &clip);

// Whether the address is on a listed host or one of its subdomains, in any case.
bool turnsServersAway(const std::optional<QUrl> &url);

// How far the page is read: the scroll value over its maximum, 1 when nothing scrolls.
double progress(int value, int maximum);

// "site · byline · 7 min read", each part only when it is known. A secret shows none.
QString metaLine(const Clip &clip, const std::optional<Article> &article);

// The article's title when it has one, else the clip's, else the bare address. A secret
// shows its neutral title.
QString title(const Clip &clip, const std::optional<Article> &article);

// The title the article's text may repeat at its top.
std::optional<QString> dropTitle(const Clip &clip, const Article &article);

// The Markdown cut to the limit at its last line break before it, unless that break would drop
// more than half the limit: then, as in a text without a line break before the limit, after
// its last whole character, so that a page of one long line or a code block across the limit
// still shows its start.
QString bounded(const QString &markdown, qsizetype limit = markdownLimit);

} // namespace ReaderRules
