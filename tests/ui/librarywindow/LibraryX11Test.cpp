#include "capture/CaptureController.h"
#include "clips/CopyEvent.h"
#include "clips/SecureRandom.h"
#include "fakes/FakeFileRevealer.h"
#include "fakes/FakeUrlOpener.h"
#include "library/LibraryTestSupport.h"
#include "platform/ApplicationIndex.h"
#include "platform/QtClipboard.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"
#include "ui/librarywindow/ClipGridView.h"
#include "ui/librarywindow/LibraryViewState.h"
#include "ui/librarywindow/LibraryWindow.h"
#include "x11/WindowManager.h"
#include "x11/Xclip.h"

#include <QApplication>
#include <QTimeZone>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// The library window on a display of its own with openbox, writing the real X clipboard.
class LibraryX11Test : public testing::Test
{
public:
    LibraryX11Test()
    {
        library.settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*library.store, [](const CopyEvent &) {});
    }

    Clip add(const QString &text, const std::function<void(Clip &)> &change = {})
    {
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = library.clock->now(),
                  .kind = ClipKind::Text,
                  .text = text,
                  .contentHash = ContentHash::ofText(text),
                  .aiState = AIState::Done};
        if (change)
            change(clip);
        return library.store->ingest(clip);
    }

    // Opens the window with the clip selected and the grid holding the keyboard.
    ClipGridView &openOn(const Clip &clip)
    {
        window = std::make_unique<LibraryWindow>(
            LibraryView::Services{
                .model = *library.model,
                .settings = library.settings,
                .kit = kit,
                .clipboard = clipboard,
                .opener = opener,
                .revealer = revealer,
                .clock = *library.clock,
                .onActivate = [this](const Clip &shown) { capture.paste(shown); },
            },
            LibraryWindow::SkillSheets{});
        // The keys go straight to the grid, and the clipboard needs no window on screen, so a
        // window manager slow to map it under load does not matter.
        window->show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const Clip &listed : library.model->clips())
                    if (listed.id == clip.id)
                        return true;
                return false;
            },
            5'000));
        window->view()->state().setSelected(clip.id);
        ClipGridView &grid = *window->view()->grid();
        grid.setFocus();
        return grid;
    }

    ModelFixture library;
    QtClipboard clipboard;
    CaptureController capture{
        clipboard, library.settings, [] { return std::nullopt; }, {}, *library.clock};
    FakeUrlOpener opener;
    FakeFileRevealer revealer;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{library.imagesFolder(), library.folder.filePath(QStringLiteral("cache")),
                     applications};
    KitContext kit{display, *library.clock, images};
    std::unique_ptr<LibraryWindow> window;
};

TEST_F(LibraryX11Test, ReturnPutsTheTextAndTheMarkerOnTheClipboard)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    const Clip clip = add(QStringLiteral("meet at the north gate"));
    QTest::keyClick(&openOn(clip), Qt::Key_Return);
    EXPECT_EQ(Xclip::read(QStringLiteral("UTF8_STRING")), QByteArray("meet at the north gate"));
    EXPECT_EQ(Xclip::read(QStringLiteral("app.clip.self")), QByteArray("1"));
}

TEST_F(LibraryX11Test, ASecretGoesPlainWithTheHintAndIsThenDeleted)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start());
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
