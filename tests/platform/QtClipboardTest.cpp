/*
 * Checks QtClipboard on an X11 display against outside clipboard owners, started as helper
 * processes or through Xclip. Every change of ownership raises changeCount by one. read(change,
 * chooser) then answers through readDone with a snapshot that lists all offered formats but holds
 * data only for those the chooser picked. readChange waits for the answer matching its change
 * number, so each test copies, waits for the count, then reads.
 */
#include "platform/QtClipboard.h"

#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "x11/HelperProcess.h"
#include "x11/Xclip.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The default chooser asks for every offered format.
QStringList everything(const QStringList &formats)
{
    return formats;
}

bool waitForChange(const QtClipboard &clipboard, qint64 count)
{
    // The count is compared with at least, since a further change may land before the poll.
    return eventually([&] { return clipboard.changeCount() >= count; });
}

// Reads the change and waits for its answer.
std::optional<ClipboardSnapshot> readChange(QtClipboard &clipboard, qint64 change,
                                            const Clipboard::FormatChooser &choose = everything)
{
    // The outer optional tells whether an answer came; the inner one is the snapshot, which may
    // itself be empty.
    std::optional<std::optional<ClipboardSnapshot>> answer;
    const QMetaObject::Connection connection =
        QObject::connect(&clipboard, &Clipboard::readDone,
                         [&](qint64 done, const std::optional<ClipboardSnapshot> &snapshot) {
                             // Answers for other change numbers are ignored.
                             if (done == change)
                                 answer = snapshot;
                         });
    clipboard.read(change, choose);
    EXPECT_TRUE(eventually([&] { return answer.has_value(); })) << "change " << change;
    QObject::disconnect(connection);
    // No answer within the wait also gives nullopt, after the failure reported above.
    return answer.value_or(std::nullopt);
}

TEST(QtClipboard, CountsEachCopyAndReadsOnlyTheContentFormatsAskedFor)
{
    QtClipboard clipboard;
    const qint64 before = clipboard.changeCount();

    const auto xclip = Xclip::copy(QStringLiteral("text/html"), "<p>hi</p>");
    ASSERT_TRUE(waitForChange(clipboard, before + 1));
    std::optional<ClipboardSnapshot> snapshot = readChange(clipboard, clipboard.changeCount());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->formats, QStringList{"text/html"});
    EXPECT_EQ(snapshot->value(QStringLiteral("text/html")), QByteArray("<p>hi</p>"));

    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"text/plain=plain ü", "x-special/other=1"});
    ASSERT_TRUE(waitForChange(clipboard, before + 2));
    // Only text/plain is chosen, so x-special/other is listed without data, and the owner reports
    // delivering just text/plain.
    snapshot = readChange(clipboard, clipboard.changeCount(),
                          [](const QStringList &) { return QStringList{"text/plain"}; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->formats, (QStringList{"text/plain", "x-special/other"}));
    // Non-ASCII text comes back as its UTF-8 bytes.
    EXPECT_EQ(snapshot->value(QStringLiteral("text/plain")), QStringLiteral("plain ü").toUtf8());
    EXPECT_EQ(snapshot->value(QStringLiteral("x-special/other")), std::nullopt);
    EXPECT_EQ(owner.waitForLine(QStringLiteral("delivered")), QStringLiteral("text/plain"));
}

// The server would hand the request to the owner of the moment, whose copy is another.
TEST(QtClipboard, AChangeWhoseOwnerWasReplacedReadsAsNothingAndAsksNoOne)
{
    QtClipboard clipboard;
    const auto first = Xclip::copy(QStringLiteral("UTF8_STRING"), "first");
    ASSERT_TRUE(waitForChange(clipboard, 1));
    HelperProcess second(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER), {"text/plain=second"});
    ASSERT_TRUE(waitForChange(clipboard, 2));

    // Change 1 belonged to the first copy, whose owner was replaced, so it reads as nothing and
    // the current owner is never asked for data.
    EXPECT_EQ(readChange(clipboard, 1), std::nullopt);
    EXPECT_EQ(second.latest(QStringLiteral("delivered")), QString());
    const std::optional<ClipboardSnapshot> latest = readChange(clipboard, 2);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->value(QStringLiteral("text/plain")), QByteArray("second"));
}

TEST(QtClipboard, OwnerLeavingIsAChangeToNothing)
{
    QtClipboard clipboard;
    auto owner = std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                                                 QStringList{"text/plain=short-lived"});
    ASSERT_TRUE(waitForChange(clipboard, 1));
    const qint64 owned = clipboard.changeCount();
    // Destroying the helper ends its ownership, which counts as one more change.
    owner.reset();
    ASSERT_TRUE(waitForChange(clipboard, owned + 1));
    const std::optional<ClipboardSnapshot> snapshot = readChange(clipboard, owned + 1);
    ASSERT_TRUE(snapshot);
    // That change reads as an empty snapshot, not as nullopt.
    EXPECT_TRUE(snapshot->formats.isEmpty());
    EXPECT_TRUE(snapshot->data.isEmpty());
}

TEST(QtClipboard, WritesEveryFormatUnderItsOwnNameForOtherClientsAndItself)
{
    QtClipboard clipboard;
    ClipboardContent content;
    content.add(QStringLiteral("text/plain"), "back again");
    content.add(QStringLiteral("app.clip.self"), "1");
    content.add(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    clipboard.write(content);
    ASSERT_TRUE(waitForChange(clipboard, 1));
    const std::optional<ClipboardSnapshot> own =
        readChange(clipboard, 1, [](const QStringList &) { return QStringList(); });
    ASSERT_TRUE(own);
    EXPECT_EQ(own->formats,
              (QStringList{"text/plain", "app.clip.self", "x-kde-passwordManagerHint"}));

    // TARGETS, read by another client, must list each format under its own name, plus UTF8_STRING,
    // which serves the text/plain content.
    const std::optional<QByteArray> targets = Xclip::read(QStringLiteral("TARGETS"));
    ASSERT_TRUE(targets);
    for (const char *format :
         {"text/plain", "UTF8_STRING", "app.clip.self", "x-kde-passwordManagerHint"}) {
        EXPECT_TRUE(targets->split('\n').contains(format)) << format;
    }
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("back again"));
    EXPECT_EQ(Xclip::read(QStringLiteral("app.clip.self")), QByteArray("1"));
    EXPECT_EQ(Xclip::read(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
}

// The welcome's sample link is written as any program would write it, unmarked: it reads
// back as a copy, served by this very program while its reader waits on a thread of its own.
TEST(QtClipboard, AnUnmarkedCopyOfOursReadsAsAnyCopy)
{
    QtClipboard clipboard;
    // Two rounds show that a second write by this same process is read as a new change as well.
    for (const QByteArray &text :
         {QByteArray("https://example.com/first"), QByteArray("https://example.com/second")}) {
        ClipboardContent content;
        content.add(QStringLiteral("text/plain"), text);
        const qint64 before = clipboard.changeCount();
        clipboard.write(content);
        ASSERT_TRUE(waitForChange(clipboard, before + 1));
        const std::optional<ClipboardSnapshot> snapshot =
            readChange(clipboard, clipboard.changeCount());
        ASSERT_TRUE(snapshot) << text.constData();
        EXPECT_EQ(snapshot->formats, QStringList{QStringLiteral("text/plain")});
        EXPECT_EQ(snapshot->value(QStringLiteral("text/plain")), text);
    }
}

} // namespace
