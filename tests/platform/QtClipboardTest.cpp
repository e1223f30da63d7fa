#include "platform/QtClipboard.h"

#include "common/QtPrinters.h"
#include "x11/HelperProcess.h"
#include "x11/Xclip.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(QtClipboard, CountsEachCopyAndOffersOnlyContentFormats)
{
    QtClipboard clipboard;
    const qint64 before = clipboard.changeCount();

    const auto xclip = Xclip::copy(QStringLiteral("text/html"), "<p>hi</p>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() == before + 1; }, 20'000));
    EXPECT_EQ(clipboard.formats(), QStringList{"text/html"});
    EXPECT_EQ(clipboard.data(QStringLiteral("text/html")), QByteArray("<p>hi</p>"));
    EXPECT_EQ(clipboard.data(QStringLiteral("text/rtf")), std::nullopt);
    EXPECT_EQ(clipboard.text(), std::nullopt);

    HelperProcess owner(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                        {"text/plain=plain ü", "x-special/other=1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() == before + 2; }, 20'000));
    EXPECT_EQ(clipboard.formats(), (QStringList{"text/plain", "x-special/other"}));
    EXPECT_EQ(clipboard.text(), QStringLiteral("plain ü"));
}

TEST(QtClipboard, OwnerLeavingIsAChangeToNothing)
{
    QtClipboard clipboard;
    auto owner = std::make_unique<HelperProcess>(QStringLiteral(QUILLMOOR_CLIPBOARD_OWNER),
                                                 QStringList{"text/plain=short-lived"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.text() == "short-lived"; }, 20'000));
    const qint64 owned = clipboard.changeCount();
    owner.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() > owned; }, 20'000));
    EXPECT_TRUE(clipboard.formats().isEmpty());
    EXPECT_EQ(clipboard.text(), std::nullopt);
}

TEST(QtClipboard, WritesEveryFormatUnderItsOwnNameForOtherClients)
{
    QtClipboard clipboard;
    ClipboardContent content;
    content.add(QStringLiteral("text/plain"), "back again");
    content.add(QStringLiteral("app.clip.self"), "1");
    content.add(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    clipboard.write(content);
    EXPECT_EQ(clipboard.changeCount(), 1);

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
