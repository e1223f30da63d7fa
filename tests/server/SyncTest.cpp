/*
 * Drives the server's sync push and pull endpoints over HTTP and checks which clips each push
 * accepts or rejects and what later pulls return. Most tests use SyncTest, which starts the server
 * with a long filer delay so stored clips stay as pushed. PagedSyncTest shrinks the page to three
 * clips, and PageFitTest keeps the default arguments. Parameterised suites run malformed clips,
 * bad cursors and oversized texts through one test body each. raw and withRawValues let a test
 * send JSON that QJsonObject cannot represent: raw hides hex-encoded bytes in a marker string, and
 * withRawValues puts the bytes back into the serialized body before it is posted.
 */
#include "RawConnection.h"
#include "ServerFixture.h"

namespace {

// Filing renumbers clips on its own; these tests keep it out of the way.
class SyncTest : public ServerTest
{
protected:
    // These arguments are passed to the server when it starts. The large filer delay keeps filing
    // from running during a test, so pulled clips keep the numbering their push gave them.
    QStringList serverArguments() const override { return {"--filer-delay", "600000"}; }
};

// These keys must appear on every pulled clip, live or deleted;
// EveryPulledClipCarriesTheRequiredKeysAndZonedDates checks each of them.
const QStringList requiredKeys{"id",   "createdAt",   "updatedAt", "kind",
                               "text", "contentHash", "pinned",    "copyCount"};

// A value written into a push as raw JSON, for what a QJsonObject cannot hold.
QString raw(const QByteArray &json)
{
    // Hex carries any bytes through an ordinary JSON string unchanged, including numbers no double
    // can hold and sequences that are not valid UTF-8.
    return QStringLiteral("raw:") + QString::fromLatin1(json.toHex());
}

// Finds each quoted marker in a serialized body and replaces the whole string literal, quotes
// included, with the bytes its hex stands for. Text between markers is copied unchanged. Call it
// on the output of QJsonDocument, after the markers have been written, because the result may no
// longer be JSON that Qt would accept.
QByteArray withRawValues(const QByteArray &body)
{
    // The pattern includes the surrounding quotes so the decoded value replaces the whole literal.
    // The character class is lowercase because QByteArray::toHex writes lowercase.
    static const QRegularExpression marker(QStringLiteral(R"re("raw:([0-9a-f]*)")re"));
    // The body is decoded once so that capture offsets index the same QString the slices are taken
    // from.
    const QString text = QString::fromUtf8(body);
    QByteArray result;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text)) {
        // Copies the text between the end of the previous match, starting at 0, and the start of
        // this match.
        result += text.mid(at, match.capturedStart() - at).toUtf8();
        // Writes the decoded bytes directly without re-encoding them, so invalid UTF-8 and
        // out-of-range numbers reach the server exactly as written.
        result += QByteArray::fromHex(match.captured(1).toLatin1());
        at = match.capturedEnd();
    }
    // Appends whatever follows the last match. A body with no markers passes through whole.
    return result + text.mid(at).toUtf8();
}

// Describes one malformed-clip case: a name used as the test suffix, and a function that damages
// an otherwise valid wire clip in place.
struct BadClip
{
    const char *name;
    std::function<void(QJsonObject &)> spoil;
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const BadClip &clip, std::ostream *out)
{
    *out << clip.name;
}

class RefusedClipTest : public SyncTest, public testing::WithParamInterface<BadClip>
{};

