/*
 * Tests the conversion between the server's JSON clip form and the local Clip, in both directions.
 * WireClip::fromJson reads a JSON object and throws DecodingError, with a kind and a key path,
 * when a required key is absent, null or mistyped, or when an optional key is mistyped. toClip
 * then turns the strings into typed values: it returns nullopt when the identifier or a required
 * date cannot be used, and falls back when an optional date is unreadable or an enum name is
 * unknown. WireClip::pushing goes the other way and, with toJson, emits only the fields the local
 * machine owns. The required-key and conversion tests are table-driven, and each row starts from
 * one of two fixture objects and changes a single key.
 */
#include "api/WireClip.h"

#include "api/DecodingError.h"
#include "api/JsonFields.h"
#include "common/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Invalid text yields a null QJsonDocument whose object() is empty, so a mistyped fixture shows up
// as missing keys rather than a crash.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Everything a pulled clip can carry, with the server's filing.
QJsonObject fullWireClip()
{
    // Besides every key the server may send, this holds an unknown key that decoding must ignore;
    // the readAt offset of +02:00 makes its expected UTC time 07:00:00.5 minus two hours,
    // 05:00:00.500.
    return parsed(R"({
        "id": "6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f",
        "createdAt": "2025-03-04T05:06:07.089Z",
        "updatedAt": "2025-03-04T06:00:00.000Z",
        "kind": "url", "text": "https://github.com/acme/skills", "contentHash": "ab12",
        "sourceApp": "org.mozilla.firefox", "sourceUrl": "https://example.org",
        "pinned": true, "copyCount": 3, "version": 9,
        "aiState": "done", "tier": "keeper", "collection": "skills", "tags": ["a", "b"],
        "title": "Skills", "summary": "Sum", "imageUrl": "media:6f1e", "site": "github.com",
        "skillRepo": {"owner": "acme", "repo": "skills"},
        "origin": "agent", "agentClient": "cli", "expiresAt": "2025-03-05T05:06:07Z",
        "kept": true, "readAt": "2025-03-04T07:00:00.5+02:00", "note": "n",
        "userTags": ["mine"], "userCollection": "tools", "readingMinutes": 4,
        "keyPoints": ["one"], "readingValue": 7, "readingReason": "useful", "ruleSite": "github.com",
        "unknownKey": {"ignored": true}
    })");
}

// Holds only the eight required keys, with an upper-case id, so that each fallback for an absent
// optional can be checked; the conversion table also builds on it.
QJsonObject minimalWireClip()
{
    return parsed(R"({
        "id": "6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F",
        "createdAt": "2025-03-04T05:06:07Z", "updatedAt": "2025-03-04T05:06:07Z",
        "kind": "text", "text": "hello", "contentHash": "ab12", "pinned": false, "copyCount": 1
    })");
}

// Returns the error that fromJson throws; if decoding succeeds, the test is marked failed and a
// NotJson error with an empty path is returned, so callers can still read kind and path.
DecodingError decodeFailure(const QJsonObject &object)
{
    try {
        WireClip::fromJson(object);
    } catch (const DecodingError &error) {
        return error;
    }
    ADD_FAILURE() << "decoded";
    return DecodingError(DecodingError::Case::NotJson, QString());
}

// Builds a UTC time on the fixtures' date; ms defaults to zero for whole-second values.
QDateTime march4Utc(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2025, 3, 4), QTime(hour, minute, second, ms), Qt::UTC);
}

TEST(WireClipDecoding, FullClipConvertsWithTheServersFiling)
{
    // toClip returns an optional, so the ASSERT ends the test before any dereference if conversion
    // rejects the clip.
    const std::optional<Clip> clip = WireClip::fromJson(fullWireClip()).toClip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->id, QUuid::fromString(QStringLiteral("6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f")));
    // The ".089Z" fraction must survive as 89 milliseconds.
    EXPECT_EQ(clip->createdAt, march4Utc(5, 6, 7, 89));
    EXPECT_EQ(clip->readAt, march4Utc(5, 0, 0, 500));
    // expiresAt carries no fraction, so both date forms are shown to parse.
    EXPECT_EQ(clip->expiresAt, QDateTime(QDate(2025, 3, 5), QTime(5, 6, 7), Qt::UTC));
    EXPECT_EQ(clip->kind, ClipKind::Url);
    EXPECT_EQ(clip->aiState, AIState::Done);
    EXPECT_EQ(clip->tier, Tier::Keeper);
    EXPECT_EQ(clip->collection, Collection::Skills);
    EXPECT_EQ(clip->userCollection, Collection::Tools);
    EXPECT_EQ(clip->tags, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(clip->skillRepo, (SkillRepoRef{QStringLiteral("acme"), QStringLiteral("skills")}));
    EXPECT_EQ(clip->origin, ClipOrigin::Agent);
    EXPECT_TRUE(clip->kept);
    EXPECT_EQ(clip->imageURL, QStringLiteral("media:6f1e"));
    EXPECT_EQ(clip->sourceURL, QStringLiteral("https://example.org"));
    EXPECT_EQ(clip->copyCount, 3);
    EXPECT_EQ(clip->readingMinutes, 4);
    EXPECT_EQ(clip->readingValue, 7);
    EXPECT_EQ(clip->keyPoints, QStringList{QStringLiteral("one")});
    EXPECT_EQ(clip->ruleSite, QStringLiteral("github.com"));
    // No wire key sets sensitive, so it stays empty.
    EXPECT_FALSE(clip->sensitive);
}

