/*
 * Files a clip by fixed rules from its kind, text and address. file() picks the shelf first and
 * then builds the title, the summary, the tags and the tier; readable texts of 150 words or more
 * also get reading fields. Text readers see at most readChars of the text, taken through
 * TextCut::beginning, while the word count walks the whole trimmed text, so reading time reflects
 * the full length. Markdown prose is read through MarkdownProse and other text is split on blank
 * lines; sentences never cross a block.
 */
#include "server/filing/RuleFiler.h"

#include "clips/TextCut.h"
#include "server/filing/MarkdownProse.h"
#include "server/sync/ClipAddress.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr int titleLength = 80;
// What the filer reads of a text for its shelf, title, summary, tags and key points: a long
// text is filed by its opening, so that filing a clip costs the same past this length.
constexpr qsizetype readChars = 64 * 1024;
// The cap for summaries and also for each key point.
constexpr int summaryLength = 200;
// Tags are kept in the order they are added (kind, prompt, site, then keywords), and any past five
// are dropped.
constexpr int maxTags = 5;

// Matches the domain exactly or any subdomain of it: "en.wikipedia.org" matches "wikipedia.org",
// while "notwikipedia.org" does not, because a dot must come before the domain.
bool siteIs(const QString &site, const QStringList &domains)
{
    return std::any_of(domains.begin(), domains.end(), [&site](const QString &domain) {
        return site == domain || site.endsWith(QLatin1Char('.') + domain);
    });
}

bool siteStartsWith(const QString &site, const QStringList &prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&site](const QString &prefix) { return site.startsWith(prefix); });
}

QString shelfOfSite(const QString &site)
{
    static const QStringList shops{QStringLiteral("amazon.com"),   QStringLiteral("amazon.de"),
                                   QStringLiteral("amazon.co.uk"), QStringLiteral("ebay.com"),
                                   QStringLiteral("etsy.com"),     QStringLiteral("aliexpress.com"),
                                   QStringLiteral("ikea.com")};
    static const QStringList code{
        QStringLiteral("github.com"),    QStringLiteral("gitlab.com"),
        QStringLiteral("bitbucket.org"), QStringLiteral("stackoverflow.com"),
        QStringLiteral("npmjs.com"),     QStringLiteral("pypi.org"),
        QStringLiteral("crates.io")};
    static const QStringList reference{QStringLiteral("wikipedia.org"),
                                       QStringLiteral("developer.mozilla.org"),
                                       QStringLiteral("readthedocs.io")};
    // Shops are tested first, then code, then reference, so a site that would match two lists gets
    // the earlier shelf; anything unmatched goes to "read".
    if (siteIs(site, shops) ||
        siteStartsWith(site, {QStringLiteral("shop."), QStringLiteral("store.")}))
        return QStringLiteral("shop");
    if (siteIs(site, code))
        return QStringLiteral("code");
    if (siteIs(site, reference) ||
        siteStartsWith(site, {QStringLiteral("docs."), QStringLiteral("developer.")}))
        return QStringLiteral("reference");
    return QStringLiteral("read");
}

