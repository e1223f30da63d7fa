/*
 * Checks PageResponseReader, which takes a response in arbitrary pieces through feed and learns of
 * the close through finish. The first constructor argument caps the body and the second caps the
 * head. The tests cover length, chunked and close framing, one-byte delivery, the body cap and
 * broken responses.
 */
#include "server/articles/PageResponseReader.h"

#include <gtest/gtest.h>

namespace {

using State = PageResponseReader::State;

// Large enough that no head here reaches it; only the "endless" case uses a cap of 16.
constexpr qsizetype readerHeadCap = 64 * 1024;

TEST(PageResponseReaderTest, ReadsABodyByLengthArrivingInPieces)
{
    PageResponseReader reader(1024, readerHeadCap);
    // The mixed-case "conTent-length" is still honoured. This feed brings 5 of the 10 body bytes,
    // so the reader stays Reading.
    reader.feed("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nconTent-length: 10\r\n\r\n01234");

    EXPECT_EQ(reader.state(), State::Reading);
    // "extra", past the declared 10 bytes, stays out of the body, and the state turns Complete
    // without finish().
    reader.feed("56789extra");

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.status(), 200);
    EXPECT_EQ(reader.header("content-type"), "text/html");
    EXPECT_EQ(reader.body(), "0123456789");
}

TEST(PageResponseReaderTest, ReadsAChunkedBody)
{
    PageResponseReader reader(1024, readerHeadCap);
    // The extension ";ext=1" is ignored, and the feed breaks right after the second chunk's size
    // line. The trailer after the 0 chunk is not body.
    reader.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\nWiki\r\n5\r\n");
    reader.feed("pedia\r\n0\r\nTrailer: x\r\n\r\n");

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.body(), "Wikipedia");
}

TEST(PageResponseReaderTest, ABodyWithoutFramingEndsWithTheConnection)
{
    PageResponseReader reader(1024, readerHeadCap);
    reader.feed("HTTP/1.0 200 OK\r\n\r\nall of it");
    EXPECT_EQ(reader.state(), State::Reading);

    // With neither Content-Length nor chunked coding, only finish() ends the body.
    reader.finish();

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.body(), "all of it");
}

struct TricklingCase
{
    const char *name;
    const char *answer;
    bool endedByClose;
    const char *body;
};

void PrintTo(const TricklingCase &shown, std::ostream *out)
{
    *out << shown.name;
}

class PageResponseTrickleTest : public testing::TestWithParam<TricklingCase>
{};

// Sockets hand over bytes wherever they like: a head, a chunk size or a line end may be split.
TEST_P(PageResponseTrickleTest, ReadsAnAnswerArrivingOneByteAtATime)
{
    PageResponseReader reader(1024, readerHeadCap);
    // One byte per feed splits every status line, size line and CRLF pair.
    for (const char byte : QByteArray(GetParam().answer))
        reader.feed(QByteArray(1, byte));
    if (GetParam().endedByClose)
        reader.finish();

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.status(), 200);
    EXPECT_EQ(reader.header("Content-Type"), "text/plain");
    EXPECT_EQ(reader.body(), GetParam().body);
}

// Chunk sizes are hex: 3 gives "kes" and a gives the 10 bytes "trel hover".
INSTANTIATE_TEST_SUITE_P(
    Framings, PageResponseTrickleTest,
    testing::Values(TricklingCase{"Length",
                                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: 7\r\n\r\nkestrel",
                                  false, "kestrel"},
                    TricklingCase{"Chunked",
                                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                  "Transfer-Encoding: chunked\r\n\r\n3\r\nkes\r\na;x=y\r\n"
                                  "trel hover\r\n0\r\nTrailer: x\r\n\r\n",
                                  false, "kestrel hover"},
                    TricklingCase{"UntilClose",
                                  "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nkestrel",
                                  true, "kestrel"}),
    [](const testing::TestParamInfo<TricklingCase> &info) { return info.param.name; });

TEST(PageResponseReaderTest, CutsTheBodyAtTheCap)
{
    PageResponseReader reader(4, readerHeadCap);
    // Completes with truncated() set once 4 body bytes are in, without waiting for the 100
    // declared.
    reader.feed("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_TRUE(reader.truncated());
    EXPECT_EQ(reader.body(), "0123");
}

TEST(PageResponseReaderTest, CutsAChunkedOrUnframedBodyAtTheCapToo)
{
    PageResponseReader chunked(4, readerHeadCap);
    chunked.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n012\r\n");
    // Two 3-byte chunks pass the cap of 4 partway through the second. The unframed body below
    // likewise completes during feed, with no finish().
    chunked.feed("3\r\n345\r\n");
    PageResponseReader unframed(4, readerHeadCap);
    unframed.feed("HTTP/1.0 200 OK\r\n\r\n01");
    unframed.feed("23456789");

    for (const PageResponseReader *reader : {&chunked, &unframed}) {
        EXPECT_EQ(reader->state(), State::Complete);
        EXPECT_TRUE(reader->truncated());
        EXPECT_EQ(reader->body(), "0123");
    }
}

TEST(PageResponseReaderTest, FailsOnBrokenResponses)
{
    PageResponseReader garbage(1024, readerHeadCap);
    garbage.feed("SSH-2.0-OpenSSH\r\n\r\n");
    // The unfinished head passes the cap of 16 and fails instead of waiting for its end.
    PageResponseReader endless(1024, 16);
    endless.feed("HTTP/1.1 200 OK\r\nX-Long: aaaaaaaaaaaaaaaaaaaaaaa");
    PageResponseReader cut(1024, readerHeadCap);
    cut.feed("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    // Unlike an unframed body, a close after 3 of the declared 10 bytes fails.
    cut.finish();
    PageResponseReader silent(1024, readerHeadCap);
    silent.finish();

    EXPECT_EQ(garbage.state(), State::Failed);
    EXPECT_EQ(endless.state(), State::Failed);
    EXPECT_EQ(cut.state(), State::Failed);
    EXPECT_EQ(silent.state(), State::Failed);
}

TEST(PageResponseReaderTest, ARedirectHasNoBodyToWaitFor)
{
    PageResponseReader reader(1024, readerHeadCap);
    // A Content-Length of 0 makes the answer Complete as soon as its head ends.
    reader.feed("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");

    EXPECT_EQ(reader.state(), State::Complete);
    EXPECT_EQ(reader.header("Location"), "/next");
}

} // namespace