// The spoiled clip sits between two valid ones, so the test shows that a bad element is rejected
// on its own while the rest of the array is still taken.
TEST_P(RefusedClipTest, RefusesTheBadClipAndTakesTheOthers)
{
    const QString token = anonymousToken();
    const QString first = newId().toLower();
    const QString second = newId().toLower();
    const QString badId = newId().toLower();
    // The bad clip gets its own fresh id, so the final pull can show that nothing was stored under
    // it.
    QJsonObject bad = wireClip(badId, "bad", at(1));
    GetParam().spoil(bad);

    const QJsonObject body{
        {"clips", QJsonArray{wireClip(first, "one", at(1)), bad, wireClip(second, "two", at(1))}}};

    // The body goes through withRawValues so that cases built with raw() send their literal bytes.
    // All other cases pass through unchanged.
    const HttpProbe::Reply reply = http->post(
        "/api/sync/push", withRawValues(QJsonDocument(body).toJson(QJsonDocument::Compact)), token);

    ASSERT_EQ(reply.status, 200);
    const QJsonObject result = reply.json();
    const QJsonArray accepted = result.value("accepted").toArray();
    const QJsonArray rejected = result.value("rejected").toArray();
    // The two valid clips must be accepted in the order they were pushed.
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[0].toObject().value("id").toString(), first);
    EXPECT_EQ(accepted[1].toObject().value("id").toString(), second);
    EXPECT_EQ(accepted[0].toObject().value("updatedAt").toString(), "2026-03-01T10:01:00.000Z");
    ASSERT_EQ(rejected.size(), 1);
    EXPECT_FALSE(rejected[0].toObject().value("reason").toString().isEmpty());
    // The rejected entry must still carry a string id, even in cases such as NoUuid where the
    // spoiler replaced it.
    EXPECT_TRUE(rejected[0].toObject().value("id").isString());
    // Only the two valid clips may be stored, and none under the bad clip's id.
    const QHash<QString, QJsonObject> stored = pullAll(token);
    EXPECT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored.contains(badId));
}

// The last lambda names each instance after BadClip::name. For example, the null-text case runs as
// Malformed/RefusedClipTest.RefusesTheBadClipAndTakesTheOthers/NullText.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RefusedClipTest,
    testing::Values(
        BadClip{"MissingContentHash", [](QJsonObject &clip) { clip.remove("contentHash"); }},
        BadClip{"NullText", [](QJsonObject &clip) { clip.insert("text", QJsonValue::Null); }},
        BadClip{"PinnedAsText", [](QJsonObject &clip) { clip.insert("pinned", "yes"); }},
        BadClip{"FractionalCopyCount", [](QJsonObject &clip) { clip.insert("copyCount", 1.5); }},
        BadClip{"CopyCountAboveADouble",
                [](QJsonObject &clip) { clip.insert("copyCount", raw("1e400")); }},
        BadClip{"CopyCountBelowADouble",
                [](QJsonObject &clip) { clip.insert("copyCount", raw("-1e400")); }},
        BadClip{"CopyCountTooSmallForADouble",
                [](QJsonObject &clip) { clip.insert("copyCount", raw("1e-400")); }},
        BadClip{"EscapedLoneSurrogate",
                [](QJsonObject &clip) { clip.insert("text", raw(R"("a\ud800b")")); }},
        BadClip{"EncodedLoneSurrogate",
                [](QJsonObject &clip) {
                    // The literal is split in two so the hex escape ends before the letter b. Left
                    // joined, b would be read as one more hex digit of the escape.
                    clip.insert("text", raw("\"a\xed\xa0\x80"
                                            "b\""));
                }},
        BadClip{"LoneSurrogateInATag",
                [](QJsonObject &clip) { clip.insert("userTags", raw(R"(["ok","\udc00"])")); }},
        BadClip{"DateWithoutZone",
                [](QJsonObject &clip) { clip.insert("updatedAt", "2026-03-01T10:00:00"); }},
        BadClip{"UnreadableDeletion", [](QJsonObject &clip) { clip.insert("deletedAt", "soon"); }},
        BadClip{"UnknownKind", [](QJsonObject &clip) { clip.insert("kind", "video"); }},
        BadClip{"UnknownShelf", [](QJsonObject &clip) { clip.insert("userCollection", "attic"); }},
        BadClip{"UnknownOrigin", [](QJsonObject &clip) { clip.insert("origin", "robot"); }},
        BadClip{"UnreadableExpiry", [](QJsonObject &clip) { clip.insert("expiresAt", "soon"); }},
        BadClip{"TagsNotText", [](QJsonObject &clip) { clip.insert("userTags", QJsonArray{1}); }},
        BadClip{"NoUuid", [](QJsonObject &clip) { clip.insert("id", "clip-1"); }}),
    [](const testing::TestParamInfo<BadClip> &info) { return info.param.name; });

