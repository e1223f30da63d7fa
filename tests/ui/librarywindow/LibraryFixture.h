#pragma once

#include "base/SecureRandom.h"
#include "capture/CaptureController.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "fakes/FakeFileRevealer.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualClock.h"
#include "library/LibraryTestSupport.h"
#include "ui/librarywindow/model/LibraryParts.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

// A library in a temporary folder with the real model, the capture controller writing to the
// clipboard, and fakes for the desktop and the host's windows; time moves by hand.
template<class ClipboardType> class LibraryFixture : public testing::Test
{
public:
    LibraryFixture()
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
        return eventually(
            [this] {
                const QList<Clip> stored = library.store->fetch(library.model->filter());
                return library.model->clips() == stored &&
                       library.model->counts().value(QStringLiteral("_all"), 0) ==
                           library.store->counts().value(QStringLiteral("_all"), 0);
            },
            5'000);
    }

    LibraryModel &model() { return *library.model; }
    LibraryParts parts() { return LibraryParts::of(*library.model); }

    ModelFixture library;
    ClipboardType clipboard;
    CaptureController capture{
        clipboard, library.settings, [] { return std::nullopt; }, {}, *library.clock};
    FakeUrlOpener opener;
    FakeFileRevealer revealer;
    QList<QUuid> readers;

private:
    int m_added = 0;
};