// The pattern is anchored at the start, so only the opening words of the text are tested; a "{{"
// anywhere in the text also counts.
bool looksLikePrompt(const QString &text)
{
    static const QRegularExpression opening(
        QStringLiteral(R"(^(you are|act as|pretend|your task|imagine you|i want you to)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return opening.match(text).hasMatch() || text.contains(QLatin1String("{{"));
}

bool isWordStart(char32_t point)
{
    return QChar::isLetterOrNumber(point);
}

bool isWordPart(char32_t point)
{
    // Apostrophes and hyphens may continue a word but never start one, matching the character
    // class in wordsOf, so "don't" and "well-known" count as one word each.
    return isWordStart(point) || point == U'\'' || point == U'’' || point == U'-';
}

// The words wordsOf would find, counted in one pass over the whole text, with nothing kept.
qsizetype wordCountOf(const QString &text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t point = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (!inWord && isWordStart(point))
            ++words;
        inWord = inWord ? isWordPart(point) : isWordStart(point);
    }
    return words;
}

QStringList wordsOf(const QString &text)
{
    // \p{L} and \p{N} match whole code points, so this agrees with the pairing in wordCountOf.
    static const QRegularExpression word(QStringLiteral(R"([\p{L}\p{N}][\p{L}\p{N}'’-]*)"));
    QStringList words;
    for (auto match = word.globalMatch(text); match.hasNext();)
        words.append(match.next().captured());
    return words;
}

// The kind decides first. Only kinds not listed here reach the prompt test and then the word
// count: 150 words or more goes to "read" and fewer to "ideas". A url with no site also goes to
// "read".
QString shelfOfContent(const QString &kind, const QString &opening, qsizetype words,
                       const std::optional<QString> &site)
{
    if (kind == QLatin1String("url"))
        return site ? shelfOfSite(*site) : QStringLiteral("read");
    if (kind == QLatin1String("email") || kind == QLatin1String("phone"))
        return QStringLiteral("people");
    if (kind == QLatin1String("code") || kind == QLatin1String("json") ||
        kind == QLatin1String("command"))
        return QStringLiteral("code");
    if (kind == QLatin1String("color") || kind == QLatin1String("number") ||
        kind == QLatin1String("file"))
        return QStringLiteral("reference");
    if (kind == QLatin1String("image"))
        return QStringLiteral("ideas");
    if (looksLikePrompt(opening))
        return QStringLiteral("prompts");
    return words >= RuleFiler::longTextWords ? QStringLiteral("read") : QStringLiteral("ideas");
}

// Cuts at a word boundary and marks the cut.
QString shortened(const QString &text, int length)
{
    // Text that already fits is returned as it is, with no ellipsis added.
    if (text.size() <= length)
        return text;
    QString cut = text.left(length);
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    // A space only counts if it lies past half the length, so one long word is cut mid-word
    // instead of throwing away most of the text: at length 80, with the last space at 30, all 80
    // characters are kept.
    if (space > length / 2)
        cut.truncate(space);
    return cut.trimmed() + QStringLiteral("…");
}

QString firstLine(const QString &text)
{
    // Leading #, >, *, - and whitespace are stripped from each line, so "## Intro" gives "Intro".
    // If every line strips to nothing, the title is empty.
    static const QRegularExpression markup(QStringLiteral(R"(^[#>*\-\s]+)"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString plain = line.trimmed().remove(markup).trimmed();
        if (!plain.isEmpty())
            return plain;
    }
    return QString();
}

QStringList sentencesOf(const QString &text)
{
    // simplified() first folds newlines into spaces, so a sentence may run across lines within one
    // block; a break falls after ., ! or ? when whitespace follows.
    static const QRegularExpression end(QStringLiteral(R"((?<=[.!?])\s+)"));
    QStringList sentences;
    for (const QString &sentence : text.simplified().split(end, Qt::SkipEmptyParts))
        sentences.append(sentence);
    return sentences;
}

// The text's blocks of prose: a Markdown text read for its prose, any other by paragraphs.
QStringList proseBlocks(const QString &kind, const QString &text)
{
    if (kind == QLatin1String("markdown"))
        return MarkdownProse::blocks(text);
    // A blank line may hold spaces and still separate two paragraphs.
    return text.split(QRegularExpression(QStringLiteral(R"(\n\s*\n)")), Qt::SkipEmptyParts);
}

// No sentence runs from one block into the next.
QStringList proseSentences(const QString &kind, const QString &text)
{
    QStringList sentences;
    for (const QString &block : proseBlocks(kind, text))
        sentences.append(sentencesOf(block));
    return sentences;
}

QString titleOf(const PushedClip &clip, const QString &opening, const std::optional<QUrl> &page,
                const std::optional<QString> &site)
{
    if (clip.kind == QLatin1String("image"))
        return QStringLiteral("Picture");
    // A url is titled from the last segment of its path: "/blog/my-first_post.html" becomes "My
    // first post". A path with no segments gives the site, or the host when there is no site.
    if (clip.kind == QLatin1String("url") && page) {
        const QStringList segments = page->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.isEmpty())
            return site.value_or(page->host());
        QString last = segments.last();
        last.replace(QRegularExpression(QStringLiteral(R"([-_]+)")), QStringLiteral(" "));
        last.remove(QRegularExpression(QStringLiteral(R"(\.(html?|php|aspx?)$)")));
        if (!last.isEmpty())
            last[0] = last[0].toUpper();
        return shortened(last, titleLength);
    }
    return shortened(firstLine(opening), titleLength);
}

std::optional<QString> summaryOf(const PushedClip &clip, const QString &opening,
                                 const std::optional<QString> &site)
{
    const QString &kind = clip.kind;
    if (kind == QLatin1String("url"))
        return site ? std::optional(QStringLiteral("A link to %1.").arg(*site)) : std::nullopt;
    if (kind == QLatin1String("image") || kind == QLatin1String("email") ||
        kind == QLatin1String("phone") || kind == QLatin1String("color") ||
        kind == QLatin1String("number"))
        return std::nullopt;
    if (kind == QLatin1String("code") || kind == QLatin1String("command") ||
        kind == QLatin1String("json")) {
        // Lines are counted after trimming, so trailing newlines add none: "a\nb\n" gives "2 lines
        // of code."
        const qsizetype lines = clip.text.trimmed().count(QLatin1Char('\n')) + 1;
        return QStringLiteral("%1 line%2 of %3.")
            .arg(lines)
            .arg(lines == 1 ? QString() : QStringLiteral("s"))
            .arg(kind == QLatin1String("json") ? QStringLiteral("JSON") : kind);
    }
    const QStringList sentences = proseSentences(kind, opening);
    // Fewer than two sentences give no summary; otherwise the first two are joined and shortened
    // to 200 characters.
    if (sentences.size() < 2)
        return std::nullopt;
    return shortened(sentences.mid(0, 2).join(QLatin1Char(' ')), summaryLength);
}

// Keeps lowercased words of at least four characters that are not in the common set and occur at
// least twice. stable_sort orders them by count while ties keep first-seen order, and the top
// three are returned: "cache cache table table table" gives table, cache.
QStringList keywordsOf(const QString &text)
{
    static const QSet<QString> common{
        QStringLiteral("that"),  QStringLiteral("this"),  QStringLiteral("with"),
        QStringLiteral("from"),  QStringLiteral("have"),  QStringLiteral("your"),
        QStringLiteral("will"),  QStringLiteral("what"),  QStringLiteral("when"),
        QStringLiteral("they"),  QStringLiteral("their"), QStringLiteral("there"),
        QStringLiteral("about"), QStringLiteral("which"), QStringLiteral("would"),
        QStringLiteral("been"),  QStringLiteral("into"),  QStringLiteral("more"),
        QStringLiteral("than"),  QStringLiteral("then"),  QStringLiteral("them"),
        QStringLiteral("were"),  QStringLiteral("also"),  QStringLiteral("some"),
        QStringLiteral("these"), QStringLiteral("those"), QStringLiteral("each"),
        QStringLiteral("only"),  QStringLiteral("over"),  QStringLiteral("just"),
        QStringLiteral("like"),  QStringLiteral("very"),  QStringLiteral("such")};
    QHash<QString, int> counts;
    QStringList order;
    for (const QString &word : wordsOf(text)) {
        const QString folded = word.toLower();
        if (folded.size() < 4 || common.contains(folded))
            continue;
        if (!counts.contains(folded))
            order.append(folded);
        ++counts[folded];
    }
    QStringList repeated;
    for (const QString &word : order) {
        if (counts.value(word) >= 2)
            repeated.append(word);
    }
    std::stable_sort(repeated.begin(), repeated.end(),
                     [&counts](const QString &a, const QString &b) {
                         return counts.value(a) > counts.value(b);
                     });
    return repeated.mid(0, 3);
}

QStringList tagsOf(const PushedClip &clip, const QString &opening, const QString &collection,
                   const std::optional<QString> &site)
{
    static const QHash<QString, QString> kindTags{
        {QStringLiteral("url"), QStringLiteral("link")},
        {QStringLiteral("email"), QStringLiteral("email")},
        {QStringLiteral("phone"), QStringLiteral("phone")},
        {QStringLiteral("color"), QStringLiteral("colour")},
        {QStringLiteral("json"), QStringLiteral("json")},
        {QStringLiteral("command"), QStringLiteral("shell")},
        {QStringLiteral("code"), QStringLiteral("code")},
        {QStringLiteral("markdown"), QStringLiteral("markdown")},
        {QStringLiteral("image"), QStringLiteral("picture")}};
    QStringList tags;
    const auto add = [&tags](const QString &tag) {
        // Empty tags are skipped (a kind missing from kindTags maps to an empty string), as are
        // duplicates and anything past maxTags.
        if (!tag.isEmpty() && !tags.contains(tag) && tags.size() < maxTags)
            tags.append(tag);
    };
    add(kindTags.value(clip.kind));
    if (collection == QLatin1String("prompts"))
        add(QStringLiteral("prompt"));
    if (site)
        add(*site);
    for (const QString &keyword : keywordsOf(opening))
        add(keyword);
    return tags;
}

QString tierOf(const PushedClip &clip)
{
    // Pinned or kept wins over everything else. Numbers, colours and texts under 12 trimmed
    // characters are ephemeral, so an image with no text is ephemeral unless it is pinned or kept.
    if (clip.pinned || clip.kept.value_or(false))
        return QStringLiteral("keeper");
    if (clip.kind == QLatin1String("number") || clip.kind == QLatin1String("color") ||
        clip.text.trimmed().size() < 12)
        return QStringLiteral("ephemeral");
    return QStringLiteral("normal");
}

void addReadingFields(Filing &filing, const QString &kind, const QString &opening, qsizetype words)
{
    // Below 150 words the reading fields keep their Filing defaults.
    if (words < RuleFiler::longTextWords)
        return;
    // Rounds up, so 201 words at 200 per minute gives 2 minutes.
    filing.readingMinutes = (words + RuleFiler::wordsPerMinute - 1) / RuleFiler::wordsPerMinute;
    QStringList points;
    // The first sentence of each of the first three blocks that have a sentence becomes a key
    // point.
    for (const QString &block : proseBlocks(kind, opening)) {
        const QStringList sentences = sentencesOf(block);
        if (!sentences.isEmpty() && points.size() < 3)
            points.append(shortened(sentences.first(), summaryLength));
    }
    filing.keyPoints = points;
    // Starts at 2, grows by one for every 600 words and stops at 5: 150 words gives 2, 1200 gives
    // 4 and 1800 gives 5.
    filing.readingValue = std::min<qint64>(5, 2 + words / 600);
    filing.readingReason = QStringLiteral("A long text of %1 words, about %2 min to read.")
                               .arg(words)
                               .arg(*filing.readingMinutes);
}

} // namespace

RuleFiler::RuleFiler(const SkillCatalogue &catalogue)
    : m_catalogue(catalogue)
{}

Filing RuleFiler::file(const PushedClip &clip, const std::optional<QString> &ruleCollection) const
{
    Filing filing;
    const QString text = clip.text.trimmed();
    // Only an image may be empty; any other empty clip is marked failed, with no other field set.
    if (text.isEmpty() && clip.kind != QLatin1String("image")) {
        filing.aiState = QStringLiteral("failed");
        return filing;
    }
    // Code and links are shelved by their kind and given no reading time: their words go
    // uncounted.
    const bool readable = clip.kind != QLatin1String("url") && clip.kind != QLatin1String("code");
    const qsizetype words = readable ? wordCountOf(text) : 0;
    const QString trimmedOpening = TextCut::beginning(text, readChars);
    const std::optional<QUrl> page = ClipAddress::pageOf(clip);
    const std::optional<QString> site = ClipAddress::siteOf(clip);
    filing.site = site;
    filing.skillRepo = catalogueRepository(clip);
    // A site rule applies only when the clip has a site, and it wins over the catalogue, which
    // wins over the content rules. Only this branch sets ruleSite, which RuleBook::undo later
    // reads.
    if (site && ruleCollection) {
        filing.collection = *ruleCollection;
        filing.ruleSite = *site;
    } else if (filing.skillRepo) {
        filing.collection = QStringLiteral("skills");
    } else {
        filing.collection = shelfOfContent(clip.kind, trimmedOpening, words, site);
    }
    // Cut from the untrimmed text, unlike trimmedOpening: the title, summary and tags read this
    // copy, while the shelf and reading fields read the trimmed one.
    const QString opening = TextCut::beginning(clip.text, readChars);
    filing.title = titleOf(clip, opening, page, site);
    filing.summary = summaryOf(clip, opening, site);
    // Each branch above sets collection, so the dereference always finds a value.
    filing.tags = tagsOf(clip, opening, *filing.collection, site);
    filing.tier = tierOf(clip);
    if (readable)
        addReadingFields(filing, clip.kind, trimmedOpening, words);
    filing.aiState = QStringLiteral("done");
    return filing;
}

std::optional<SkillRepoRef> RuleFiler::catalogueRepository(const PushedClip &clip) const
{
    QList<std::optional<QUrl>> addresses{
        ClipAddress::webAddress(clip.sourceUrl.value_or(QString()))};
    if (clip.kind == QLatin1String("url"))
        addresses.prepend(ClipAddress::webAddress(clip.text));
    for (const std::optional<QUrl> &address : addresses) {
        if (!address ||
            !QStringList{QStringLiteral("github.com"), QStringLiteral("www.github.com")}.contains(
                address->host().toLower()))
            continue;
        const QStringList segments = address->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A path holding only a host or only an owner names no repository to look up.
        if (segments.size() < 2)
            continue;
        QString repo = segments[1];
        if (repo.endsWith(QLatin1String(".git")))
            repo.chop(4);
        if (const CatalogueRepository *repository = m_catalogue.find(segments[0], repo))
            return SkillRepoRef{repository->owner, repository->repo};
    }
    return std::nullopt;
}
