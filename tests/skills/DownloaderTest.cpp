/*
 * Tests SkillDownloader::tarball against a local TarballServer. The archive streams to a file
 * named acme-tools-….tgz in the temp folder with mode 0600, and progress goes to a callback.
 * Redirects are followed only where allowed. Failure, cancellation, an oversized body and a bad
 * address all leave no file behind. The fixture records every (received, total) report, and
 * leftovers() lists the temp files with the repository's prefix, which is how the tests check the
 * cleanup.
 */
#include "SkillTrees.h"
#include "TarballServer.h"
#include "api/Await.h"
#include "api/TransportError.h"
#include "common/Eventually.h"
#include "skills/SkillDownloader.h"
#include "skills/SkillInstallError.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace SkillTrees;

namespace {

using Report = std::pair<qint64, std::optional<qint64>>;

class Downloader : public testing::Test
{
protected:
    QFuture<QString> fetch(SkillDownloader &downloader, const QString &ref = "main")
    {
        // total goes into the optional second of Report and is empty when no size is known.
        return downloader.tarball("acme", "tools", ref, [this](qint64 received, auto total) {
            reports.append({received, total});
        });
    }
    static QStringList leftovers()
    {
        // Lists only the files named acme-tools-*, the name every download in these tests gets.
        return QDir(QDir::tempPath()).entryList({"acme-tools-*"}, QDir::Files);
    }

    TarballServer server;
    SkillDownloader downloader{server.base()};
    QList<Report> reports;
};

// A repeatable body that is not all one byte, so a reordered or cut copy fails the comparison. For
// example, byte 40 is char(280), which is 24.
QByteArray bodyOf(qsizetype size)
{
    QByteArray body(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; ++at)
        body[at] = char(at * 7);
    return body;
}

TEST_F(Downloader, StreamsToAPrivateFileNamedAfterTheRepository)
{
    // Served at owner/repo/tar.gz/ref below the base URL.
    server.serve("/acme/tools/tar.gz/main", {.body = "archive bytes"});
    const QString file = resultOf(fetch(downloader));

    EXPECT_EQ(read(file), "archive bytes");
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir::tempPath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("acme-tools-"));
    EXPECT_TRUE(file.endsWith(".tgz"));
    struct stat status
    {};
    ::stat(QFile::encodeName(file).constData(), &status);
    // Only the owner may read and write the file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A small body gives a single report: 13 bytes received of 13 announced.
    EXPECT_EQ(reports, (QList<Report>{{13, 13}}));
    QFile::remove(file);
}

TEST_F(Downloader, ReportsProgressAtLeastAStepApartThenTheSize)
{
    constexpr qint64 size = 10'000'000;
    // Checked both with and without an announced length.
    for (const bool announced : {true, false}) {
        reports.clear();
        server.serve("/acme/tools/tar.gz/main",
                     {.body = bodyOf(size), .announceLength = announced});
        const QString file = resultOf(fetch(downloader));

        ASSERT_GE(reports.size(), 2);
        EXPECT_EQ(reports.last(), Report(size, size));
        qint64 previous = 0;
        // Every report except the last is at least reportStep past the one before and carries the
        // announced total, or none. The last report gives the full size as both values even when
        // no length was announced.
        for (qsizetype at = 0; at + 1 < reports.size(); ++at) {
            EXPECT_GE(reports[at].first - previous, SkillDownloader::reportStep);
            EXPECT_EQ(reports[at].second, announced ? std::optional<qint64>(size) : std::nullopt);
            previous = reports[at].first;
        }
        EXPECT_EQ(read(file), bodyOf(size));
        QFile::remove(file);
    }
}

TEST_F(Downloader, ASizeThatCannotBeReadEndsWithTheLastCountAndNoTotal)
{
    constexpr qint64 size = 1'000'000;
    server.serve("/acme/tools/tar.gz/main", {.body = bodyOf(size)});
    // The file goes at the first report, so that its size cannot be read at the end.
    const QFuture<QString> download =
        downloader.tarball("acme", "tools", "main", [this](qint64 received, auto total) {
            // Only at the first report: the file is deleted while the download is still under way.
            if (reports.isEmpty()) {
                for (const QString &name : leftovers())
                    QFile::remove(QDir(QDir::tempPath()).filePath(name));
            }
            reports.append({received, total});
        });
    EXPECT_FALSE(QFileInfo::exists(resultOf(download)));

    ASSERT_GE(reports.size(), 2);
    // The closing report repeats the last count and has no total, because the size could not be
    // read.
    EXPECT_EQ(reports.last(), Report(reports[reports.size() - 2].first, std::nullopt));
}

TEST_F(Downloader, FollowsARedirectToTheArchive)
{
    server.serve("/acme/tools/tar.gz/main",
                 {.status = 302, .body = "moved", .location = "/acme/tools/tar.gz/v2"});
    server.serve("/acme/tools/tar.gz/v2", {.body = "second"});
    const QString file = resultOf(fetch(downloader));
    EXPECT_EQ(read(file), "second");
    QFile::remove(file);
}

