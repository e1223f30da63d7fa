/*
 * Tests the library export. The JSON and Markdown outputs for a nine-clip fixture and for an empty
 * library are compared with golden files. Further checks cover JSON member order, unescaped
 * slashes, document validity and clip order, Markdown headings that stay whole and outside code
 * fences, the singular and plural clip counts, and dates written in a given locale and time zone.
 * A fixed export instant and fixture clips read from test data keep the output the same on every
 * run, and the markdown helper supplies the shelf naming, locale and zone defaults.
 */
#include "store/LibraryExport.h"

#include "common/GoldenFile.h"
#include "common/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed export instant at 09:30:00.250 UTC, so no output depends on the current time; the
// milliseconds never appear in the Markdown lines checked below.
const QDateTime exportedAt(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
// The default zone for Markdown dates: in winter it is UTC+1, so the 9:30 UTC export instant is
// written as 10:30.
const QTimeZone berlin("Europe/Berlin");

QString dataPath(const QString &name)
{
    return QStringLiteral(STORE_TEST_DATA "/export/") + name;
}

// Fails the test for any fixture entry that does not parse, and the count check catches a fixture
// that silently lost or gained clips.
QList<Clip> smallLibrary()
{
    QFile file(dataPath(u"small-library.json"_s));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<Clip> clips;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const std::optional<Clip> clip = Clip::fromJson(value.toObject());
        EXPECT_TRUE(clip.has_value()) << "unreadable fixture clip";
        if (clip)
            clips.append(*clip);
    }
    EXPECT_EQ(clips.size(), 9);
    return clips;
}

// Passed to the exporter as its shelf namer: a clip without a shelf is written as "No shelf", any
// other under its English name.
QString shelfName(std::optional<Collection> shelf)
{
    return shelf ? englishName(*shelf) : u"No shelf"_s;
}

// Wraps the exporter with the fixed instant and the shelf namer, so tests vary only the clips, the
// locale and the zone.
QString markdown(const QList<Clip> &clips, const QLocale &locale = unitedStates,
                 const QTimeZone &timeZone = berlin)
{
    return LibraryExport::markdown(clips, shelfName, exportedAt, locale, timeZone);
}

// A minimal text clip with a fixed id and content hash; only its creation instant varies, so lists
// of copies differ in nothing else.
Clip clipAt(const QDateTime &createdAt)
{
    return Clip{.id = QUuid::fromString(u"{9e3c1a52-7f10-4c4e-8a11-3f5d2b6c7a80}"_s),
                .createdAt = createdAt,
                .kind = ClipKind::Text,
                .text = u"A note"_s,
                .contentHash = u"h"_s};
}

// The member names of the objects written at one indentation, in the order written.
QStringList memberNamesAtIndent(const QByteArray &json, int indent)
{
    // The pattern requires exactly `indent` spaces followed by a quote, so deeper members, which
    // have more spaces there, never match. With four spaces per level, indent 4 picks the
    // document's own members and indent 12 picks the members of each object in the clips array.
    const QRegularExpression member(u"^ {%1}\"(\\w+)\": "_s.arg(indent),
                                    QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch &match : member.globalMatch(QString::fromUtf8(json)))
        names.append(match.captured(1));
    return names;
}

// The entry headings of a Markdown document outside its code blocks, with lines ended as
// readers end them and fences closed the CommonMark way: by a line of backquotes alone, at
// least as many as opened the block.
QStringList entryHeadingsOutsideCode(const QString &document)
{
    // CRLF is matched as one break before the single characters, so a title carrying CRLF, a lone
    // CR, a lone LF, U+2028 or U+2029 would split a heading line just as a reader would split it.
    static const QRegularExpression lineBreak(u"\r\n|[\n\r\u2028\u2029]"_s);
    static const QRegularExpression fence(u"^(`{3,})(.*)$"_s);
    QStringList headings;
    qsizetype open = 0;
    for (const QString &line : document.split(lineBreak)) {
        const QRegularExpressionMatch match = fence.match(line);
        // run is the number of backquotes opening a fence line, and 0 for any other line.
        const qsizetype run = match.hasMatch() ? match.capturedLength(1) : 0;
        // Outside a block, any fence opens one. Inside, only a run at least as long with nothing
        // after it closes the block: opened by three, a line of four closes it, but opened by
        // four, a line of three does not. Headings count only outside a block.
        if (open == 0 && run > 0)
            open = run;
        else if (open > 0 && run >= open && match.captured(2).trimmed().isEmpty())
            open = 0;
        else if (open == 0 && line.startsWith(u"### "_s))
            headings.append(line);
    }
    return headings;
}

