/*
 * Gives each store test a fresh in-memory LibraryStore driven by a ManualClock that starts at a
 * fixed UTC moment, so the test chooses creation and update times. Tests build text clips through
 * textClip and move the clock to date their writes. They can also drain the Qt event queue to see
 * queued deliveries.
 */
#pragma once

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"
#include "fakes/ManualClock.h"
#include "store/ClipRecord.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// A library in memory whose clock the test sets.
class StoreTest : public testing::Test
{
public:
    // Static so tests without the fixture can use it; each call draws a new random id, and the
    // content hash comes from the text alone.
    static Clip textClip(const QString &text, const QDateTime &createdAt)
    {
        return Clip{.id = SecureRandom::uuid(),
                    .createdAt = createdAt,
                    .kind = ClipKind::Text,
                    .text = text,
                    .contentHash = ContentHash::ofText(text)};
    }

    // Writes a record into a library from before the listed-text columns: its fields and
    // the bookkeeping that library had.
    static void insertIntoOlderLibrary(Connection &db, const ClipRecord &record)
    {
        // Counts the columns up to and including syncedAt: if syncedAt were at index 9, fields is
        // 10, giving ten column names, ten placeholders and the first ten values.
        const qsizetype fields = ClipRecord::columns().indexOf(QStringLiteral("syncedAt")) + 1;
        db.execute(QStringLiteral("INSERT INTO clip (%1) VALUES (%2)")
                       .arg(ClipRecord::columns().mid(0, fields).join(QStringLiteral(", ")),
                            QStringList(fields, QStringLiteral("?")).join(QStringLiteral(", "))),
                   record.values().mid(0, fields));
    }

protected:
    // The clock is set before any test body runs, so every write takes its times from it.
    StoreTest() { store->setClock(clock); }

    Clip textClip(const QString &text) const { return textClip(text, now()); }
    QDateTime now() const { return clock.now(); }

    // Five rounds of the event loop let queued deliveries arrive, so a test can show that no
    // further one follows.
    static void processPendingEvents()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openInMemory(QStringLiteral("/home/ann/.local/share/Clip/images"));
};
