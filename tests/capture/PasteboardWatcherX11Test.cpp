/*
 * Checks PasteboardWatcher end to end on an X11 session. Helper processes and xclip take ownership
 * of the clipboard, and QtClipboard passes the real change notices to a watcher started in the
 * fixture constructor. Tests hold on to the returned helper handle for as long as its copy must
 * stay readable. They wait with long time limits, then inspect the recorded events, or a
 * LibraryStore fed through Intake.
 */
#include "capture/PasteboardWatcher.h"
#include "clips/Intake.h"
#include "common/CopyEventPrinter.h"
#include "common/Eventually.h"
#include "platform/QtClipboard.h"
#include "store/LibraryFilter.h"
#include "store/LibraryStore.h"
#include "x11/HelperProcess.h"
#include "x11/Xclip.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reported as the front application for every copy, so each event's sourceApp is checked against
// it.
const QString writer = QStringLiteral("org.example.Writer");

// Each test copies with a helper program and reads through the real clipboard; every event
// comes from the clipboard's own change notice. A copy that must yield nothing is followed
// by a sentinel copy: the watcher handles changes in order, so once the sentinel arrives
// the earlier copy has had its chance.
class PasteboardWatcherX11Test : public ::testing::Test
{
protected:
    // Starting the watcher in the constructor means every copy a test makes comes after the
    // watcher is already listening.
    PasteboardWatcherX11Test()
        : watcher(clipboard, [] { return writer; })
    {
        QObject::connect(&watcher, &PasteboardWatcher::copied,
                         [this](const CopyEvent &event) { events.append(event); });
        watcher.start();
    }

    // Returns once the helper owns the clipboard, so that later copies come after it.
    std::unique_ptr<HelperProcess> copyWith(const QStringList &arguments)
    {
        // The helper's path comes from a build-time macro. An empty line from waitForLine fails
        // the expectation, but the handle is still returned.
        auto owner =
            std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER), arguments);
        EXPECT_FALSE(owner->waitForLine(QStringLiteral("copied")).isEmpty());
        return owner;
    }

    bool waitForEvents(qsizetype count)
    {
        // Polls until at least count events have arrived or the 20'000 limit passes; a surplus
        // still passes, so callers check the exact size separately.
        return eventually([&] { return events.size() >= count; }, 20'000);
    }

    // Makes the sentinel copy and expects it to be the only event after `before`.
    void expectOnlySentinelAfter(qsizetype before)
    {
        // The xclip handle lives until the function returns, which keeps the sentinel on the
        // clipboard while its event is awaited.
        const auto sentinel = Xclip::copy(QStringLiteral("UTF8_STRING"), "sentinel");
        ASSERT_TRUE(waitForEvents(before + 1));
        // The exact size rules out a late event from the earlier copy arriving alongside the
        // sentinel.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.last().text, QStringLiteral("sentinel"));
    }

    QtClipboard clipboard;
    // Declared after clipboard, so it is built from an already constructed clipboard and destroyed
    // before it.
    PasteboardWatcher watcher;
    QList<CopyEvent> events;
};

TEST_F(PasteboardWatcherX11Test, TextWithRichFormsArrivesAsExactlyOneEvent)
{
    const auto owner =
        copyWith({"text/plain=Hello rich world", "text/html=<b>Hello</b> rich",
                  "text/rtf={\\rtf1 Hello}", "chromium/x-source-url=https://example.org/page"});
    ASSERT_TRUE(waitForEvents(1));
    const CopyEvent event = events.first();
    EXPECT_EQ(event.text, QStringLiteral("Hello rich world"));
    EXPECT_EQ(event.rich, RichText::make("{\\rtf1 Hello}", "<b>Hello</b> rich"));
    EXPECT_EQ(event.sourceApp, writer);
    EXPECT_EQ(event.sourceURL, QStringLiteral("https://example.org/page"));
    // Sorted before comparison, so the check does not depend on the order in which the formats are
    // offered.
    QStringList types = event.pasteboardTypes;
    types.sort();
    EXPECT_EQ(types, (QStringList{"chromium/x-source-url", "text/html", "text/plain", "text/rtf"}));
    // No second event may follow the single copy.
    expectOnlySentinelAfter(1);
}

TEST_F(PasteboardWatcherX11Test, HtmlWithoutTextIsNoCopyButItsChangeIsConsumed)
{
    const qint64 before = clipboard.changeCount();
    const auto owner = copyWith({"text/html=<p>only markup</p>"});
    // The moving change count proves the markup-only copy really happened, even though it must
    // give no event.
    ASSERT_TRUE(eventually([&] { return clipboard.changeCount() > before; }, 20'000));
    expectOnlySentinelAfter(0);
}

TEST_F(PasteboardWatcherX11Test, ImageArrivesAsPngWithItsSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    // The expected image is the file's exact bytes, so the watcher must pass an offered PNG on
    // unchanged rather than re-encoding it.
    const auto owner = copyWith({"image/png@" + path});
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.first().image, file.readAll());
    EXPECT_EQ(events.first().imageSize, (ImageSize{64, 48}));
    EXPECT_EQ(events.first().text, QString());
}

TEST_F(PasteboardWatcherX11Test, FileListArrivesAsPaths)
{
    // The percent-encoded space must come back decoded in the path; a file list carries no text
    // and no source page.
    const auto xclip = Xclip::copy(QStringLiteral("text/uri-list"),
                                   "file:///home/ann/Report%202026.pdf\r\nfile:///tmp/x.png\r\n");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.first().files, (QStringList{"/home/ann/Report 2026.pdf", "/tmp/x.png"}));
    EXPECT_EQ(events.first().text, QString());
    EXPECT_EQ(events.first().sourceURL, std::nullopt);
}