// A bare number is not an object, so there is no id to echo. It is still listed as rejected, with
// an empty id, and the valid clip beside it is accepted.
TEST_F(SyncTest, AnElementThatIsNoObjectIsRefusedWithAnEmptyIdentifier)
{
    const HttpProbe::Reply reply =
        push(anonymousToken(), {wireClip(newId(), "one", at(1)), QJsonValue(42)});

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value("accepted").toArray().size(), 1);
    EXPECT_EQ(reply.json().value("rejected").toArray()[0].toObject().value("id").toString(), "");
}

// The reply echoes the id exactly as it was sent, while storage keys the clip by the lowercased
// id.
TEST_F(SyncTest, EchoesIdentifiersAsReceivedAndKeepsThemInLowerCase)
{
    const QString token = anonymousToken();
    const QString upper = newId().toUpper();

    const HttpProbe::Reply reply = push(token, {wireClip(upper, "shouting", at(1))});

    EXPECT_EQ(reply.json().value("accepted").toArray()[0].toObject().value("id").toString(), upper);
    EXPECT_TRUE(pullAll(token).contains(upper.toLower()));
}

// Three versions share one id. The second is newer than the first and is taken. The third is older
// than the second and is rejected, even though it is newer than the first. So each element is
// compared with what was stored just before it.
TEST_F(SyncTest, OneIdentifierTwiceInAPushIsTakenInOrder)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();

    const HttpProbe::Reply reply =
        push(token, {wireClip(id, "first", at(10)), wireClip(id, "second", at(30)),
                     wireClip(id, "stale", at(20))});

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value("accepted").toArray().size(), 2);
    EXPECT_EQ(reply.json().value("rejected").toArray().size(), 1);
    const QHash<QString, QJsonObject> stored = pullAll(token);
    EXPECT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.value(id).value("text").toString(), "second");
}

// New clips are inserted several to a statement: each keeps its own values.
TEST_F(SyncTest, EveryNewClipOfALargePushKeepsItsOwnText)
{
    const QString token = anonymousToken();
    QJsonArray clips;
    QStringList ids;
    // Each text carries its index, so a value that lands in another row's clip is caught by the
    // loop below.
    for (int index = 0; index < 90; ++index) {
        ids.append(newId().toLower());
        clips.append(wireClip(ids.last(), QStringLiteral("clip %1").arg(index), at(1)));
    }

    ASSERT_EQ(push(token, clips).status, 200);

    const QHash<QString, QJsonObject> stored = pullAll(token);
    ASSERT_EQ(stored.size(), ids.size());
    for (int index = 0; index < ids.size(); ++index) {
        EXPECT_EQ(stored.value(ids[index]).value("text").toString(),
                  QStringLiteral("clip %1").arg(index));
    }
}

// After a stale push is refused, the stored newer copy must turn up in a pull taken after the
// refusal.
TEST_F(SyncTest, RefusesAStalePushAndOffersTheNewerCopyAgain)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    push(token, {wireClip(id, "newer", at(30))});
    // The cursor is read after the first push, so a later pull from it returns only changes made
    // after that point.
    const qint64 cursor =
        http->get("/api/sync/pull?since=0", token).json().value("cursor").toInteger();

    const HttpProbe::Reply stale = push(token, {wireClip(id, "older", at(10))});

    const QJsonArray rejected = stale.json().value("rejected").toArray();
    ASSERT_EQ(rejected.size(), 1);
    EXPECT_EQ(rejected[0].toObject().value("id").toString(), id);
    EXPECT_EQ(rejected[0].toObject().value("reason").toString(), "stale");
    // The clip is found after the cursor taken before the stale push, so the refusal must have
    // offered the stored copy again as a new change.
    EXPECT_EQ(pullAll(token, cursor).value(id).value("text").toString(), "newer");
}

// An equal update time does not count as stale. The second push changes only pinned, and the pull
// shows that change was stored.
TEST_F(SyncTest, APushOfTheSameUpdateTimeIsTaken)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    push(token, {wireClip(id, "first", at(30))});

    const HttpProbe::Reply again = push(token, {wireClip(id, "first", at(30), {{"pinned", true}})});

    EXPECT_EQ(again.json().value("accepted").toArray().size(), 1);
    EXPECT_TRUE(pullAll(token).value(id).value("pinned").toBool());
}

