/*
 * Tests Clip JSON serialisation and the IsoDate text form that it uses for timestamps. A fully
 * filled clip must write 34 keys and read back equal. A fresh clip writes only the required keys
 * plus those holding values. A missing required key, or any wrongly typed or unknown value, makes
 * fromJson reject the whole clip, while null optionals and unknown keys are accepted. IsoDate must
 * accept only timestamps with a zone, cut extra fraction digits to milliseconds, and write UTC
 * with three fraction digits.
 */
#include "base/IsoDate.h"
#include "clips/Clip.h"
#include "common/QtPrinters.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The 250 ms part checks that milliseconds survive both the JSON round trip and the text form.
const QDateTime created = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);

// Every field is set, so the round trip covers each key; this is the clip whose JSON holds 34
// keys.
Clip fullClip()
{
    return Clip{
        .id = QUuid::fromString(QStringLiteral("6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f")),
        .createdAt = created,
        .updatedAt = created.addSecs(60),
        .deletedAt = created.addSecs(120),
        .kind = ClipKind::Url,
        .text = QStringLiteral("https://github.com/acme/skills"),
        .contentHash = QStringLiteral("ab12"),
        .sourceApp = QStringLiteral("org.mozilla.firefox"),
        .sourceURL = QStringLiteral("https://example.org"),
        .sensitive = SensitiveReason::ApiKey,
        .aiState = AIState::Done,
        .tier = Tier::Keeper,
        .collection = Collection::Skills,
        .tags = {QStringLiteral("a"), QStringLiteral("b")},
        .title = QStringLiteral("Skills"),
        .summary = QStringLiteral("A summary"),
        .imageURL = QStringLiteral("file:///tmp/x.png"),
        .site = QStringLiteral("github.com"),
        .skillRepo = SkillRepoRef{QStringLiteral("acme"), QStringLiteral("skills")},
        .pinned = true,
        .copyCount = 3,
        .origin = ClipOrigin::Agent,
        .agentClient = QStringLiteral("cli"),
        .expiresAt = created.addDays(1),
        .kept = true,
        .readAt = created.addSecs(5),
        .note = QStringLiteral("note"),
        .userTags = QStringList{QStringLiteral("mine")},
        .userCollection = Collection::Tools,
        .readingMinutes = 4,
        .keyPoints = QStringList{QStringLiteral("one")},
        .readingValue = 7,
        .readingReason = QStringLiteral("useful"),
        .ruleSite = QStringLiteral("github.com"),
    };
}

// Only a few fields are set, so the JSON shows which keys are written even when left at their
// defaults.
Clip freshClip()
{
    return Clip{.id = QUuid::createUuid(),
                .createdAt = created,
                .kind = ClipKind::Text,
                .text = QStringLiteral("hello"),
                .contentHash = QStringLiteral("ab12"),
                .sourceApp = QStringLiteral("org.gnome.TextEditor")};
}

// Keys written whatever their value, whose absence makes fromJson reject the clip.
const QStringList requiredKeys{
    QStringLiteral("id"),        QStringLiteral("createdAt"), QStringLiteral("updatedAt"),
    QStringLiteral("kind"),      QStringLiteral("text"),      QStringLiteral("contentHash"),
    QStringLiteral("aiState"),   QStringLiteral("tags"),      QStringLiteral("pinned"),
    QStringLiteral("copyCount"), QStringLiteral("origin"),    QStringLiteral("kept"),
};

