#include "WindowFixture.h"
#include "platform/QtClipboard.h"
#include "x11/WindowManager.h"
#include "x11/Xclip.h"

namespace {

// The library window on a display of its own with openbox, writing the real X clipboard.
class LibraryX11Test : public WindowFixtureOn<QtClipboard>
{
public:
    void SetUp() override { ASSERT_TRUE(manager.start()); }

    // Shows the window with the clip selected and the grid holding the keyboard. The keys go
    // straight to the grid, and the clipboard needs no window on screen, so a window manager
    // slow to map it under load does not matter.
    ClipGridView &openOn(const Clip &clip)
    {
        showWindow();
        EXPECT_TRUE(settle());
        state().setSelected(clip.id);
        grid().setFocus();
        return grid();
    }

    WindowManager manager;
};

TEST_F(LibraryX11Test, ReturnPutsTheTextAndTheMarkerOnTheClipboard)
{
    const Clip clip = add(QStringLiteral("meet at the north gate"));
    QTest::keyClick(&openOn(clip), Qt::Key_Return);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("meet at the north gate"));
    EXPECT_EQ(Xclip::read(QStringLiteral("app.clip.self")), QByteArray("1"));
}

TEST_F(LibraryX11Test, ASecretGoesPlainWithTheHintAndIsThenDeleted)
{
    const Clip secret = add(QStringLiteral("correct-horse-battery"),
                            [](Clip &clip) { clip.sensitive = SensitiveReason::PasswordLike; });
    library.store->saveRich(*RichText::make(std::nullopt, "<b>never</b>"), secret.id);
    QTest::keyClick(&openOn(secret), Qt::Key_Return);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("correct-horse-battery"));
    const QByteArray targets = Xclip::read(QStringLiteral("TARGETS")).value_or(QByteArray());
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << targets.constData();
    EXPECT_FALSE(targets.contains("text/html")) << targets.constData();
    EXPECT_EQ(Xclip::read(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_TRUE(library.store->clip(secret.id)->deletedAt);
}

} // namespace