// The first push sets every user field, and each must come back unchanged. The second, newer push
// carries none of them except an empty tag list. Every field it leaves out must disappear rather
// than keep its old value.
TEST_F(SyncTest, ReplacesTheUsersFieldsAndClearsWhatAPushLeavesOut)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    const QJsonObject full{{"sourceApp", "org.kde.kate"},
                           {"sourceUrl", "https://example.org/page"},
                           {"kept", true},
                           {"readAt", "2026-03-01T11:00:00.500Z"},
                           {"note", "remember this"},
                           {"userTags", QJsonArray{"a", "b"}},
                           {"userCollection", "ideas"},
                           {"deletedAt", "2026-03-01T12:00:00.000Z"},
                           {"pinned", true},
                           {"copyCount", 7}};
    const QJsonObject pushed = wireClip(id, "with everything", at(1), full);
    push(token, {pushed});

    const QJsonObject first = pullAll(token).value(id);
    // Compares every key that was pushed, including the ones wireClip supplies, and names the key
    // in any failure.
    for (auto entry = pushed.begin(); entry != pushed.end(); ++entry)
        EXPECT_EQ(first.value(entry.key()), entry.value()) << entry.key().toStdString();

    // A later update time than the first push, so this push is not stale and replaces the stored
    // fields.
    push(token, {wireClip(id, "with nothing", at(2), {{"userTags", QJsonArray{}}})});

    const QJsonObject second = pullAll(token).value(id);
    for (const char *cleared :
         {"sourceApp", "sourceUrl", "kept", "readAt", "note", "userCollection", "deletedAt"})
        EXPECT_FALSE(second.contains(cleared)) << cleared;
    // An empty tag list is stored and returned as an empty array, not dropped like the other
    // missing fields.
    EXPECT_EQ(second.value("userTags"), QJsonArray());
    EXPECT_EQ(second.value("text").toString(), "with nothing");
}

// Origin, agent client and expiry are each stored and pulled back exactly as they were pushed.
TEST_F(SyncTest, KeepsWhoMadeAClipAndUntilWhenItLives)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    const QJsonObject made{{"origin", "agent"},
                           {"agentClient", "terminal-helper"},
                           {"expiresAt", "2099-03-08T10:00:00.250Z"}};

    push(token, {wireClip(id, "an agent's note", at(1), made)});

    const QJsonObject pulled = pullAll(token).value(id);
    for (auto entry = made.begin(); entry != made.end(); ++entry)
        EXPECT_EQ(pulled.value(entry.key()), entry.value()) << entry.key().toStdString();
}

// An agent clip nobody kept leaves once its expiry has passed, its deletion pulled like any
// other change; one kept stays and no longer expires. A Keep pushed by a device that had not
// pulled the expiry wins over it, although its update is older than the deletion.
TEST_F(SyncTest, AnAgentClipNobodyKeptLeavesAtItsExpiry)
{
    const QString token = anonymousToken();
    // One minute in the past, so the expiry has already passed when the push is stored. It is
    // formatted with milliseconds so it can be compared as a string with the pulled deletedAt.
    const QString past = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs);
    const QJsonObject agents{{"origin", "agent"}, {"expiresAt", past}};
    // The same agent fields as above, with kept added.
    QJsonObject kept = agents;
    kept.insert("kept", true);
    const QString expired = newId().toLower();
    const QString keptBefore = newId().toLower();
    const QString keptLate = newId().toLower();
    // expired and keptLate are both unkept agent clips whose expiry has passed. keptBefore is kept
    // from the start.
    push(token, {wireClip(expired, "expired", at(1), agents),
                 wireClip(keptBefore, "kept before", at(1), kept),
                 wireClip(keptLate, "kept late", at(1), agents)});

    QHash<QString, QJsonObject> pulled = pullAll(token);
    // The deletion time is the expiry itself, not the moment the push was stored.
    EXPECT_EQ(pulled.value(expired).value("deletedAt").toString(), past);
    // A clip that was kept before its expiry is neither deleted nor left with an expiry.
    EXPECT_FALSE(pulled.value(keptBefore).contains("deletedAt"));
    EXPECT_FALSE(pulled.value(keptBefore).contains("expiresAt"));
    ASSERT_TRUE(pulled.value(keptLate).contains("deletedAt"));

    // Only keptLate is pushed again, now kept, so expired keeps its deletion, as the last check
    // confirms.
    const HttpProbe::Reply reply = push(token, {wireClip(keptLate, "kept late", at(2), kept)});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value("accepted").toArray().size(), 1);
    pulled = pullAll(token);
    EXPECT_FALSE(pulled.value(keptLate).contains("deletedAt"));
    EXPECT_FALSE(pulled.value(keptLate).contains("expiresAt"));
    EXPECT_EQ(pulled.value(keptLate).value("kept"), true);
    EXPECT_TRUE(pulled.value(expired).contains("deletedAt")) << "an expiry nobody undid stays";
}