TEST(WireClipDecoding, MinimalClipTakesTheFallbacks)
{
    const std::optional<Clip> clip = WireClip::fromJson(minimalWireClip()).toClip();
    ASSERT_TRUE(clip);
    // Absent aiState and origin read as Pending and User, while absent tier, collection, userTags
    // and deletedAt stay empty optionals rather than taking defaults.
    EXPECT_EQ(clip->aiState, AIState::Pending);
    EXPECT_EQ(clip->origin, ClipOrigin::User);
    EXPECT_TRUE(clip->tags.isEmpty());
    EXPECT_FALSE(clip->kept);
    EXPECT_FALSE(clip->tier);
    EXPECT_FALSE(clip->collection);
    EXPECT_FALSE(clip->userTags);
    EXPECT_FALSE(clip->deletedAt);
}

// One row names the key to damage, the value to put there and the error kind that decoding must
// report.
struct BrokenKey
{
    const char *key;
    QJsonValue value; // undefined: the key is removed
    DecodingError::Case expected;
};

class WireClipRequiredKeys : public testing::TestWithParam<BrokenKey>
{};

TEST_P(WireClipRequiredKeys, FailTheWholeClip)
{
    // Starts from the full clip so that the one changed key is the only possible cause of failure.
    QJsonObject object = fullWireClip();
    if (GetParam().value.isUndefined())
        object.remove(QLatin1String(GetParam().key));
    else
        object.insert(QLatin1String(GetParam().key), GetParam().value);
    const DecodingError error = decodeFailure(object);
    EXPECT_EQ(error.kind(), GetParam().expected);
    // The path is the bare key, because every damaged key sits at the top level.
    EXPECT_EQ(error.path(), QLatin1String(GetParam().key));
}

using Case = DecodingError::Case;
// These two mark a row's removal case and its null case.
const QJsonValue missing(QJsonValue::Undefined);
const QJsonValue null(QJsonValue::Null);

// Removing any of the eight required keys gives MissingKey, and a null one gives NullValue. A
// value of the wrong JSON type gives WrongType even for optional keys such as tags, kept or
// version, so a mistyped optional fails the whole clip. A copyCount of 1.5 is a number but not an
// integer, so it gives BadValue instead.
INSTANTIATE_TEST_SUITE_P(
    Table, WireClipRequiredKeys,
    testing::Values(
        BrokenKey{"id", missing, Case::MissingKey},
        BrokenKey{"createdAt", missing, Case::MissingKey},
        BrokenKey{"updatedAt", missing, Case::MissingKey},
        BrokenKey{"kind", missing, Case::MissingKey}, BrokenKey{"text", missing, Case::MissingKey},
        BrokenKey{"contentHash", missing, Case::MissingKey},
        BrokenKey{"pinned", missing, Case::MissingKey},
        BrokenKey{"copyCount", missing, Case::MissingKey}, BrokenKey{"id", null, Case::NullValue},
        BrokenKey{"text", null, Case::NullValue}, BrokenKey{"pinned", null, Case::NullValue},
        BrokenKey{"text", QJsonValue(5), Case::WrongType},
        BrokenKey{"pinned", QJsonValue(QStringLiteral("true")), Case::WrongType},
        BrokenKey{"copyCount", QJsonValue(QStringLiteral("3")), Case::WrongType},
        BrokenKey{"copyCount", QJsonValue(1.5), Case::BadValue},
        BrokenKey{"createdAt", QJsonValue(1741064767), Case::WrongType},
        BrokenKey{"tags", QJsonValue(QStringLiteral("a")), Case::WrongType},
        BrokenKey{"kept", QJsonValue(1), Case::WrongType},
        BrokenKey{"readingMinutes", QJsonValue(QStringLiteral("4")), Case::WrongType},
        BrokenKey{"sourceApp", QJsonValue(QJsonArray()), Case::WrongType},
        BrokenKey{"version", QJsonValue(true), Case::WrongType}));

