#include "platform/QtClipboard.h"

#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "x11/HelperProcess.h"
#include "x11/Xclip.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

void PrintTo(const CopyStamp &stamp, std::ostream *out)
{
    *out << "{time " << stamp.time << ", change ";
    if (stamp.change)
        *out << *stamp.change;
    else
        *out << '-';
    *out << '}';
}

namespace {

QStringList everything(const QStringList &formats)
{
    return formats;
}

bool waitForChange(const QtClipboard &clipboard, qint64 count)
{
    return eventually([&] { return clipboard.changeCount() >= count; });
}

TEST(QtClipboard, CountsEachCopyAndReadsOnlyTheContentFormatsAskedFor)
{
    QtClipboard clipboard;
    const qint64 before = clipboard.changeCount();

    const auto xclip = Xclip::copy(QStringLiteral("text/html"), "<p>hi</p>");
    ASSERT_TRUE(waitForChange(clipboard, before + 1));
    std::optional<ClipboardSnapshot> snapshot = clipboard.read(everything);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->formats, QStringList{"text/html"});
    EXPECT_EQ(snapshot->value(QStringLiteral("text/html")), QByteArray("<p>hi</p>"));

    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"text/plain=plain ü", "x-special/other=1"});
    ASSERT_TRUE(waitForChange(clipboard, before + 2));
    snapshot = clipboard.read([](const QStringList &) { return QStringList{"text/plain"}; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->formats, (QStringList{"text/plain", "x-special/other"}));
    EXPECT_EQ(snapshot->value(QStringLiteral("text/plain")), QStringLiteral("plain ü").toUtf8());
    EXPECT_EQ(snapshot->value(QStringLiteral("x-special/other")), std::nullopt);
    EXPECT_EQ(owner.waitForLine(QStringLiteral("delivered")), QStringLiteral("text/plain"));
}

// Owners that tell their time (Qt, and ours through xcb alone) and owners that answer
// TIMESTAMP with their text, as xclip does: every read of one copy finds the same stamp, and
// the next copy another, however alike the texts begin.
TEST(QtClipboard, EachCopyHasAStampOfItsOwn)
{
    using Copy = std::function<std::unique_ptr<HelperProcess>(const QByteArray &text)>;
    const Copy xclip = [](const QByteArray &text) { return Xclip::copy("UTF8_STRING", text); };
    const auto xcbOwner = [](const QStringList &arguments) -> Copy {
        return [arguments](const QByteArray &text) {
            auto owner = std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                                                         arguments);
            owner->feed(text);
            return owner;
        };
    };
    const Copy qtProgram = [](const QByteArray &text) {
        return std::make_unique<HelperProcess>(
            QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
            QStringList{"text/plain=" + QString::fromUtf8(text)});
    };
    const std::pair<const char *, Copy> copies[] = {
        {"xclip", xclip},
        {"xclip again", xclip},
        {"xcb owner answering with text", xcbOwner({"--raw", "--timestamp-as-text"})},
        {"xcb owner", xcbOwner({"--raw"})},
        {"Qt program", qtProgram},
    };
    QtClipboard clipboard;
    // Each owner is kept until the end: one leaving would be a change of its own.
    std::vector<std::unique_ptr<HelperProcess>> owners;
    QList<CopyStamp> stamps;
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        const QByteArray text = "same start, by " + QByteArray(name);
        const qint64 before = clipboard.changeCount();
        owners.push_back(copy(text));
        ASSERT_TRUE(waitForChange(clipboard, before + 1));
        const std::optional<ClipboardSnapshot> first = clipboard.read(everything);
        const std::optional<ClipboardSnapshot> again = clipboard.read(everything);
        ASSERT_TRUE(first && again);
        EXPECT_EQ(first->value(QStringLiteral("text/plain")), text);
        EXPECT_NE(first->stamp.time, 0u);
        EXPECT_EQ(again->stamp, first->stamp);
        EXPECT_FALSE(stamps.contains(first->stamp));
        stamps.append(first->stamp);
    }
}

TEST(QtClipboard, OwnerLeavingIsAChangeToNothing)
{
    QtClipboard clipboard;
    auto owner = std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                                                 QStringList{"text/plain=short-lived"});
    ASSERT_TRUE(waitForChange(clipboard, 1));
    const qint64 owned = clipboard.changeCount();
    owner.reset();
    ASSERT_TRUE(waitForChange(clipboard, owned + 1));
    const std::optional<ClipboardSnapshot> snapshot = clipboard.read(everything);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->formats.isEmpty());
    EXPECT_TRUE(snapshot->data.isEmpty());
}

TEST(QtClipboard, WritesEveryFormatUnderItsOwnNameForOtherClientsButNeverReadsItsOwn)
{
    QtClipboard clipboard;
    ClipboardContent content;
    content.add(QStringLiteral("text/plain"), "back again");
    content.add(QStringLiteral("app.clip.self"), "1");
    content.add(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    clipboard.write(content);
    ASSERT_TRUE(waitForChange(clipboard, 1));
    EXPECT_EQ(clipboard.read(everything), std::nullopt);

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
// back as a copy, though the X server cannot ask this very thread for it.
TEST(QtClipboard, AnUnmarkedCopyOfOursReadsAsAnyCopy)
{
    QtClipboard clipboard;
    for (const QByteArray &text :
         {QByteArray("https://example.com/first"), QByteArray("https://example.com/second")}) {
        ClipboardContent content;
        content.add(QStringLiteral("text/plain"), text);
        const qint64 before = clipboard.changeCount();
        clipboard.write(content);
        ASSERT_TRUE(waitForChange(clipboard, before + 1));
        const std::optional<ClipboardSnapshot> snapshot = clipboard.read(everything);
        ASSERT_TRUE(snapshot) << text.constData();
        EXPECT_EQ(snapshot->formats, QStringList{QStringLiteral("text/plain")});
        EXPECT_EQ(snapshot->value(QStringLiteral("text/plain")), text);
        EXPECT_EQ(snapshot->stamp.change, clipboard.changeCount());
    }
}

} // namespace