TEST_F(SyncTest, AClipPushedWithoutAnOriginComesBackWithoutOne)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();

    push(token, {wireClip(id, "copied by hand", at(1))});

    const QJsonObject clip = pullAll(token).value(id);
    for (const char *absent : {"origin", "agentClient", "expiresAt"})
        EXPECT_FALSE(clip.contains(absent)) << absent;
}

// The tombstone's deletedAt is sent with a +02:00 offset and must come back converted to UTC with
// milliseconds: 10:05 at +02:00 becomes 08:05 with a Z.
TEST_F(SyncTest, EveryPulledClipCarriesTheRequiredKeysAndZonedDates)
{
    const QString token = anonymousToken();
    push(token, {wireClip(newId(), "alive", at(1)),
                 wireClip(newId(), "gone", at(2), {{"deletedAt", "2026-03-01T10:05:00+02:00"}})});
    // Requires exactly three fractional digits and a trailing Z, so any offset or missing
    // milliseconds fails.
    static const QRegularExpression date(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));

    const QHash<QString, QJsonObject> clips = pullAll(token);

    ASSERT_EQ(clips.size(), 2);
    for (const QJsonObject &clip : clips) {
        for (const QString &key : requiredKeys)
            EXPECT_TRUE(clip.contains(key)) << key.toStdString();
        for (const char *key : {"createdAt", "updatedAt", "deletedAt"}) {
            const QString text = clip.value(key).toString();
            // An optional date passes when it is absent. When present, it must match the pattern.
            EXPECT_TRUE(!clip.contains(key) || date.match(text).hasMatch()) << text.toStdString();
        }
    }
    // The deleted clip is found by its text because the pushed ids were not kept.
    const auto tombstone = std::find_if(clips.begin(), clips.end(), [](const QJsonObject &clip) {
        return clip.value("text") == "gone";
    });
    EXPECT_EQ(tombstone->value("deletedAt").toString(), "2026-03-01T08:05:00.000Z");
}

// title, collection and imageUrl belong to the server. A push that names them must not set them.
TEST_F(SyncTest, IgnoresTheServersOwnFieldsInAPush)
{
    const QString token = anonymousToken();
    const QString id = newId();

    push(
        token,
        {wireClip(id, "plain", at(1),
                  {{"title", "forged"}, {"collection", "shop"}, {"imageUrl", "media:elsewhere"}})});

    const QJsonObject clip = pullAll(token).value(id);
    EXPECT_NE(clip.value("title").toString(), "forged");
    EXPECT_NE(clip.value("collection").toString(), "shop");
    EXPECT_FALSE(clip.contains("imageUrl"));
}

// Bob's copy is older than Ann's, yet it is accepted. Staleness is judged only within one account,
// and each account pulls back its own text.
TEST_F(SyncTest, KeepsEachAccountsCopyOfOneIdentifier)
{
    const QString ann = anonymousToken();
    const QString bob = anonymousToken();
    const QString id = newId().toLower();

    push(ann, {wireClip(id, "ann's", at(1))});
    const HttpProbe::Reply bobs = push(bob, {wireClip(id, "bob's", at(0))});

    EXPECT_EQ(bobs.json().value("accepted").toArray().size(), 1);
    EXPECT_EQ(pullAll(ann).value(id).value("text").toString(), "ann's");
    EXPECT_EQ(pullAll(bob).value(id).value("text").toString(), "bob's");
}

