#include "platform/QtClipboard.h"

#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "x11/HelperProcess.h"
#include "x11/Xclip.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QStringList everything(const QStringList &formats)
{
    return formats;
}

bool waitForChange(const QtClipboard &clipboard, qint64 count)
{
    return eventually([&] { return clipboard.changeCount() >= count; }, 20'000);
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

// Owners that answer TIMESTAMP and owners that do not (xclip): every read of one copy
// finds the same owner time, and the next copy another.
TEST(QtClipboard, EachCopyHasAnOwnerTimeOfItsOwn)
{
    QtClipboard clipboard;
    const auto copies = {
        std::pair{"xclip", std::function([] { return Xclip::copy("UTF8_STRING", "by xclip"); })},
        std::pair{"helper", std::function([] {
                      return std::make_unique<HelperProcess>(
                          QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                          QStringList{"text/plain=by the helper"});
                  })},
    };
    QList<quint32> times;
    for (const auto &[name, copy] : copies) {
        SCOPED_TRACE(name);
        const qint64 before = clipboard.changeCount();
        const auto owner = copy();
        ASSERT_TRUE(waitForChange(clipboard, before + 1));
        const std::optional<ClipboardSnapshot> first = clipboard.read(everything);
        const std::optional<ClipboardSnapshot> again = clipboard.read(everything);
        ASSERT_TRUE(first && again);
        EXPECT_NE(first->ownerTime, 0u);
        EXPECT_EQ(again->ownerTime, first->ownerTime);
        EXPECT_FALSE(times.contains(first->ownerTime));
        times.append(first->ownerTime);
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

} // namespace