// A 302 to http on another host fails with Qt's InsecureRedirectError, and the download leaves no
// temp file.
TEST_F(Downloader, RefusesARedirectToPlainHttpElsewhere)
{
    server.serve("/acme/tools/tar.gz/main",
                 {.status = 302, .location = "http://example.com/acme/tools/tar.gz/main"});
    const auto error = failureOf<TransportError>(fetch(downloader));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QNetworkReply::InsecureRedirectError);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Downloader, AnyAnswerButOkIsADownloadFailureWithItsStatus)
{
    // Nothing is served at this path, so the status 404 goes into the extractFailed detail. No
    // progress is ever reported.
    const auto error = failureOf<SkillInstallError>(fetch(downloader));
    EXPECT_EQ(error, SkillInstallError::extractFailed("download 404"));
    EXPECT_EQ(error->message(), "The download could not be unpacked (download 404).");
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(Downloader, CancelEndsCancelledAndLeavesNoFile)
{
    // The stalled body keeps the transfer open, and the first progress report cancels it from
    // within the callback.
    server.serve("/acme/tools/tar.gz/main", {.body = bodyOf(4'000'000), .stall = true});
    QFuture<QString> future =
        downloader.tarball("acme", "tools", "main", [this](qint64, auto) { downloader.cancel(); });
    ASSERT_TRUE(eventually([&] { return future.isFinished(); }));
    EXPECT_TRUE(future.isCanceled());
    // Cancelling is not a failure: the future ends cancelled, with no exception and no result.
    EXPECT_NO_THROW(future.waitForFinished()) << "no failure of the network";
    EXPECT_EQ(future.resultCount(), 0);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Downloader, StopsPastTheSizeCapWithOrWithoutAnAnnouncedLength)
{
    // A cap of 1,000,000 bytes against a body of 3,000,000 bytes.
    SkillDownloader capped(server.base(), 1'000'000);
    for (const bool announced : {true, false}) {
        server.serve("/acme/tools/tar.gz/main",
                     {.body = bodyOf(3'000'000), .announceLength = announced});
        // Whether or not the length is announced, the download fails with "download too large" and
        // its file is removed.
        EXPECT_EQ(failureOf<SkillInstallError>(fetch(capped)),
                  SkillInstallError::extractFailed("download too large"))
            << announced;
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(Downloader, EncodesEachPieceOfTheRef)
{
    // Each piece of the ref is percent-encoded while the / between pieces stays: the space becomes
    // %20 and the ? becomes %3F.
    server.serve("/acme/tools/tar.gz/feature/a%20b%3Fc", {.body = "x"});
    QFile::remove(resultOf(fetch(downloader, "feature/a b?c")));
    EXPECT_EQ(server.requested(), QList<QByteArray>({"/acme/tools/tar.gz/feature/a%20b%3Fc"}));
}

TEST_F(Downloader, ABadAddressSendsAndMakesNothing)
{
    struct Case
    {
        QString owner;
        QString repo;
        QString ref;
    };
    // Each entry breaks one rule. For the owner: a leading dash, 40 letters, a space, an
    // underscore, or empty. For the repo: .., a slash, or 101 letters. For the ref: empty, an
    // empty piece, a . or .. piece, a backslash, a newline, or a trailing slash.
    const Case cases[] = {
        {"-acme", "tools", "main"},   {QString(40, u'a'), "tools", "main"},
        {"ac me", "tools", "main"},   {"ac_me", "tools", "main"},
        {"", "tools", "main"},        {"acme", "..", "main"},
        {"acme", "a/b", "main"},      {"acme", QString(101, u'a'), "main"},
        {"acme", "tools", ""},        {"acme", "tools", "a//b"},
        {"acme", "tools", "../main"}, {"acme", "tools", "a/./b"},
        {"acme", "tools", "a\\b"},    {"acme", "tools", "a\nb"},
        {"acme", "tools", "main/"},
    };
    for (const Case &entry : cases) {
        const auto error =
            failureOf<SkillInstallError>(downloader.tarball(entry.owner, entry.repo, entry.ref));
        EXPECT_EQ(error, SkillInstallError::extractFailed("invalid address"))
            << entry.owner.toStdString() << " " << entry.repo.toStdString() << " "
            << entry.ref.toStdString();
    }
    // A base URL over plain http is refused with the same error.
    SkillDownloader insecure(QUrl("http://example.com"));
    EXPECT_EQ(failureOf<SkillInstallError>(insecure.tarball("acme", "tools", "main")),
              SkillInstallError::extractFailed("invalid address"));
    EXPECT_TRUE(server.requested().isEmpty());
    // A bad address sends no request and makes no file at all in the temp folder.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList(QDir::Files).isEmpty());
}

} // namespace