// A body that is not JSON, an envelope without a clips key, and a non-numeric cursor each get a
// 400 for the whole request, rather than per-clip rejections.
TEST_F(SyncTest, RefusesABrokenEnvelope)
{
    const QString token = anonymousToken();

    EXPECT_EQ(http->post("/api/sync/push", QByteArray("not json"), token).status, 400);
    EXPECT_EQ(http->post("/api/sync/push", QJsonObject{{"items", QJsonArray()}}, token).status,
              400);
    EXPECT_EQ(http->get("/api/sync/pull?since=soon", token).status, 400);
}

class RefusedCursorTest : public SyncTest, public testing::WithParamInterface<const char *>
{};

// Each value is placed in the URL as given, so the percent escapes arrive as a space, a NUL and a
// plus. Those, a sign, a decimal point, an empty value and nineteen digits must all be refused.
TEST_P(RefusedCursorTest, RefusesACursorThatIsNotPlainDigits)
{
    EXPECT_EQ(
        http->get(QStringLiteral("/api/sync/pull?since=") + GetParam(), anonymousToken()).status,
        400);
}

INSTANTIATE_TEST_SUITE_P(NotDigits, RefusedCursorTest,
                         testing::Values("%201", "1%00", "%2B1", "-1", "1.0", "",
                                         "1234567890123456789"));

// Eighteen digits are accepted, while the nineteen-digit case above is refused.
TEST_F(SyncTest, TakesACursorOfEighteenDigits)
{
    EXPECT_EQ(http->get("/api/sync/pull?since=999999999999999999", anonymousToken()).status, 200);
}

// Pushes one hundred clips of one million characters each, in two batches of fifty. With no reply
// allowed past 8 MiB, about 100 MiB of text needs at least thirteen pages, which is why the test
// expects more than ten.
TEST_F(SyncTest, EndsAPageOfLargeClipsBeforeEightMegabytes)
{
    const QString token = anonymousToken();
    const QString megabyte(1024 * 1024, u'x');
    for (int batch = 0; batch < 2; ++batch) {
        QJsonArray clips;
        for (int i = 0; i < 50; ++i)
            clips.append(wireClip(newId(), megabyte, at(i)));
        ASSERT_EQ(push(token, clips).json().value("accepted").toArray().size(), 50);
    }

    QSet<QString> pulled;
    int pages = 0;
    qint64 cursor = 0;
    // The cap of 100 pages ends the loop if more never turns false.
    for (bool more = true; more && pages < 100; ++pages) {
        const HttpProbe::Reply reply =
            http->get(QStringLiteral("/api/sync/pull?since=%1").arg(cursor), token);
        ASSERT_EQ(reply.status, 200);
        EXPECT_LE(reply.body.size(), 8 * 1024 * 1024);
        const QJsonObject page = reply.json();
        const QJsonArray clips = page.value("clips").toArray();
        // Every page must make progress. An empty page that still set more would loop without end.
        EXPECT_FALSE(clips.isEmpty());
        for (const QJsonValue &clip : clips)
            pulled.insert(clip.toObject().value("id").toString());
        cursor = page.value("cursor").toInteger();
        more = page.value("more").toBool();
    }

    EXPECT_EQ(pulled.size(), 100);
    EXPECT_GT(pages, 10);
}

// The answer is read while the body is still on its way: a client that sends the whole body
// first races the server's bounded wait for the rest of it.
TEST_F(SyncTest, AnswersPayloadTooLargeAboveTheCap)
{
    // A declared length one byte over this cap must be refused from the head alone.
    constexpr qsizetype pushCap = 64 * 1024 * 1024;
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.isOpen());

    // The head declares pushCap + 1 bytes, but only about one mebibyte of body follows, so the 413
    // can only come from the declared length.
    connection.send(
        "POST /api/sync/push HTTP/1.1\r\nAuthorization: Bearer " + anonymousToken().toUtf8() +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(pushCap + 1) +
        "\r\n\r\n" + R"({"clips":[{"text":")" + QByteArray(1024 * 1024, 'a'));

    ASSERT_TRUE(connection.readHead(5000));
    EXPECT_EQ(connection.status(), 413) << connection.received().left(200).data();
}

