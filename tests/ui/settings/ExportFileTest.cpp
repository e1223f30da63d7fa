/*
 * Tests ExportFile, which turns a LibraryStore into a Markdown or JSON document with a MIME type
 * and a dated file name. It returns no document when the store cannot be read. Clips go into an
 * in-memory store through ingest, optionally altered first. The checks cover UTC dating of names,
 * leaving out sensitive and deleted clips, the empty library, and a store whose table was dropped
 * by another connection.
 */
#include "ui/settings/model/ExportFile.h"

#include "base/SecureRandom.h"
#include "clips/ContentHash.h"
#include "common/QtPrinters.h"
#include "store/LibraryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

class ExportFileTest : public testing::Test
{
protected:
    // Builds a fresh clip with a random id, the current UTC time and a hash of its text, lets
    // change adjust fields before ingest, and returns what the store made of it.
    Clip add(const QString &text, std::function<void(Clip &)> change = {})
    {
        Clip clip{.id = SecureRandom::uuid(),
                  .createdAt = QDateTime::currentDateTimeUtc(),
                  .text = text,
                  .contentHash = ContentHash::ofText(text)};
        if (change)
            change(clip);
        return store->ingest(clip);
    }

    QString markdown() const
    {
        // A failed build shows as the text (failed), so the contains checks report it instead of
        // dereferencing an empty optional.
        const auto document = ExportFile::build(ExportFile::Format::Markdown, *store, now);
        return document ? QString::fromUtf8(document->data) : u"(failed)"_s;
    }

    QTemporaryDir folder;
    // Declared after folder, so the folder exists when the store opens against its path and is
    // removed only after the store is destroyed.
    std::unique_ptr<LibraryStore> store = LibraryStore::openInMemory(folder.path());
    QDateTime now = QDateTime::currentDateTimeUtc();
};

TEST(ExportNames, CarryTheDayInUtcWhateverTheLocalDay)
{
    // Each case pairs a local time with the name expected from its UTC day; for example 22:30 on
    // 10 December in Los Angeles, eight hours behind UTC in winter, is 06:30 on the 11th in UTC.
    const struct
    {
        QDateTime now;
        const char *markdown;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 10), QTime(9, 0), QTimeZone::utc()), "Quillmoor 2026-12-10.md"},
        // Late evening west of Greenwich is already tomorrow in UTC.
        {QDateTime(QDate(2026, 12, 10), QTime(22, 30), QTimeZone("America/Los_Angeles")),
         "Quillmoor 2026-12-11.md"},
        // Early morning east of it is still yesterday.
        {QDateTime(QDate(2026, 1, 1), QTime(3, 0), QTimeZone("Asia/Tokyo")),
         "Quillmoor 2025-12-31.md"},
        {QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59), QTimeZone::utc()),
         "Quillmoor 2026-12-10.md"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExportFile::fileName(ExportFile::Format::Markdown, c.now),
                  QString::fromUtf8(c.markdown));
        // The JSON name is the Markdown name with its extension swapped.
        EXPECT_EQ(ExportFile::fileName(ExportFile::Format::Json, c.now),
                  QString::fromUtf8(c.markdown).replace(u".md"_s, u".json"_s));
    }
}

TEST_F(ExportFileTest, MarkdownFilesClipsByShelfAndLeavesSecretsAndDeletionsOut)
{
    add(u"loose thought"_s);
    // A Shop clip is expected under a Shopping heading, while the loose one sits under No shelf.
    add(u"https://shop.example.com/kettle"_s, [](Clip &c) { c.collection = Collection::Shop; });
    // The password-like clip and the deleted one below are both stored, but neither may reach the
    // export.
    add(u"hunter2"_s, [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; });
    const Clip gone = add(u"deleted words"_s);
    store->deleteClip(gone.id);

    const QString text = markdown();
    EXPECT_TRUE(text.contains(u"No shelf"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Shopping"_s));
    EXPECT_TRUE(text.contains(u"loose thought"_s));
    EXPECT_FALSE(text.contains(u"hunter2"_s));
    EXPECT_FALSE(text.contains(u"deleted words"_s));
}

TEST_F(ExportFileTest, JsonHoldsTheExportableClipsUnderTheDatedName)
{
    add(u"first"_s);
    add(u"hunter2"_s, [](Clip &c) { c.sensitive = SensitiveReason::PasswordLike; });
    const auto document = ExportFile::build(ExportFile::Format::Json, *store, now);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->mimeType, u"application/json"_s);
    // Here now is already UTC, so its own date is the expected day.
    EXPECT_EQ(document->suggestedName,
              u"Quillmoor "_s + now.date().toString(Qt::ISODate) + u".json"_s);
    const QJsonObject root = QJsonDocument::fromJson(document->data).object();
    EXPECT_FALSE(document->data.contains("hunter2"));
    EXPECT_TRUE(document->data.contains("first"));
    // The data must parse as a JSON object with at least one key.
    EXPECT_FALSE(root.isEmpty());
}

TEST_F(ExportFileTest, AnEmptyLibraryStillExportsInBothFormats)
{
    // Even with no clips, each format gives non-empty data under the name fileName produces for
    // that format.
    for (const auto format : {ExportFile::Format::Markdown, ExportFile::Format::Json}) {
        const auto document = ExportFile::build(format, *store, now);
        ASSERT_TRUE(document);
        EXPECT_FALSE(document->data.isEmpty());
        EXPECT_EQ(document->suggestedName, ExportFile::fileName(format, now));
    }
    const auto markdownDocument = ExportFile::build(ExportFile::Format::Markdown, *store, now);
    EXPECT_EQ(markdownDocument->mimeType, ExportFile::markdownType());
    EXPECT_TRUE(ExportFile::markdownType() == u"text/markdown"_s ||
                ExportFile::markdownType() == u"text/plain"_s);
}

TEST_F(ExportFileTest, ALibraryThatCannotBeReadExportsNothing)
{
    const QString path = folder.filePath(u"library.sqlite"_s);
    // Reassigning replaces the in-memory store with one backed by a file, so a second connection
    // can reach the same database.
    store = LibraryStore::openFile(path, folder.path());
    add(u"kept"_s);
    // The table the read needs, dropped under the store by another connection.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE clip", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Both formats report the failed read as no document at all rather than a partial one.
    EXPECT_EQ(ExportFile::build(ExportFile::Format::Json, *store, now), std::nullopt);
    EXPECT_EQ(ExportFile::build(ExportFile::Format::Markdown, *store, now), std::nullopt);
}

} // namespace
