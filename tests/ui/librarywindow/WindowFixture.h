#pragma once

#include "StateFixture.h"
#include "platform/ApplicationIndex.h"
#include "present/DisplayContext.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"
#include "ui/librarywindow/ClipGridView.h"
#include "ui/librarywindow/LibraryView.h"
#include "ui/librarywindow/LibraryWindow.h"

#include <QApplication>
#include <QTimeZone>

class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// The library window at 1200 × 700 over a library of its own, with fakes for the clipboard,
// the desktop and the host's windows; time moves by hand.
class WindowFixture : public testing::Test
{
public:
    WindowFixture()
    {
        library.settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*library.store, [](const CopyEvent &) {});
    }

    ~WindowFixture() override { window.reset(); }

    Clip add(const QString &text, const std::function<void(Clip &)> &change = {})
    {
        library.clock->advance(std::chrono::seconds(1));
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = library.clock->now(),
                  .kind = ClipKind::Text,
                  .text = text,
                  .contentHash = ContentHash::ofText(text + QString::number(++m_added)),
                  .aiState = AIState::Done};
        if (change)
            change(clip);
        return library.store->ingest(clip);
    }

    LibraryView::Services services()
    {
        return LibraryView::Services{
            .model = *library.model,
            .settings = library.settings,
            .kit = kit,
            .clipboard = clipboard,
            .opener = opener,
            .revealer = revealer,
            .clock = *library.clock,
            .onActivate = [this](const Clip &clip) { capture.paste(clip); },
            .onInstallSkill = {},
            .openReader = [this](const QUuid &clip) { readers.append(clip); },
        };
    }

    // Opens the window and waits until its grid shows what the store lists.
    LibraryView &open(LibraryWindow::SkillSheets sheets = {})
    {
        if (!window)
            window = std::make_unique<LibraryWindow>(services(), std::move(sheets));
        window->resize(1200, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(settle());
        return *window->view();
    }

    bool settle()
    {
        return QTest::qWaitFor(
            [this] {
                const QList<Clip> stored = library.store->fetch(library.model->filter());
                return library.model->clips() == stored &&
                       library.model->counts().value(QStringLiteral("_all"), 0) ==
                           library.store->counts().value(QStringLiteral("_all"), 0);
            },
            5'000);
    }

    LibraryView &view() { return *window->view(); }
    LibraryViewState &state() { return view().state(); }
    ClipGridView &grid() { return *view().grid(); }
    LibraryModel &model() { return *library.model; }

    static QString idOf(const Clip &clip)
    {
        return clip.id.toString(QUuid::WithoutBraces).toUpper();
    }
    QPoint centreOf(const Clip &clip) { return grid().cardRect(idOf(clip)).center(); }

    QByteArray clipboardData(const QString &format)
    {
        return clipboard.content().data(format).value_or(QByteArray());
    }

    ModelFixture library;
    FakeClipboard clipboard;
    CaptureController capture{
        clipboard, library.settings, [] { return std::nullopt; }, {}, *library.clock};
    FakeUrlOpener opener;
    FakeFileRevealer revealer;
    QList<QUuid> readers;
    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{library.imagesFolder(), library.folder.filePath(QStringLiteral("cache")),
                     applications};
    KitContext kit{display, *library.clock, images};
    std::unique_ptr<LibraryWindow> window;

private:
    int m_added = 0;
};