// Texts measured against a pull page (8 MiB): in UTF-8 already past it, past it once written
// as JSON, or within it.
struct PageFit
{
    const char *name;
    // Length of the large clip's text, in UTF-16 units.
    qsizetype units;
    char16_t letter;
    // Whether the large clip must be rejected as too large.
    bool refused;
};

void PrintTo(const PageFit &fit, std::ostream *out)
{
    *out << fit.name;
}

// Uses ServerTest directly, so the server runs with its default arguments.
class PageFitTest : public ServerTest, public testing::WithParamInterface<PageFit>
{};

// The large clip's text is units copies of letter. A small clip pushed after it must be taken in
// every case.
TEST_P(PageFitTest, RefusesAClipThatNoPageHoldsAndTakesTheRest)
{
    const QString token = anonymousToken();
    const QString large = newId().toLower();
    const QString small = newId().toLower();

    const QJsonObject answer =
        push(token, {wireClip(large, QString(GetParam().units, QChar(GetParam().letter)), at(1)),
                     wireClip(small, "small", at(2))})
            .json();

    QStringList accepted;
    for (const QJsonValue &ack : answer.value("accepted").toArray())
        accepted.append(ack.toObject().value("id").toString());
    const QJsonArray rejected = answer.value("rejected").toArray();
    EXPECT_TRUE(accepted.contains(small));
    EXPECT_EQ(accepted.contains(large), !GetParam().refused);
    ASSERT_EQ(rejected.size(), GetParam().refused ? 1 : 0);
    if (GetParam().refused) {
        EXPECT_EQ(rejected[0].toObject().value("id").toString(), large);
        EXPECT_EQ(rejected[0].toObject().value("reason").toString(), "clip too large");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageFitTest,
    testing::Values(PageFit{"Utf8PastAPage", 9 * 1024 * 1024, u'a', true},
                    PageFit{"JsonEscapesPastAPage", 2 * 1024 * 1024, u'\x01', true},
                    PageFit{"WithinAPage", 7 * 1024 * 1024, u'a', false}),
    [](const testing::TestParamInfo<PageFit> &info) { return info.param.name; });

// Pages of three clips, so the seven clips below span three pages.
class PagedSyncTest : public ServerTest
{
protected:
    QStringList serverArguments() const override
    {
        return {"--page-size", "3", "--filer-delay", "600000"};
    }
};

TEST_F(PagedSyncTest, PullsAcrossPagesAfterTheCursor)
{
    const QString token = anonymousToken();
    QJsonArray clips;
    for (int i = 0; i < 7; ++i)
        clips.append(wireClip(newId(), QStringLiteral("clip %1").arg(i), at(i)));
    // The cursor in the push reply is where a complete pull must end.
    const qint64 pushCursor = push(token, clips).json().value("cursor").toInteger();

    QList<int> sizes;
    QList<bool> more;
    qint64 cursor = 0;
    for (int page = 0; page < 3; ++page) {
        const QJsonObject reply =
            http->get(QStringLiteral("/api/sync/pull?since=%1").arg(cursor), token).json();
        // The cursor must rise strictly with every page.
        EXPECT_GT(reply.value("cursor").toInteger(), cursor);
        cursor = reply.value("cursor").toInteger();
        sizes.append(int(reply.value("clips").toArray().size()));
        more.append(reply.value("more").toBool());
    }

    // Seven clips at three a page give 3, 3 and then 1, with more false only on the last page.
    EXPECT_EQ(sizes, (QList<int>{3, 3, 1}));
    EXPECT_EQ(more, (QList<bool>{true, true, false}));
    EXPECT_EQ(cursor, pushCursor);
    // Pulling from the final cursor returns that same cursor, no clips and more false, and no
    // other keys.
    const QJsonObject empty =
        http->get(QStringLiteral("/api/sync/pull?since=%1").arg(cursor), token).json();
    EXPECT_EQ(empty, (QJsonObject{{"cursor", cursor}, {"clips", QJsonArray()}, {"more", false}}));
}

} // namespace