TEST(LibraryExportGolden, SmallLibraryAsJson)
{
    EXPECT_TRUE(GoldenFile::matches(LibraryExport::json(smallLibrary(), exportedAt),
                                    dataPath(u"small.json"_s)));
}

TEST(LibraryExportGolden, SmallLibraryAsMarkdown)
{
    EXPECT_TRUE(GoldenFile::matches(markdown(smallLibrary()), dataPath(u"small.md"_s)));
}

TEST(LibraryExportGolden, EmptyLibraryAsJson)
{
    EXPECT_TRUE(
        GoldenFile::matches(LibraryExport::json({}, exportedAt), dataPath(u"empty.json"_s)));
}

TEST(LibraryExportGolden, EmptyLibraryAsMarkdown)
{
    EXPECT_TRUE(GoldenFile::matches(markdown({}), dataPath(u"empty.md"_s)));
}

TEST(LibraryExportJson, WritesEveryObjectsMembersSortedByName)
{
    // The fixture's article link, given the members it lacks.
    Clip full = smallLibrary()[2];
    full.title = u"One"_s;
    full.note = u"Mine"_s;
    full.skillRepo = SkillRepoRef{u"acme"_s, u"agent-skills"_s};

    const QByteArray json = LibraryExport::json({full}, exportedAt);

    // The top-level members must come out alphabetically sorted, and the clip members checked
    // below likewise.
    EXPECT_EQ(memberNamesAtIndent(json, 4),
              QStringList({u"app"_s, u"clips"_s, u"count"_s, u"exportedAt"_s, u"version"_s}));
    EXPECT_EQ(memberNamesAtIndent(json, 12),
              QStringList({u"copyCount"_s, u"createdAt"_s,    u"id"_s,        u"imageUrl"_s,
                           u"keyPoints"_s, u"kind"_s,         u"note"_s,      u"pinned"_s,
                           u"readAt"_s,    u"readingValue"_s, u"shelf"_s,     u"site"_s,
                           u"skillRepo"_s, u"source"_s,       u"sourceUrl"_s, u"summary"_s,
                           u"tags"_s,      u"text"_s,         u"title"_s,     u"updatedAt"_s}))
        << json.toStdString();
}

