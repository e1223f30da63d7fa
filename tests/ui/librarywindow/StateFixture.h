/*
 * Builds the library's view state and an action runner over it without widgets, and records what
 * the runner hands outward: activated clips, requested skill installs and clips opened in a
 * reader. Members initialize in declaration order, so names and state come before the runner that
 * refers to them.
 */
#pragma once

#include "LibraryFixture.h"
#include "fakes/FakeClipboard.h"
#include "present/SourceName.h"
#include "ui/librarywindow/model/ClipActionRunner.h"
#include "ui/librarywindow/model/LibraryViewState.h"

// The library with a view state and an action runner over it, without widgets.
class StateFixture : public LibraryFixture<FakeClipboard>
{
public:
    SourceName names;
    QList<Clip> activated;
    QList<SkillRepoRef> installs;
    LibraryViewState state{*library.model, parts(), library.settings, names};
    ClipActionRunner runner{ClipActionRunner::Services{
        .state = state,
        .clipboard = clipboard,
        .opener = opener,
        .revealer = revealer,
        .clock = *library.clock,
        .onActivate =
            [this](const Clip &clip) {
                // Recorded before the paste, whatever the paste returns.
                activated.append(clip);
                return capture.paste(clip);
            },
        .onInstallSkill = [this](const SkillRepoRef &repo) { installs.append(repo); },
        .openReader = [this](const QUuid &clip) { readers.append(clip); },
    }};
};
