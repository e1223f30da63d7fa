#pragma once

#include "LibraryFixture.h"
#include "common/Eventually.h"
#include "common/WindowShown.h"
#include "fakes/FakeClipboard.h"
#include "platform/ApplicationIndex.h"
#include "present/DisplayContext.h"
#include "present/SourceName.h"
#include "ui/cards/PagedScrollArea.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/inspector/ClipInspector.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/librarywindow/ClipGridView.h"
#include "ui/librarywindow/LibraryView.h"
#include "ui/librarywindow/LibraryWindow.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <functional>

class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// The library window at 1200 × 700 over the library, writing to the clipboard. Its motions
// jump, as under reduced motion, unless a test turns them on.
template<class ClipboardType> class WindowFixtureOn : public LibraryFixture<ClipboardType>
{
public:
    WindowFixtureOn() { ticker.setReduceMotion(true); }
    ~WindowFixtureOn() override
    {
        window.reset();
        // A view the window let go later still reads the library: it goes before the library.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LibraryView::Services services()
    {
        return LibraryView::Services{
            .model = *this->library.model,
            .parts = this->parts(),
            .settings = this->library.settings,
            .kit = kit,
            .clipboard = this->clipboard,
            .opener = this->opener,
            .revealer = this->revealer,
            .clock = *this->library.clock,
            .onActivate = [this](const Clip &clip) { return this->capture.paste(clip); },
            .onInstallSkill = [this](const SkillRepoRef &repo) { installs.append(repo); },
            .openReader = [this](const QUuid &clip) { this->readers.append(clip); },
            .ticker = &ticker,
        };
    }

    // Shows the window without waiting for it to come on screen.
    void showWindow(LibraryWindow::SkillSheets sheets = {})
    {
        if (!window)
            window = std::make_unique<LibraryWindow>(services(), std::move(sheets));
        window->resize(1200, 700);
        window->show();
    }

    // Opens the window and waits until its grid shows what the store lists.
    LibraryView &open(LibraryWindow::SkillSheets sheets = {})
    {
        showWindow(std::move(sheets));
        EXPECT_TRUE(eventuallyExposed(window.get()));
        EXPECT_TRUE(this->settle());
        return *window->view();
    }

    // Waits until the model lists what the store holds and the grid shows that list.
    bool settle()
    {
        return LibraryFixture<ClipboardType>::settle() &&
               eventually([this] { return !window || !grid().awaitingRows(); }, 5'000);
    }

    // Runs the action of the menu that opens next, by its label.
    static void pickFromNextMenu(const QString &label)
    {
        QTimer::singleShot(0, [label] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions()) {
                if (action->text() == label) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
            FAIL() << "no menu entry " << label.toStdString();
        });
    }

    LibraryView &view() { return *window->view(); }
    LibraryViewState &state() { return view().state(); }
    ClipGridView &grid() { return *view().grid(); }

    static QString idOf(const Clip &clip)
    {
        return clip.id.toString(QUuid::WithoutBraces).toUpper();
    }
    QPoint centreOf(const Clip &clip) { return grid().cardRect(idOf(clip)).center(); }

    QByteArray clipboardData(const QString &format)
    {
        return this->clipboard.content().data(format).value_or(QByteArray());
    }

    // Finds a text of the pulled card.
    using TextOf = std::function<QWidget *(ClipInspector &)>;

    static TextOf named(const char *name)
    {
        return [name](ClipInspector &inspector) {
            return inspector.findChild<QWidget *>(QString::fromLatin1(name));
        };
    }

    // The scroll area of the side column that the inspector stands in.
    static PagedScrollArea *columnOf(ClipInspector &inspector)
    {
        for (QWidget *up = inspector.parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<PagedScrollArea *>(up))
                return scroll;
        }
        return nullptr;
    }

    // "line 0001 of a long text" to "line 0800 …": a text the inspector pages.
    static QStringList numberedLines()
    {
        QStringList lines;
        for (int line = 1; line <= 800; ++line)
            lines.append(QStringLiteral("line %1 of a long text").arg(line, 4, 10, QChar(u'0')));
        return lines;
    }

    NoApplications applications;
    SourceName names{&applications};
    DisplayContext display{names,
                           {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()},
                           QStringLiteral("/home/ada")};
    KitImages images{this->library.imagesFolder(),
                     this->library.folder.filePath(QStringLiteral("cache")), applications};
    KitContext kit{display, *this->library.clock, images};
    BreathingTicker ticker{*this->library.clock};
    std::unique_ptr<LibraryWindow> window;
    QList<SkillRepoRef> installs;
};

// The window with a fake clipboard.
using WindowFixture = WindowFixtureOn<FakeClipboard>;
