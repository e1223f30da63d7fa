/*
 * Builds clip cards against a throwaway folder and photographs sheets of them for the card
 * galleries. The constructor makes an images folder and a KitImages over it, then sets the shared
 * ticker to reduce motion so the shots hold still. card() and shoot() build every ClipCard from
 * the same display context, clock, images and ticker. shoot() lays the cards out captioned in a
 * grid, waits for local library pictures to decode, grabs the sheet, saves it under
 * CARDS_PICTURES_DIR and passes the shot and cards to an optional probe. at() reads one card's
 * pixel back out of such a shot.
 */
#include "CardGallery.h"

#include "common/DrawnPicture.h"
#include "common/Eventually.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeAppearance.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

CardGallery::CardGallery()
    : m_imagesFolder(m_root.filePath(QStringLiteral("images")))
{
    // The folder has to exist before imageFile saves into it, since QImage::save does not create
    // folders.
    QDir().mkpath(m_imagesFolder);
    m_images = std::make_unique<KitImages>(m_imagesFolder, m_root.filePath(QStringLiteral("cache")),
                                           m_applications);
    // Tests that want to see motion turn this back off on `still` after the gallery is made.
    still.setReduceMotion(true);
}

std::unique_ptr<ClipCard> CardGallery::card(const Clip &clip)
{
    // The caller owns the card. It is handed the gallery's ticker by address, so it should not
    // outlive the gallery.
    auto made = std::make_unique<ClipCard>(KitContext{display.context, clock, *m_images},
                                           m_imagesFolder, nullptr, &still);
    made->setClip(clip);
    return made;
}

namespace {

// Saves a solid-colour PNG at the path and returns its file URL as a string.
QString writePicture(const QString &path, QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

QString CardGallery::imageFile(const QString &name, QSize size, const QColor &colour)
{
    return writePicture(QDir(m_imagesFolder).filePath(name), size, colour);
}

// Writes into the temporary root, beside the images folder rather than inside it.
QString CardGallery::outsideFile(const QString &name, QSize size, const QColor &colour)
{
    return writePicture(m_root.filePath(name), size, colour);
}

QImage CardGallery::shoot(const QString &name, Appearance appearance, const QList<Entry> &entries,
                          int columns, const Probe &probe)
{
    // The captions and cards become children of this stack widget through the layout, so they go
    // when shoot returns. The probe's card pointers are only good during the call.
    QWidget sheet;
    sheet.setPalette(ThemeAppearance::palette(appearance));
    sheet.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    QList<ClipCard *> made;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        auto *card = new ClipCard(KitContext{display.context, clock, *m_images}, m_imagesFolder,
                                  nullptr, &still);
        card->setClip(entry.clip);
        if (entry.setup)
            entry.setup(*card);
        // The widget grows by the shadow margins so that the face itself keeps entry.size, for
        // example 248×188.
        card->setFixedSize(entry.size.grownBy(IndexCard::shadowMargins()));
        auto *caption = new QLabel(entry.caption);
        caption->setFont(Theme::font(Theme::TextStyle::Caption));
        caption->setForegroundRole(QPalette::PlaceholderText);
        // Each entry takes two grid rows, the caption above the card. With 4 columns, entry 5 puts
        // its caption in row 2 and its card in row 3, both in column 1.
        const int row = int(i / columns) * 2;
        const int column = int(i % columns);
        grid->addWidget(caption, row, column);
        grid->addWidget(card, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
        made.append(card);
    }
    // The sheet is shown and grabbed once, so the cards are laid out and painted before the wait
    // on pictures.
    sheet.show();
    sheet.grab();
    // Library pictures decode on worker threads; wait until every one a card may show is in,
    // however busy the machine.
    QList<QUrl> pictures;
    for (const Entry &entry : entries) {
        // Only local-file URLs are awaited. Web pictures and clips without a picture are skipped.
        if (const std::optional<QUrl> url = ClipCardFace::imageURL(entry.clip, m_imagesFolder);
            url && url->isLocalFile())
            pictures.append(*url);
    }
    EXPECT_TRUE(eventually(
        [&] {
            return std::all_of(pictures.cbegin(), pictures.cend(), [&](const QUrl &url) {
                return m_images->thumbnails().load(url).has_value();
            });
        },
        10000))
        << "the library pictures did not decode";
    // Lets the cards act on the decoded pictures before the grab that is kept.
    QCoreApplication::processEvents();
    const QImage shot = sheet.grab().toImage();
    QDir().mkpath(QStringLiteral(CARDS_PICTURES_DIR));
    // For example, "stays-here" in dark becomes "stays-here-dark.png".
    const QString file = name + (appearance == Appearance::Dark ? QStringLiteral("-dark.png")
                                                                : QStringLiteral("-light.png"));
    EXPECT_TRUE(isDrawn(shot, sheet.size())) << file.toStdString();
    EXPECT_TRUE(shot.save(QDir(QStringLiteral(CARDS_PICTURES_DIR)).filePath(file)));
    if (probe)
        probe(shot, made);
    return shot;
}

// The card is a child of the sheet, and the shot starts at the sheet's origin. So a point relative
// to the face's top-left is offset by cardRect and then by the card's position. With cardRect at
// (8,6), inCard (10,10) and the card at (16,40), the pixel read is (34,56).
QColor CardGallery::at(const QImage &shot, const ClipCard *card, QPointF inCard)
{
    const QPoint inWidget = (card->cardRect().topLeft() + inCard).toPoint();
    return shot.pixelColor(card->pos() + inWidget);
}