TEST(LibraryExportJson, LeavesForwardSlashesUnescaped)
{
    const QByteArray json = LibraryExport::json(smallLibrary(), exportedAt);

    // Both a URL and the skill repository, written as owner and name joined by a slash, must keep
    // their slashes raw.
    EXPECT_TRUE(json.contains(R"("sourceUrl": "https://news.example.com/front/page")"));
    EXPECT_TRUE(json.contains(R"("skillRepo": "acme/agent-skills")"));
    EXPECT_FALSE(json.contains(R"(\/)"));
}

TEST(LibraryExportJson, IsAValidDocumentOfTheGivenClipsInOrder)
{
    const QList<Clip> library = smallLibrary();
    QJsonParseError error;
    const QJsonObject document =
        QJsonDocument::fromJson(LibraryExport::json(library, exportedAt), &error).object();

    // Stops here if the output does not parse, since every later check reads the parsed object.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(document[u"version"_s].toInt(), LibraryExport::formatVersion);
    EXPECT_EQ(document[u"count"_s].toInt(), library.size());
    const QJsonArray clips = document[u"clips"_s].toArray();
    ASSERT_EQ(clips.size(), library.size());
    // Each clip's id is written lowercase and without braces, and the clips keep the order they
    // were given in.
    for (qsizetype at = 0; at < library.size(); ++at)
        EXPECT_EQ(clips[at][u"id"_s].toString(),
                  library[at].id.toString(QUuid::WithoutBraces).toLower());
}

TEST(LibraryExportMarkdown, KeepsEveryEntryHeadingWholeAndOutsideCodeBlocks)
{
    const auto clip = [](ClipKind kind, const QString &text, std::optional<QString> title) {
        Clip made = clipAt(exportedAt);
        made.kind = kind;
        made.text = text;
        made.title = std::move(title);
        return made;
    };
    // The code clip's text holds a three-backquote line, so a fence of three would close early;
    // the command clip's text opens with four backquotes. Titles carry CRLF, a lone CR and U+2028,
    // each of which must be written as a single space. The untitled command is headed by its
    // kind's name, and the untitled text by its own text.
    const QList<Clip> clips{
        clip(ClipKind::Code, u"before\n```\nafter"_s, u"First\r\nfence"_s),
        clip(ClipKind::Command, u"````\nls"_s, std::nullopt),
        clip(ClipKind::Text, u"plain"_s, u"Second\rheading"_s),
        clip(ClipKind::Url, u"https://a.example/"_s, u"Fourth\u2028link"_s),
        clip(ClipKind::Text, u"Last"_s, std::nullopt),
    };

    EXPECT_EQ(entryHeadingsOutsideCode(markdown(clips)),
              QStringList({u"### First fence"_s, u"### Command"_s, u"### Second heading"_s,
                           u"### [Fourth link](https://a.example/)"_s, u"### Last"_s}))
        << markdown(clips).toStdString();
}

struct ExportLineCase
{
    const char *name;
    qsizetype clips;
    QString line;
};

void PrintTo(const ExportLineCase &test, std::ostream *out)
{
    *out << test.name;
}

class LibraryExportLine : public testing::TestWithParam<ExportLineCase>
{};

TEST_P(LibraryExportLine, CountsClipsInTheRightNumber)
{
    // Makes the given number of copies of the same clip, since only the count line is checked.
    const QList<Clip> clips(GetParam().clips, clipAt(exportedAt));
    // Line index 2 is the export line. value() yields an empty string if the output is shorter, so
    // the test fails instead of crashing.
    EXPECT_EQ(markdown(clips, unitedStates, QTimeZone("UTC")).split(u'\n').value(2),
              GetParam().line);
}

// Zero and two take the plural "clips" and one takes "clip". The United States locale puts a
// narrow no-break space (U+202F) before AM.
INSTANTIATE_TEST_SUITE_P(
    Counts, LibraryExportLine,
    testing::Values(ExportLineCase{"none", 0, u"Exported Mar 1, 2026, 9:30\u202FAM · 0 clips"_s},
                    ExportLineCase{"one", 1, u"Exported Mar 1, 2026, 9:30\u202FAM · 1 clip"_s},
                    ExportLineCase{"two", 2, u"Exported Mar 1, 2026, 9:30\u202FAM · 2 clips"_s}),
    [](const auto &info) { return std::string(info.param.name); });

struct DateCase
{
    const char *name;
    QLocale locale;
    QTimeZone timeZone;
    QString line;
};

void PrintTo(const DateCase &test, std::ostream *out)
{
    *out << test.name;
}

class LibraryExportDates : public testing::TestWithParam<DateCase>
{};

TEST_P(LibraryExportDates, AreWrittenInTheGivenLocaleAndTimeZone)
{
    EXPECT_EQ(markdown({}, GetParam().locale, GetParam().timeZone).split(u'\n').value(2),
              GetParam().line);
}

// From 9:30 UTC: New York in winter is UTC−5, giving 4:30; a fixed +2 hours gives 11:30; the
// British locale writes 09:30 with the day first; the German case uses Berlin's UTC+1, giving
// 10:30.
INSTANTIATE_TEST_SUITE_P(
    LocalesAndZones, LibraryExportDates,
    testing::Values(DateCase{"utc", unitedStates, QTimeZone("UTC"),
                             u"Exported Mar 1, 2026, 9:30\u202FAM · 0 clips"_s},
                    DateCase{"named_zone", unitedStates, QTimeZone("America/New_York"),
                             u"Exported Mar 1, 2026, 4:30\u202FAM · 0 clips"_s},
                    DateCase{"fixed_offset_zone", unitedStates, QTimeZone(2 * 3600),
                             u"Exported Mar 1, 2026, 11:30\u202FAM · 0 clips"_s},
                    DateCase{"british", QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QTimeZone("UTC"), u"Exported 1 Mar 2026, 09:30 · 0 clips"_s},
                    DateCase{"german", QLocale(QLocale::German, QLocale::Germany), berlin,
                             u"Exported 01.03.2026, 10:30 · 0 clips"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Each date takes the offset in force at its own instant, not the export instant's offset.
TEST(LibraryExportDates, TakeTheOffsetOfTheirOwnInstant)
{
    // Exported in winter time, created in summer time.
    const Clip summer = clipAt(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC));

    const QStringList lines = markdown({summer}).split(u'\n');

    // The export instant falls in Berlin winter time at UTC+1, so 9:30 UTC is written as 10:30.
    EXPECT_EQ(lines.value(2), u"Exported Mar 1, 2026, 10:30\u202FAM · 1 clip"_s);
    EXPECT_EQ(lines.value(8), u"*Jul 1, 2026, 2:00\u202FPM*"_s);
}

} // namespace