// Nested paths use index and dot notation: the integer 2 at position 1 of keyPoints is reported as
// "keyPoints[1]", and a skillRepo lacking repo is reported as "skillRepo.repo" with MissingKey.
TEST(WireClipDecoding, WrongTypesInsideListsAndObjectsNameTheirPath)
{
    QJsonObject object = fullWireClip();
    object.insert(QStringLiteral("keyPoints"), QJsonArray{QStringLiteral("a"), 2});
    EXPECT_EQ(decodeFailure(object).path(), QStringLiteral("keyPoints[1]"));

    object = fullWireClip();
    object.insert(QStringLiteral("skillRepo"),
                  QJsonObject{{QStringLiteral("owner"), QStringLiteral("acme")}});
    const DecodingError error = decodeFailure(object);
    EXPECT_EQ(error.kind(), DecodingError::Case::MissingKey);
    EXPECT_EQ(error.path(), QStringLiteral("skillRepo.repo"));
}

// A null optional decodes exactly as if its key were missing, so the whole WireClip equals the one
// decoded from the untouched minimal clip.
TEST(WireClipDecoding, NullOptionalsReadAsAbsent)
{
    QJsonObject object = minimalWireClip();
    for (const char *key : {"deletedAt", "sourceApp", "aiState", "tags", "skillRepo", "kept",
                            "userTags", "readingMinutes", "version"})
        object.insert(QLatin1String(key), QJsonValue::Null);
    const WireClip wire = WireClip::fromJson(object);
    EXPECT_EQ(wire, WireClip::fromJson(minimalWireClip()));
}

TEST(WireClipDecoding, NonObjectFailsAsWrongType)
{
    // An empty object fails on its first absent required key, so the kind is MissingKey, not
    // WrongType.
    EXPECT_EQ(decodeFailure(QJsonObject()).kind(), DecodingError::Case::MissingKey);
    try {
        // The second argument is the path for errors; a value that is not an object is reported as
        // WrongType at that path itself.
        WireClip::fromJson(QJsonValue(QJsonArray()), QStringLiteral("clips[0]"));
        ADD_FAILURE();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Case::WrongType);
        EXPECT_EQ(error.path(), QStringLiteral("clips[0]"));
    }
}

// One row holds a test name, the key to overwrite in the minimal clip, its new value and a check
// on what toClip returns.
struct Conversion
{
    const char *name;
    const char *key;
    QJsonValue value;
    std::function<void(const std::optional<Clip> &)> check;
};

class WireClipConversion : public testing::TestWithParam<Conversion>
{};

TEST_P(WireClipConversion, AppliesItsRule)
{
    // fromJson must succeed for every row; only toClip's result varies.
    QJsonObject object = minimalWireClip();
    object.insert(QLatin1String(GetParam().key), GetParam().value);
    GetParam().check(WireClip::fromJson(object).toClip());
}

// Wraps a literal as a JSON string so that the rows stay short.
QJsonValue text(const char *value)
{
    return QJsonValue(QString::fromUtf8(value));
}