TEST(ClipJson, FullClipRoundTrips)
{
    const Clip clip = fullClip();
    const QJsonObject json = clip.toJson();
    EXPECT_EQ(json.size(), 34);
    // The id is written in upper case and without braces.
    EXPECT_EQ(json.value(u"id").toString(), QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"));
    // Times are written in UTC with three fraction digits and a Z suffix.
    EXPECT_EQ(json.value(u"createdAt").toString(), QStringLiteral("2026-03-01T09:30:00.250Z"));
    EXPECT_EQ(json.value(u"sensitive").toString(), QStringLiteral("api_key"));
    EXPECT_EQ(json.value(u"skillRepo").toObject().value(u"owner").toString(),
              QStringLiteral("acme"));
    EXPECT_EQ(Clip::fromJson(json), clip);
}

TEST(ClipJson, FreshClipWritesRequiredKeysAndThoseWithValues)
{
    QStringList expected = requiredKeys;
    expected << QStringLiteral("sourceApp");
    expected.sort();
    QStringList keys = freshClip().toJson().keys();
    keys.sort();
    EXPECT_EQ(keys, expected);
}

TEST(ClipJson, MissingRequiredKeyFailsTheWholeClip)
{
    const QJsonObject json = freshClip().toJson();
    for (const QString &key : requiredKeys) {
        // Each required key is removed from its own fresh copy, so every failure is caused by that
        // key alone.
        QJsonObject broken = json;
        broken.remove(key);
        EXPECT_EQ(Clip::fromJson(broken), std::nullopt) << qPrintable(key);
    }
}

TEST(ClipJson, BadValuesFailTheWholeClip)
{
    // Each row puts one wrong value over valid JSON: an unknown enum word, a malformed uuid, a
    // fractional or textual count, a number where a bool or string belongs, a skillRepo with only
    // an owner, or a date in words.
    const struct
    {
        const char *key;
        QJsonValue value;
    } cases[] = {
        {"kind", QStringLiteral("video")},
        {"tier", QStringLiteral("gold")},
        {"collection", QStringLiteral("Read")},
        {"sensitive", QStringLiteral("password")},
        {"aiState", QStringLiteral("LOCAL_ONLY")},
        {"id", QStringLiteral("not-a-uuid")},
        {"copyCount", 1.5},
        {"copyCount", QStringLiteral("1")},
        {"pinned", 0},
        {"tags", QJsonArray{1, 2}},
        {"skillRepo", QJsonObject{{QStringLiteral("owner"), QStringLiteral("acme")}}},
        {"title", 12},
        {"readAt", QStringLiteral("yesterday")},
    };
    const QJsonObject json = freshClip().toJson();
    for (const auto &test : cases) {
        QJsonObject broken = json;
        broken.insert(QLatin1String(test.key), test.value);
        EXPECT_EQ(Clip::fromJson(broken), std::nullopt) << test.key;
    }
}

TEST(ClipJson, AbsentOrNullOptionalsAndUnknownKeysAreAccepted)
{
    QJsonObject json = freshClip().toJson();
    // A null tier must read as nullopt, and the unknown key must be ignored.
    json.insert(QStringLiteral("tier"), QJsonValue::Null);
    json.insert(QStringLiteral("futureField"), 42);
    const std::optional<Clip> clip = Clip::fromJson(json);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->tier, std::nullopt);
    EXPECT_EQ(clip->sourceURL, std::nullopt);
}

TEST(IsoDate, ReadsTheForms)
{
    const QDateTime whole(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    // Fractions of one to six digits are accepted and cut to milliseconds, e.g. .123456 becomes
    // 123 ms; a missing zone, an impossible day, a space in place of T, or empty text is rejected.
    const struct
    {
        const char *text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2026-03-01T09:30:00.250Z", whole.addMSecs(250)},
        {"2026-03-01T09:30:00Z", whole},
        {"2026-03-01T09:30:00.5Z", whole.addMSecs(500)},
        {"2026-03-01T09:30:00.123456Z", whole.addMSecs(123)},
        {"2026-03-01T11:30:00+02:00", whole},
        {"2026-03-01T04:00:00-0530", whole},
        {"2026-03-01T09:30:00", std::nullopt},
        {"2026-03-01T09:30:00.250", std::nullopt},
        {"2026-02-30T09:30:00Z", std::nullopt},
        {"2026-03-01 09:30:00Z", std::nullopt},
        {"", std::nullopt},
        // The offset moves the moment out of the years that can be written back.
        {"0001-01-01T00:30:00+01:00", std::nullopt},
        {"9999-12-31T23:30:00-01:00", std::nullopt},
        {"0001-01-01T00:30:00-01:00", QDateTime(QDate(1, 1, 1), QTime(1, 30), Qt::UTC)},
        {"9999-12-31T23:30:00+01:00", QDateTime(QDate(9999, 12, 31), QTime(22, 30), Qt::UTC)},
    };
    for (const auto &test : cases) {
        const std::optional<QDateTime> read = IsoDate::fromText(QString::fromLatin1(test.text));
        EXPECT_EQ(read, test.date) << test.text;
        if (read) {
            // Each accepted date must survive being written and read again unchanged.
            EXPECT_EQ(IsoDate::fromText(IsoDate::toText(*read)), read) << test.text;
        }
    }
}

TEST(IsoDate, WritesUtcWithMilliseconds)
{
    // An offset of 7200 seconds is two hours, so 11:30:00.007 at +02:00 becomes 09:30:00.007Z.
    const QDateTime local(QDate(2026, 3, 1), QTime(11, 30, 0, 7), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(IsoDate::toText(local), QStringLiteral("2026-03-01T09:30:00.007Z"));
}

} // namespace
