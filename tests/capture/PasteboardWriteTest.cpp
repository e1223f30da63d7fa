/*
 * Checks the static write helpers of PasteboardWatcher on a fake clipboard: which formats each one
 * declares, in what order, and with what bytes. Text puts rich forms before plain text, then the
 * self marker, and the password hint last when the write is secret. Files and images follow the
 * same marker rule, and an unreadable image leaves the clipboard untouched. The final test starts
 * a watcher on the same clipboard to show that none of these writes comes back as a copy.
 */
#include "capture/PasteboardWatcher.h"
#include "common/QtPrinters.h"
#include "fakes/FakeClipboard.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ClipboardFormats;
const QString marker = PasteboardWatcher::selfMarker;

// One text write: its rich forms, whether it is secret, and the exact format order expected on the
// clipboard.
struct TextWriteCase
{
    const char *name;
    std::optional<RichText> rich;
    bool secret;
    QStringList expectedFormats;
};

TEST(PasteboardWrite, TextDeclaresRichFormsFirstAndTheMarkerLast)
{
    const QList<TextWriteCase> cases{
        {"plain", std::nullopt, false, {plainText, marker}},
        {"html only", RichText::make(std::nullopt, "<i>x</i>"), false, {html, plainText, marker}},
        {"html and rtf",
         RichText::make("{\\rtf1 x}", "<i>x</i>"),
         false,
         {html, rtf, plainText, marker}},
        {"secret", std::nullopt, true, {plainText, marker, passwordManagerHint}},
    };
    for (const TextWriteCase &test : cases) {
        SCOPED_TRACE(test.name);
        FakeClipboard clipboard;
        // The ü checks that plain text is stored as UTF-8 bytes.
        PasteboardWatcher::write(clipboard, QStringLiteral("x ü"), test.rich, test.secret);
        EXPECT_EQ(clipboard.content().names(), test.expectedFormats);
        EXPECT_EQ(clipboard.content().data(plainText), QStringLiteral("x ü").toUtf8());
        EXPECT_EQ(clipboard.content().data(marker), QByteArray("1"));
        if (test.secret) {
            EXPECT_EQ(clipboard.content().data(passwordManagerHint), QByteArray("secret"));
        }
    }
}

TEST(PasteboardWrite, FilesBecomeFileUrlsForEveryKindOfFileManager)
{
    FakeClipboard clipboard;
    // The space becomes %20 in both lists. The uri-list ends each URL with CRLF, while the
    // copied-files form starts with a "copy" line and has no trailing newline.
    PasteboardWatcher::writeFiles(clipboard, {"/tmp/a b.txt", "/home/ann/c.png"});
    EXPECT_EQ(clipboard.content().names(), (QStringList{uriList, gnomeCopiedFiles, marker}));
    EXPECT_EQ(clipboard.content().data(uriList),
              QByteArray("file:///tmp/a%20b.txt\r\nfile:///home/ann/c.png\r\n"));
    EXPECT_EQ(clipboard.content().data(gnomeCopiedFiles),
              QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///home/ann/c.png"));

    // An empty file list leaves only the marker on the clipboard.
    PasteboardWatcher::writeFiles(clipboard, {});
    EXPECT_EQ(clipboard.content().names(), QStringList{marker});
}

TEST(PasteboardWrite, ImageFileIsOfferedAsPng)
{
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(QStringLiteral("photo.jpg"));
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(jpegPath, "JPEG"));

    FakeClipboard clipboard;
    // The JPEG file is re-encoded, and the secret flag adds the hint after the marker.
    EXPECT_TRUE(PasteboardWatcher::writeImage(clipboard, jpegPath, true));
    EXPECT_EQ(clipboard.content().names(), (QStringList{png, marker, passwordManagerHint}));
    const QImage offered = QImage::fromData(*clipboard.content().data(png), "PNG");
    EXPECT_EQ(offered.size(), QSize(6, 4));
}

TEST(PasteboardWrite, UnreadableImageFileLeavesTheClipboardAlone)
{
    QTemporaryDir dir;
    const QString notImage = dir.filePath(QStringLiteral("notes.png"));
    QFile file(notImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    file.close();

    FakeClipboard clipboard;
    // The earlier text and its change count are the baseline that each failed image write must
    // leave untouched.
    PasteboardWatcher::write(clipboard, QStringLiteral("before"), std::nullopt);
    const qint64 changes = clipboard.changeCount();
    // Both a file that is not an image and a missing file must fail without writing.
    for (const QString &path : {notImage, dir.filePath(QStringLiteral("missing.png"))}) {
        EXPECT_FALSE(PasteboardWatcher::writeImage(clipboard, path));
        EXPECT_EQ(clipboard.changeCount(), changes);
        EXPECT_EQ(clipboard.content().data(plainText), QByteArray("before"));
    }
}

TEST(PasteboardWrite, WhatTheApplicationWritesNeverComesBackAsACopy)
{
    QTemporaryDir dir;
    const QString pngPath = dir.filePath(QStringLiteral("shot.png"));
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(pngPath, "PNG"));

    const QList<std::pair<const char *, std::function<void(Clipboard &)>>> writes{
        {"text", [](Clipboard &c) { PasteboardWatcher::write(c, "t", std::nullopt); }},
        {"image", [&pngPath](Clipboard &c) { PasteboardWatcher::writeImage(c, pngPath); }},
        {"files", [](Clipboard &c) { PasteboardWatcher::writeFiles(c, {"/tmp/f"}); }},
    };
    for (const auto &[name, write] : writes) {
        SCOPED_TRACE(name);
        FakeClipboard clipboard;
        // The front-application lambda returns nullopt, since no source application is involved.
        PasteboardWatcher watcher(clipboard, [] { return std::nullopt; });
        int copies = 0;
        QObject::connect(&watcher, &PasteboardWatcher::copied, [&copies] { ++copies; });
        watcher.start();
        write(clipboard);
        // Exactly one change, from the write itself; the watcher sees it but must emit no copy.
        EXPECT_EQ(clipboard.changeCount(), 1);
        EXPECT_EQ(copies, 0);
    }
}

} // namespace
