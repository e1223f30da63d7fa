/*
 * Tests the settings dialogs without a user. FileSaveDialog's static write is checked on a good
 * path and a missing folder, then its save flow is checked up to the point the dialog closes.
 * FileApplicationChooser's dialog setup and callback are also covered. Each test works on the
 * QFileDialog that the object exposes, rejecting it or emitting fileSelected, so no real dialog
 * ever waits for input.
 */
#include "common/QtPrinters.h"
#include "ui/settings/FileApplicationChooser.h"
#include "ui/settings/FileSaveDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FileSaveDialogTest, WritesTheWholeDocumentOrTellsTheSystemsReason)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Quillmoor 2026-12-10.md"_s);
    // An empty string from write means success; a failure comes back as a non-empty message.
    EXPECT_EQ(FileSaveDialog::write(path, "# Library\n"), QString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "# Library\n");

    // The parent folder does not exist, so the write fails and must leave no file behind.
    const QString failure = FileSaveDialog::write(folder.filePath(u"missing/x.md"_s), "x");
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath(u"missing/x.md"_s)));
}

TEST(FileSaveDialogTest, OffersTheSuggestedNameAndTellsWhenItCloses)
{
    FileSaveDialog dialog;
    int finished = 0;
    dialog.save({"data", u"application/json"_s, u"Quillmoor 2026-12-10.json"_s},
                [&] { ++finished; });
    ASSERT_TRUE(dialog.dialog());
    EXPECT_EQ(dialog.dialog()->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.dialog()->selectedFiles().value(0).endsWith(u"Quillmoor 2026-12-10.json"_s));
    // Rejecting counts as closing: the finished callback runs exactly once even though nothing was
    // saved.
    dialog.dialog()->reject();
    EXPECT_EQ(finished, 1);
}

TEST(FileApplicationChooserTest, ShowsDesktopFilesAndHandsBackThePick)
{
    QTemporaryDir folder;
    FileApplicationChooser chooser(folder.path());
    QStringList picked;
    chooser.choose([&](const QString &file) { picked.append(file); });
    ASSERT_TRUE(chooser.dialog());
    EXPECT_EQ(chooser.dialog()->labelText(QFileDialog::Accept), u"Ignore"_s);
    EXPECT_EQ(chooser.dialog()->windowTitle(),
              u"Choose an app whose copies Quillmoor should ignore."_s);
    EXPECT_TRUE(chooser.dialog()->nameFilters().value(0).contains(u"*.desktop"_s));
    // Emitting the signal by hand stands in for a user's pick; the file need not exist for the
    // chooser to hand the path back.
    emit chooser.dialog()->fileSelected(folder.filePath(u"notes.desktop"_s));
    EXPECT_EQ(picked, QStringList{folder.filePath(u"notes.desktop"_s)});
}

} // namespace
