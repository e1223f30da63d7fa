/*
 * Builds the text of a clip's row: a title, a detail line, a source name and a meta line. The
 * constructor fills the fields in a fixed order. describeSource runs first; a sensitive clip then
 * gets only describeSecret, and every other clip goes through describeByKind, which hands off to a
 * helper per kind. Last, an ephemeral clip drops its detail. sorting and heldUntilSignIn are set
 * before any of this, and the helpers check sorting to show a skeleton detail in place of one
 * derived from the text. meta() and stays() read the finished fields later. The static helpers
 * work on text alone and look only at the start of a long clip.
 */
#include "present/ClipDisplay.h"

#include "base/BoundedPattern.h"
#include "base/TextTrim.h"
#include "base/WrittenHost.h"
#include "present/ClipColor.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "present/TextHelpers.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Joins both the meta items and the Markdown detail lines.
const QString separator = QStringLiteral(" · ");

// A title of only spaces and tabs counts as none, so each kind falls back to its own naming.
std::optional<QString> usableTitle(const Clip &clip)
{
    if (clip.title && !trimSpacesAndTabs(*clip.title).isEmpty())
        return clip.title;
    return std::nullopt;
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

QString withoutTrailingSlashes(const QString &path)
{
    qsizetype end = path.size();
    // Stops at one character so that "/" stays root and "//" becomes "/", while "a//" becomes "a".
    while (end > 1 && path[end - 1] == u'/')
        --end;
    return path.left(end);
}

QString lastPathComponent(const QString &path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    // Root has no last component, so "/" is its own name; "/usr/lib/" gives "lib", and a path with
    // no slash comes back whole.
    if (trimmed == u"/")
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// "/usr/lib/x" gives "/usr/lib", "/x" gives "/", "x" gives nothing, and "/usr//x" gives "/usr"
// once the slashes before the cut are trimmed.
QString folderOf(const QString &path)
{
    const QString trimmed = withoutTrailingSlashes(path);
    if (trimmed == u"/")
        return trimmed;
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return withoutTrailingSlashes(trimmed.left(slash));
}

QString withTilde(const QString &path, const QString &homeFolder)
{
    const QString home = withoutTrailingSlashes(homeFolder);
    // A home of "/" or none is never abbreviated.
    if (home.isEmpty() || home == u"/")
        return path;
    if (path == home)
        return QStringLiteral("~");
    // Home plus a slash must match, so "/home/users/x" is not shortened under a home of
    // "/home/user".
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString withoutPrefix(const QString &text, QStringView prefix)
{
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // Negative when to is earlier than from.
    return double(from.msecsTo(to)) / 1000;
}

} // namespace

// sorting and heldUntilSignIn exclude each other, and both are false for a secret or a clip whose
// AI state is not pending.
ClipDisplay::ClipDisplay(const Clip &clip, const QDateTime &now, const DisplayContext &context)
    : clip(clip)
    , sorting(clip.aiState == AIState::Pending && !clip.sensitive && !context.libraryHeld())
    , heldUntilSignIn(clip.aiState == AIState::Pending && !clip.sensitive && context.libraryHeld())
    , now(now)
    , calendar(context.calendar)
{
    describeSource(context);
    // A secret skips describeByKind, so its text never reaches the title or the detail, and the
    // ephemeral rule below does not touch its countdown.
    if (clip.sensitive) {
        describeSecret(context);
        return;
    }
    describeByKind(context);
    // An ephemeral clip keeps only its title; a colour keeps its converted values.
    if (clip.tier == Tier::Ephemeral && clip.kind != ClipKind::Color)
        detail = Detail::none();
}

void ClipDisplay::describeSource(const DisplayContext &context)
{
    // A secret is named only by the application it was copied from, never by its address
    // or by what the server said about it.
    if (clip.origin == ClipOrigin::Agent && !clip.sensitive) {
        // An agent clip is named by its client, or by a generic name when none is recorded.
        source = clip.agentClient.value_or(tr("Agent"));
        return;
    }
    if (clip.kind == ClipKind::Url && !clip.sensitive) {
        // The stored site comes before the host parsed from the text; when both are missing, the
        // source application's name is used instead.
        source = clip.site ? clip.site : host(clip.text);
        if (source)
            return;
    }
    source = context.sourceNames.of(clip.sourceApp);
    // With no name, or no identifier to point to, there is no bundle to show.
    if (!source || !clip.sourceApp)
        return;
    const QString &identifier = *clip.sourceApp;
    const bool looksLikeApplication = identifier.contains(u'.') &&
                                      !identifier.startsWith(u"ios.") &&
                                      !identifier.startsWith(u"extension.");
    // Desktop-file identifiers often have no dot ("gimp"); an installed one has an icon.
    if (looksLikeApplication || context.sourceNames.isInstalledApplication(identifier))
        sourceBundle = identifier;
}

void ClipDisplay::describeSecret(const DisplayContext &context)
{
    title = secretTitle(*clip.sensitive, context.sourceNames.of(clip.sourceApp));
    titleIsRaw = false;
    // Counts down the hour from creation: 1,500 s elapsed leaves 2,100 s, which is 35 min; 3,550 s
    // leaves 50 s, which is 1 min and reads "Gone in a minute"; past the hour, 0 reads the same.
    const double left = std::max(0.0, 3600 - secondsBetween(clip.createdAt, now));
    const auto minutes = qint64(std::ceil(left / 60));
    detail = minutes > 1 ? Detail::ofSecret(tr("Gone in %1 min").arg(minutes))
                         : Detail::ofSecret(tr("Gone in a minute"));
}

void ClipDisplay::describeByKind(const DisplayContext &context)
{
    // Worked out once for every kind; a Markdown line is stripped of its marks first.
    QString first = firstLine(clip.text);
    if (clip.kind == ClipKind::Markdown)
        first = plain(first);
    const std::optional<QString> usable = usableTitle(clip);

    switch (clip.kind) {
    case ClipKind::Color: {
        title = usable.value_or(tr("Colour"));
        titleIsRaw = !usable;
        const std::optional<ClipColor> color = ClipColor::parse(clip.text);
        // "#ff0000" shows as "#FF0000  rgb(255 0 0)"; a text that does not parse shows its first
        // line.
        detail = Detail::ofText(color ? color->hex() + QStringLiteral("  ") + color->rgb() : first);
        return;
    }
    case ClipKind::Json:
    case ClipKind::Command:
    case ClipKind::Code:
        // A titled clip shows its first meaningful line as code; an untitled one uses its first
        // line as the title and a count as the detail.
        if (usable) {
            title = *usable;
            detail = Detail::ofCode(firstMeaningfulLine(clip.text));
        } else {
            title = first;
            titleIsRaw = true;
            describeCode();
        }
        return;
    case ClipKind::Image:
        describeImage(usable);
        return;
    case ClipKind::File:
        describeFile(context);
        return;
    case ClipKind::Url:
    case ClipKind::Email:
    case ClipKind::Phone:
    case ClipKind::Number:
    case ClipKind::Markdown:
    case ClipKind::Text:
        describeText(usable, first);
        return;
    }
}

void ClipDisplay::describeCode()
{
    if (sorting) {
        detail = Detail::skeleton();
        return;
    }
    // Every line feed starts one more line; a carriage return before it changes nothing.
    const qsizetype lines = clip.textCounts().lines;
    // Example: "a\nb" shows "2 lines", while a single line shows Command or Code by kind.
    if (lines >= 2)
        detail = Detail::ofText(tr("%1 lines").arg(lines));
    else if (clip.kind == ClipKind::Command)
        detail = Detail::ofText(tr("Command"));
    else
        detail = Detail::ofText(tr("Code"));
}

void ClipDisplay::describeImage(const std::optional<QString> &usableTitle)
{
    title = usableTitle.value_or(tr("Image"));
    titleIsRaw = !usableTitle;
    // A summary wins even while the clip is still sorting.
    if (hasText(clip.summary)) {
        detail = Detail::ofText(*clip.summary);
        return;
    }
    if (sorting) {
        detail = Detail::skeleton();
        return;
    }
    // Intake writes an image's text as "Image · 1200×800".
    const QString size = firstLine(clip.text)
                             .remove(QStringLiteral("Image · "))
                             .remove(QStringLiteral("Image"))
                             .replace(QStringLiteral("×"), QStringLiteral(" × "));
    // "Image · 1200×800" becomes "1200 × 800"; a text of only "Image" leaves nothing, so no detail
    // is shown.
    detail = size.isEmpty() ? Detail::none() : Detail::ofText(size);
}

void ClipDisplay::describeFile(const DisplayContext &context)
{
    // Counted over the whole text: a list carries only the first paths of a long one.
    const QStringList paths = splitLines(clip.text, Qt::SkipEmptyParts);
    // Three filled lines starting with "/tmp/a.txt" give the title "a.txt + 2 more".
    const qsizetype count = clip.textCounts().filledLines;
    if (paths.isEmpty())
        title = tr("File");
    else if (count == 1)
        title = lastPathComponent(paths.first());
    else
        title = tr("%1 + %2 more").arg(lastPathComponent(paths.first())).arg(count - 1);
    titleIsRaw = false;
    // With home "/home/u", the first path "/home/u/docs/a.txt" gives the detail "~/docs".
    detail = Detail::ofText(
        paths.isEmpty() ? QString() : withTilde(folderOf(paths.first()), context.homeFolder));
}

void ClipDisplay::describeText(const std::optional<QString> &usableTitle, const QString &first)
{
    // A skill repository is titled by its repo name, with its owner and a slash as the prefix.
    if (clip.skillRepo) {
        titlePrefix = clip.skillRepo->owner + u'/';
        title = clip.skillRepo->repo;
    } else if (usableTitle) {
        title = *usableTitle;
    } else {
        title = clip.kind == ClipKind::Url ? bareURL(clip.text) : first;
        titleIsRaw = true;
    }

    if (hasText(clip.summary)) {
        detail = Detail::ofText(*clip.summary);
    } else if (sorting) {
        detail = Detail::skeleton();
    } else if (clip.kind == ClipKind::Markdown) {
        // The detail is built from the lines after the first, stripped of marks; lines left empty
        // are dropped, and at most three are joined.
        QStringList lines = splitLines(clip.text, Qt::SkipEmptyParts).mid(1);
        std::transform(lines.begin(), lines.end(), lines.begin(), plain);
        lines.removeAll(QString());
        detail = lines.isEmpty() ? Detail::none() : Detail::ofText(lines.mid(0, 3).join(separator));
    } else if (usableTitle && clip.kind != ClipKind::Url) {
        detail = Detail::ofText(first);
    }
}

QString ClipDisplay::meta() const
{
    // Empty items are removed before joining, so an empty source or an empty stays() leaves no
    // doubled separator.
    QStringList items;
    if (clip.tier == Tier::Ephemeral)
        items.append(tr("Temporary"));
    if (source)
        items.append(*source);
    if (clip.origin == ClipOrigin::Agent && !clip.kept && clip.expiresAt)
        items.append(tr("expires %1").arg(calendar.relativePhrase(*clip.expiresAt, now)));
    // The reading time of a secret link is a fact about the page at its address.
    if (clip.readingMinutes && !clip.sensitive)
        items.append(tr("%1 min read").arg(*clip.readingMinutes));
    // Three copies read "×3".
    if (clip.copyCount > 1)
        items.append(u'×' + QString::number(clip.copyCount));
    items.append(stays());
    items.removeAll(QString());
    return items.join(separator);
}

QString ClipDisplay::stays() const
{
    if (heldUntilSignIn)
        return tr("stays here until you sign in");
    // A clip the server refused, or one whose change waits for room there; a secret says so
    // on its own.
    if ((clip.aiState == AIState::LocalOnly || clip.roomRefusedAt) && !clip.sensitive)
        return tr("stays on this device");
    return {};
}

std::optional<QString> ClipDisplay::host(const QString &text)
{
    const QString trimmed = trimWhitespaceAndNewlines(text);
    // Text that fails strict parsing, or a URL without a host such as a mailto address, gives no
    // host.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // As written, letter case kept; a name in another script in its ASCII form.
    const QStringView written = writtenHost(trimmed);
    const bool ascii =
        std::all_of(written.begin(), written.end(), [](QChar c) { return c.unicode() < 0x80; });
    return withoutPrefix(ascii ? written.toString() : url.host(QUrl::FullyEncoded), u"www.");
}

QString ClipDisplay::firstLine(const QString &text)
{
    // A view, so a row of a long clip never copies, splits or searches the whole text.
    const QStringView trimmed = QStringView(text).trimmed();
    // The cut is bounded by lineLimit; a high surrogate at the cut is dropped so that no half of a
    // pair is left.
    QStringView head = trimmed.first(std::min(trimmed.size(), lineLimit));
    if (head.size() < trimmed.size() && head.back().isHighSurrogate())
        head.chop(1);
    // Example: "  a\r\nb" gives "a".
    const qsizetype end = head.indexOf(u'\n');
    QStringView line = end < 0 ? head : head.first(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return trimSpacesAndTabs(line.toString());
}

QString ClipDisplay::bareURL(const QString &text)
{
    QString bare = firstLine(text);
    bare = withoutPrefix(bare, u"https://");
    bare = withoutPrefix(bare, u"http://");
    return withoutPrefix(bare, u"www.");
}

QString ClipDisplay::plain(const QString &line)
{
    static const BoundedPattern emphasis(QStringLiteral("display.emphasis"),
                                         u"(?<![\\w*_])[*_]([^*_\\n]+)[*_](?![\\w*_])");
    static const BoundedPattern link(QStringLiteral("display.link"), u"\\[([^\\]]+)\\]\\([^)]+\\)");
    static const QStringView markPrefixes[] = {u"### ",   u"## ", u"# ", u"- [ ] ", u"- [x] ",
                                               u"- [X] ", u"- ",  u"* ", u"> "};

    // Only the first matching prefix is removed; longer marks come first, so "### " wins over "# "
    // and "- [ ] " wins over "- ". Example: "## **Bold** [x](y)" becomes "Bold x".
    QString text = trimSpacesAndTabs(line);
    for (const QStringView prefix : markPrefixes) {
        if (text.startsWith(prefix)) {
            text.remove(0, prefix.size());
            break;
        }
    }
    // Doubled marks and backticks are removed anywhere in the line, even inside words, before
    // single emphasis is matched.
    text.remove(QStringLiteral("**")).remove(QStringLiteral("__")).remove(u'`');
    text = emphasis.replaceAll(text, QStringLiteral("$1"));
    return link.replaceAll(text, QStringLiteral("$1"));
}

QString ClipDisplay::secretTitle(SensitiveReason reason, const std::optional<QString> &source)
{
    switch (reason) {
    case SensitiveReason::ApiKey:
        return tr("API key");
    case SensitiveReason::PrivateKey:
        return tr("Private key");
    case SensitiveReason::Otp:
        // A one-time code or a password names its source when one is known.
        return source ? tr("Code from %1").arg(*source) : tr("One-time code");
    case SensitiveReason::CardNumber:
        return tr("Card number");
    case SensitiveReason::CnID:
        return tr("ID number");
    case SensitiveReason::Concealed:
    case SensitiveReason::PasswordLike:
        return source ? tr("Password from %1").arg(*source) : tr("Password");
    }
    // Every enumerator above returns, so this is reached only for a value outside the enum.
    Q_UNREACHABLE();
    return {};
}

QString ClipDisplay::firstMeaningfulLine(const QString &text)
{
    // Line by line as a view: a long listing is read only up to its first such line.
    const QStringView whole(text);
    for (QStringView piece : whole.tokenize(u'\n', Qt::SkipEmptyParts)) {
        // A carriage return belongs to the line break only when a line feed follows.
        if (piece.endsWith(u'\r') && piece.end() != whole.end())
            piece.chop(1);
        const QString line = trimSpacesAndTabs(piece.toString());
        const bool meaningless = line.isEmpty() || line.startsWith(u"//") ||
                                 line.startsWith(u"#!") || line == u"{" || line == u"}" ||
                                 line.startsWith(u"/*");
        if (!meaningless)
            return line;
    }
    // When every line is meaningless, for example only comments, the plain first line is used.
    return firstLine(text);
}

QString ClipDisplay::shortTime(const QDateTime &date, const QDateTime &now,
                               const DisplayCalendar &calendar)
{
    // 59 s reads "now" and 150 s reads "2 min". From an hour on, the same calendar day reads in
    // hours, and the previous day reads "Yesterday". Under 518,400 s (six days) the weekday is
    // shown; after that the month and day, with the year added for another year.
    const double elapsed = secondsBetween(date, now);
    if (elapsed < 60)
        return tr("now");
    if (elapsed < 3600)
        return tr("%1 min").arg(qint64(elapsed / 60));
    const QDate day = calendar.dateOf(date);
    const QDate today = calendar.dateOf(now);
    if (day == today)
        return tr("%1 h").arg(qint64(elapsed / 3600));
    if (day == today.addDays(-1))
        return tr("Yesterday");
    if (elapsed < 518'400)
        return calendar.format(date, u"EEE");
    if (day.year() == today.year())
        return calendar.format(date, u"MMMd");
    return calendar.format(date, u"yMMMd");
}

bool ClipDisplay::localOnly(const Clip &clip)
{
    // Images and files kept in no collection count as local only.
    return (clip.kind == ClipKind::Image || clip.kind == ClipKind::File) && !clip.userCollection &&
           !clip.collection;
}
