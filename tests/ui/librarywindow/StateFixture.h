#pragma once

#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "clips/SecureRandom.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeFileRevealer.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualClock.h"
#include "library/LibraryTestSupport.h"
#include "present/SourceName.h"
#include "ui/librarywindow/ClipActionRunner.h"
#include "ui/librarywindow/LibraryViewState.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

// A library in a temporary folder with the real model, a view state and an action runner over
// it, and fakes for the clipboard, the desktop and the host's windows; time moves by hand.
class StateFixture : public testing::Test
{
public:
    StateFixture()
    {
        library.settings.setValue(CaptureController::introSeenKey, true);
        capture.start(*library.store, [](const CopyEvent &) {});
    }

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

    // Waits until the model lists what the store holds for its filter, and has counted it.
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

    LibraryModel &model() { return *library.model; }

    ModelFixture library;
    SourceName names;
    FakeClipboard clipboard;
    CaptureController capture{
        clipboard, library.settings, [] { return std::nullopt; }, {}, *library.clock};
    FakeUrlOpener opener;
    FakeFileRevealer revealer;
    QList<Clip> activated;
    QList<SkillRepoRef> installs;
    QList<QUuid> readers;
    LibraryViewState state{*library.model, library.settings, names};
    ClipActionRunner runner{ClipActionRunner::Services{
        .state = state,
        .clipboard = clipboard,
        .opener = opener,
        .revealer = revealer,
        .clock = *library.clock,
        .onActivate =
            [this](const Clip &clip) {
                activated.append(clip);
                capture.paste(clip);
            },
        .onInstallSkill = [this](const SkillRepoRef &repo) { installs.append(repo); },
        .openReader = [this](const QUuid &clip) { readers.append(clip); },
    }};

private:
    int m_added = 0;
};