// toClip returns nullopt for a braced or non-UUID id, a createdAt without a zone, an unparseable
// updatedAt, or a required date whose UTC value falls outside years 1 to 9999:
// 0001-01-01T00:30+01:00 is 0000-12-31T23:30 UTC, and 9999-12-31T23:30-01:00 is 10000-01-01T00:30
// UTC. Unknown kinds and states take Text and Pending, and unknown filings become empty. Origin
// matching is case-sensitive, with User as the fallback, and a copyCount of 2^40 is clamped to
// INT_MAX. The last argument names each instance after its row, so the names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, WireClipConversion,
    testing::Values(
        Conversion{"UpperCaseIdentifier", "id", text("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F"),
                   [](auto clip) { ASSERT_TRUE(clip); }},
        Conversion{"BracedIdentifier", "id", text("{6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f}"),
                   [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"NoIdentifier", "id", text("clip-1"), [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"DateWithoutFraction", "createdAt", text("2025-03-04T05:06:07Z"),
                   [](auto clip) { EXPECT_EQ(clip->createdAt, march4Utc(5, 6, 7)); }},
        Conversion{"DateWithOffset", "createdAt", text("2025-03-04T07:06:07.250+02:00"),
                   [](auto clip) { EXPECT_EQ(clip->createdAt, march4Utc(5, 6, 7, 250)); }},
        Conversion{"CreatedWithoutZone", "createdAt", text("2025-03-04T05:06:07"),
                   [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"UpdatedNotADate", "updatedAt", text("yesterday"),
                   [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"CreatedBeforeYearOne", "createdAt", text("0001-01-01T00:30:00+01:00"),
                   [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"UpdatedAfterYear9999", "updatedAt", text("9999-12-31T23:30:00-01:00"),
                   [](auto clip) { EXPECT_FALSE(clip); }},
        Conversion{"ExpiryAfterYear9999", "expiresAt", text("9999-12-31T23:59:59-00:01"),
                   [](auto clip) {
                       // Shifting by one minute turns 23:59:59 into 10000-01-01T00:00:59 UTC; an
                       // out-of-range optional date reads as absent instead of failing the clip,
                       // so the clip must still exist.
                       ASSERT_TRUE(clip);
                       EXPECT_FALSE(clip->expiresAt);
                   }},
        Conversion{"DeletedWithoutZone", "deletedAt", text("2025-03-04T05:06:07"),
                   [](auto clip) {
                       // A deletedAt without a zone is likewise dropped while the clip is kept,
                       // unlike the same text in createdAt.
                       ASSERT_TRUE(clip);
                       EXPECT_FALSE(clip->deletedAt);
                   }},
        Conversion{"DeletedWithFraction", "deletedAt", text("2025-03-04T05:06:07.001Z"),
                   [](auto clip) { EXPECT_EQ(clip->deletedAt, march4Utc(5, 6, 7, 1)); }},
        Conversion{"ExpiryNotADate", "expiresAt", text("soon"),
                   [](auto clip) { EXPECT_FALSE(clip->expiresAt); }},
        Conversion{"ReadNotADate", "readAt", text("2025-13-01T00:00:00Z"),
                   [](auto clip) { EXPECT_FALSE(clip->readAt); }},
        Conversion{"UnknownKind", "kind", text("video"),
                   [](auto clip) { EXPECT_EQ(clip->kind, ClipKind::Text); }},
        Conversion{"UnknownState", "aiState", text("queued"),
                   [](auto clip) { EXPECT_EQ(clip->aiState, AIState::Pending); }},
        Conversion{"UnknownTier", "tier", text("gold"),
                   [](auto clip) { EXPECT_FALSE(clip->tier); }},
        Conversion{"UnknownShelf", "collection", text("Read"),
                   [](auto clip) { EXPECT_FALSE(clip->collection); }},
        Conversion{"UnknownUserShelf", "userCollection", text("attic"),
                   [](auto clip) { EXPECT_FALSE(clip->userCollection); }},
        Conversion{"CapitalAgent", "origin", text("Agent"),
                   [](auto clip) { EXPECT_EQ(clip->origin, ClipOrigin::User); }},
        Conversion{"UnknownOrigin", "origin", text("robot"),
                   [](auto clip) { EXPECT_EQ(clip->origin, ClipOrigin::User); }},
        Conversion{"HugeCopyCount", "copyCount", QJsonValue(qint64(1) << 40),
                   [](auto clip) { EXPECT_EQ(clip->copyCount, INT_MAX); }}),
    [](const testing::TestParamInfo<Conversion> &info) { return std::string(info.param.name); });

// A local clip with everything set, the server's filing included.
Clip localClip(ClipOrigin origin)
{
    // Every field is set, including an upper-case id, a file URL for the image and an empty but
    // present userTags list, so the pushing tests can see which fields are left out and how values
    // are normalised.
    return Clip{
        .id = QUuid::fromString(QStringLiteral("6F1E2C0A-5B7D-4E3A-9C1F-0A2B3C4D5E6F")),
        .createdAt = march4Utc(5, 6, 7, 89),
        .updatedAt = march4Utc(6, 0, 0),
        .kind = ClipKind::Url,
        .text = QStringLiteral("https://github.com/acme/skills"),
        .contentHash = QStringLiteral("ab12"),
        .sourceApp = QStringLiteral("org.mozilla.firefox"),
        .sourceURL = QStringLiteral("https://example.org"),
        .sensitive = std::nullopt,
        .aiState = AIState::Done,
        .tier = Tier::Keeper,
        .collection = Collection::Skills,
        .tags = {QStringLiteral("a")},
        .title = QStringLiteral("Skills"),
        .summary = QStringLiteral("Sum"),
        .imageURL = QStringLiteral("file:///tmp/a.jpg"),
        .site = QStringLiteral("github.com"),
        .skillRepo = SkillRepoRef{QStringLiteral("acme"), QStringLiteral("skills")},
        .pinned = true,
        .copyCount = 2,
        .origin = origin,
        .agentClient = QStringLiteral("cli"),
        .expiresAt = march4Utc(9, 0, 0),
        .kept = true,
        .readAt = march4Utc(7, 0, 0),
        .note = QStringLiteral("n"),
        .userTags = QStringList(),
        .userCollection = Collection::Tools,
        .readingMinutes = 4,
        .keyPoints = QStringList{QStringLiteral("one")},
        .readingValue = 7,
        .readingReason = QStringLiteral("useful"),
        .ruleSite = QStringLiteral("github.com"),
    };
}

TEST(WireClipPushing, CarriesOnlyWhatThisMachineMakes)
{
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical. It omits every
    // server-filed field, such as aiState, tier, tags or summary, and it omits kept for a user's
    // clip.
    const QJsonObject json = WireClip::pushing(localClip(ClipOrigin::User)).toJson();
    EXPECT_EQ(QStringList(json.keys()),
              (QStringList{"contentHash", "copyCount", "createdAt", "id", "kind", "note", "pinned",
                           "readAt", "sourceApp", "sourceUrl", "text", "updatedAt",
                           "userCollection", "userTags"}));
    // The id is written in lower case without braces, even though the local value was built from
    // upper-case text.
    EXPECT_EQ(json.value(u"id").toString(), QStringLiteral("6f1e2c0a-5b7d-4e3a-9c1f-0a2b3c4d5e6f"));
    EXPECT_EQ(json.value(u"createdAt").toString(), QStringLiteral("2025-03-04T05:06:07.089Z"));
    // A present but empty userTags list is still sent, as an empty array.
    EXPECT_EQ(json.value(u"userTags").toArray(), QJsonArray());
    EXPECT_EQ(json.value(u"userCollection").toString(), QStringLiteral("tools"));
}

TEST(WireClipPushing, KeptGoesOnlyWithAnAgentsClip)
{
    // kept is sent for an agent's clip even when false, and left out for a user's clip even when
    // true.
    Clip agentClip = localClip(ClipOrigin::Agent);
    agentClip.kept = false;
    EXPECT_EQ(WireClip::pushing(agentClip).toJson().value(u"kept"), QJsonValue(false));
    EXPECT_FALSE(WireClip::pushing(localClip(ClipOrigin::User)).toJson().contains(u"kept"));
}

TEST(WireClipPushing, AbsentOptionalsAreLeftOut)
{
    Clip clip = localClip(ClipOrigin::User);
    clip.userTags.reset();
    clip.note.reset();
    clip.readAt.reset();
    clip.sourceApp.reset();
    // The fixture leaves deletedAt empty, so it is set here; the last check shows that it is
    // omitted when empty.
    clip.deletedAt = march4Utc(8, 0, 0);
    const QJsonObject json = WireClip::pushing(clip).toJson();
    for (const char *key : {"userTags", "note", "readAt", "sourceApp"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    // Times are written in UTC with exactly three fraction digits, even when the milliseconds are
    // zero.
    EXPECT_EQ(json.value(u"deletedAt").toString(), QStringLiteral("2025-03-04T08:00:00.000Z"));
    EXPECT_FALSE(WireClip::pushing(localClip(ClipOrigin::User)).toJson().contains(u"deletedAt"));
}

TEST(WireClipPushing, RoundTripKeepsTheTimeToTheMillisecond)
{
    Clip clip = localClip(ClipOrigin::User);
    clip.createdAt = QDateTime::fromMSecsSinceEpoch(1741064767089, Qt::UTC);
    // With a one-hour offset, 05:06:07.999+01:00 is sent as 04:06:07.999Z, and the decoded value
    // still equals the original because QDateTime equality compares instants.
    clip.updatedAt = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 999), Qt::OffsetFromUTC, 3600);
    const WireClip wire = WireClip::fromJson(WireClip::pushing(clip).toJson());
    const std::optional<Clip> back = wire.toClip();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, clip.id);
    // createdAt is compared with one millisecond of slack, while updatedAt must match exactly.
    EXPECT_LE(std::abs(back->createdAt.msecsTo(clip.createdAt)), 1);
    EXPECT_EQ(back->updatedAt, clip.updatedAt);
    EXPECT_EQ(wire.updatedAt, QStringLiteral("2025-03-04T04:06:07.999Z"));
}

} // namespace
