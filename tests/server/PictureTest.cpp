/*
 * Exercises the media and diagnostics endpoints through the test server's HTTP probe, each test
 * starting from an anonymous account token. Pictures are uploaded with PUT to /api/media/ plus a
 * clip id and read back with GET. Each picture is linked to its clip as an imageUrl of "media:"
 * plus the id, whichever of clip and picture reaches the server first. Diagnostics posts are
 * checked on disk under the server's data folder.
 */
#include "ServerFixture.h"

namespace {

using PictureTest = ServerTest;

// Builds exactly size bytes: the JPEG start-of-image and APP0 markers, filler, then the
// end-of-image marker, so size must be at least 6; e.g. 100 gives 4 + 94 + 2 bytes.
QByteArray jpegOf(qsizetype size)
{
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    bytes += QByteArray(size - 6, '\x42');
    bytes += QByteArray("\xFF\xD9", 2);
    return bytes;
}

TEST_F(PictureTest, TakesAPictureAndPointsItsClipAtIt)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    push(token, {wireClip(id, "", at(1), {{"kind", "image"}})});
    // The cursor is taken after the clip's push, so pulling from it must show the change the
    // upload makes to that clip.
    const qint64 cursor =
        http->get("/api/sync/pull?since=0", token).json().value("cursor").toInteger();
    // At 2.9 MB this stays below the 8 MiB cap that TakesOnlyJpegsWithinTheCap checks.
    const QByteArray picture = jpegOf(2'900'000);

    // Uploading under the upper-cased id and reading back under the lower-cased one checks that
    // ids match regardless of case.
    const HttpProbe::Reply upload =
        http->put("/api/media/" + id.toUpper(), picture, "image/jpeg", token);

    ASSERT_EQ(upload.status, 200) << upload.body.toStdString();
    EXPECT_EQ(upload.json(), (QJsonObject{{"ok", true}}));
    const HttpProbe::Reply download = http->get("/api/media/" + id, token);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(download.body, picture);
    EXPECT_EQ(pullAll(token, cursor).value(id).value("imageUrl").toString(), "media:" + id);
}

TEST_F(PictureTest, APictureMayArriveBeforeItsClip)
{
    const QString token = anonymousToken();
    const QString id = newId().toLower();
    // The picture is stored before any clip with this id exists.
    ASSERT_EQ(http->put("/api/media/" + id, jpegOf(100), "image/jpeg", token).status, 200);

    push(token, {wireClip(id, "", at(1), {{"kind", "image"}})});

    EXPECT_EQ(pullAll(token).value(id).value("imageUrl").toString(), "media:" + id);
}

TEST_F(PictureTest, AnswersNotFoundForAMissingPicture)
{
    const QString ann = anonymousToken();
    const QString id = newId();
    http->put("/api/media/" + id, jpegOf(100), "image/jpeg", ann);

    // An id that was never uploaded is not found.
    EXPECT_EQ(http->get("/api/media/" + newId(), ann).status, 404);
    EXPECT_EQ(http->get("/api/media/" + id, anonymousToken()).status, 404); // another account's
}

TEST_F(PictureTest, TakesOnlyJpegsWithinTheCap)
{
    const QString token = anonymousToken();

    EXPECT_EQ(http->put("/api/media/" + newId(), "\x89PNG\r\n\x1a\n...", "image/png", token).status,
              415);
    // One byte over 8 MiB must be refused as too large.
    EXPECT_EQ(
        http->put("/api/media/" + newId(), jpegOf(8 * 1024 * 1024 + 1), "image/jpeg", token).status,
        413);
    // A path segment that is not a clip id is a bad request.
    EXPECT_EQ(http->put("/api/media/not-a-clip", jpegOf(100), "image/jpeg", token).status, 400);
}

using DiagnosticsTest = ServerTest;

TEST_F(DiagnosticsTest, KeepsAPayloadWithItsAccount)
{
    const QString token = anonymousToken();
    const QByteArray payload = R"({"crash":{"signal":11,"frames":["main"]}})";

    const HttpProbe::Reply reply = http->post("/api/diagnostics", payload, token);

    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), (QJsonObject{{"ok", true}}));
    // The payload lands in a folder named after the account's userId.
    const QDir folder(server->dataFolder() + "/diagnostics/" +
                      account(token).value("userId").toString());
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(folder.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), payload);
    // The stored file must not be readable by group or others.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(DiagnosticsTest, RefusesWhatIsNoJsonOrTooLarge)
{
    const QString token = anonymousToken();
    // Wrapping 1 MiB of padding in JSON makes a valid body just over 1 MiB.
    QByteArray large = R"({"padding":")" + QByteArray(1024 * 1024, 'x') + R"("})";

    EXPECT_EQ(http->post("/api/diagnostics", QByteArray("crash!"), token).status, 400);
    EXPECT_EQ(http->post("/api/diagnostics", large, token).status, 413);
}

} // namespace