TEST_F(PasteboardWatcherX11Test, SecretMarksArriveAsConcealedTypes)
{
    // Each mark is paired with whether it should appear in pasteboardTypes and make the clip
    // Concealed; only a hint of public does neither.
    const QList<std::pair<QString, bool>> cases{
        {"x-kde-passwordManagerHint=secret", true},
        {"org.nspasteboard.ConcealedType=", true},
        {"x-kde-passwordManagerHint=public", false},
    };
    for (const auto &[mark, concealed] : cases) {
        SCOPED_TRACE(mark.toStdString());
        const qsizetype before = events.size();
        const auto owner = copyWith({"text/plain=plain words", mark});
        ASSERT_TRUE(waitForEvents(before + 1));
        // The format name is the part of the mark before the first '='.
        const QString type = mark.section(u'=', 0, 0);
        EXPECT_EQ(events.last().pasteboardTypes.contains(type), concealed);
        const std::optional<SensitiveReason> reason = Intake::clip(events.last())->sensitive;
        EXPECT_EQ(reason, concealed ? std::optional(SensitiveReason::Concealed) : std::nullopt);
    }
}

TEST_F(PasteboardWatcherX11Test, CopyCarryingOurMarkerIsDropped)
{
    // A copy carrying the self marker must be dropped entirely, so the sentinel is the first
    // event.
    const auto owner = copyWith({"text/plain=put back by us", "app.clip.self=1"});
    expectOnlySentinelAfter(0);
}

TEST_F(PasteboardWatcherX11Test, NothingOfAnIgnoredApplicationsCopyIsRead)
{
    watcher.setShouldIgnore([](const std::optional<QString> &app) { return app == writer; });
    const auto owner = copyWith({"text/plain=from an ignored app", "text/html=<i>x</i>"});
    // The change count passing zero shows the ignored copy was announced before the rule is
    // lifted.
    ASSERT_TRUE(eventually([&] { return clipboard.changeCount() > 0; }, 20'000));

    watcher.setShouldIgnore([](const std::optional<QString> &) { return false; });
    expectOnlySentinelAfter(0);
    // An empty latest "delivered" line from the helper is the check that nothing of the ignored
    // copy was requested.
    EXPECT_EQ(owner->latest(QStringLiteral("delivered")), QString());
}

TEST_F(PasteboardWatcherX11Test, CopyIsCapturedEvenWhenItsOwnerExitsRightAfter)
{
    const qint64 before = clipboard.changeCount();
    const auto owner =
        copyWith({"--exit-when-read", "text/plain=gone soon", "text/html=<p>gone soon</p>"});
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.first().text, QStringLiteral("gone soon"));
    EXPECT_TRUE(events.first().rich);
    ASSERT_TRUE(owner->waitForExit());
    // With the owner gone the clipboard is empty, and that change is no copy.
    ASSERT_TRUE(eventually([&] { return clipboard.changeCount() >= before + 2; }, 20'000));
    expectOnlySentinelAfter(1);
}

TEST_F(PasteboardWatcherX11Test, WhatWeWriteBackIsNotCaptured)
{
    // Written through the same clipboard the watcher observes; reading it back with xclip shows
    // the write really reached the system clipboard.
    PasteboardWatcher::write(clipboard, QStringLiteral("written by us"), std::nullopt, true);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("written by us"));
    expectOnlySentinelAfter(0);
}

// Copies made as fast as the other program can: some are overtaken before they can be
// read, but every copy read is stored once, and none is taken for a copy of another.
TEST_F(PasteboardWatcherX11Test, QuickSuccessiveCopiesAreEachStoredOnceAtMost)
{
    QTemporaryDir images;
    // The store is in memory, with images kept in a temporary directory; each event is passed
    // through Intake and then ingested, so duplicates would show as copyCount above 1.
    const auto store = LibraryStore::openInMemory(images.path());
    QObject::connect(&watcher, &PasteboardWatcher::copied, [&store](const CopyEvent &event) {
        if (const std::optional<Clip> clip = Intake::clip(event))
            store->ingest(*clip);
    });
    // A hundred copies with no gap between them.
    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"--copies", "100", "--gap", "0"});
    ASSERT_TRUE(eventually(
        [&] { return !events.isEmpty() && events.last().text == QStringLiteral("copy 100"); },
        30'000));
    // Changes are handled in order: once the sentinel is in, no copy is still to come.
    const auto sentinel = Xclip::copy(QStringLiteral("UTF8_STRING"), "sentinel");
    // events.last() is safe here, because the wait above has already seen at least one event.
    ASSERT_TRUE(
        eventually([&] { return events.last().text == QStringLiteral("sentinel"); }, 20'000));
    // The sentinel is removed so only the helper's copies are checked below.
    events.removeLast();

    QSet<QString> texts;
    for (const CopyEvent &event : std::as_const(events)) {
        EXPECT_TRUE(event.text.startsWith(QStringLiteral("copy "))) << event.text.toStdString();
        texts.insert(event.text);
    }
    // A set as large as the list means no text arrived twice.
    EXPECT_EQ(texts.size(), events.size());
    LibraryFilter all;
    all.limit = 1000;
    const QList<Clip> rows = store->fetch(all);
    // One row per event plus the sentinel, and a copyCount of 1 on every row, show that no copy
    // was merged into another.
    EXPECT_EQ(rows.size(), events.size() + 1) << "every copy read, and the sentinel";
    for (const Clip &row : rows)
        EXPECT_EQ(row.copyCount, 1) << row.text.toStdString();
}

} // namespace
