#pragma once

#include "CardSamples.h"
#include "fakes/ManualClock.h"
#include "platform/ApplicationIndex.h"
#include "ui/cards/ClipCard.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/BreathingTicker.h"

#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <functional>

// The pieces a card needs on screen, and pictures of a sheet of cards in light and dark
// written to the build's pictures/cards folder. Every gallery of the cards goes through it.
class CardGallery
{
public:
    static constexpr QSize cardSize{248, 188};

    struct Entry
    {
        QString caption;
        Clip clip;
        // Adjusts the card before it is shot (search word, open action, shelf tab…).
        std::function<void(ClipCard &)> setup = {};
        QSize size = cardSize;
    };

    CardGallery();

    // A card on no sheet, its clip set and its time the gallery's.
    std::unique_ptr<ClipCard> card(const Clip &clip);

    // A library file in the images folder, filled with one colour; its file URL.
    QString imageFile(const QString &name, QSize size, const QColor &colour);
    // The same outside the images folder.
    QString outsideFile(const QString &name, QSize size, const QColor &colour);

    using Probe = std::function<void(const QImage &shot, const QList<ClipCard *> &cards)>;

    // The cards of the entries, captioned, in rows of `columns`, on the drawer colour;
    // saved as <name>-light.png or <name>-dark.png. The probe sees the shot and the cards,
    // in entry order, while they are on screen.
    QImage shoot(const QString &name, Appearance appearance, const QList<Entry> &entries,
                 int columns = 4, const Probe &probe = {});

    // The colour at a point of a card in its shot.
    static QColor at(const QImage &shot, const ClipCard *card, QPointF inCard);

    const QString &imagesFolder() const { return m_imagesFolder; }
    ManualClock clock{CardSamples::now()};
    CardSamples::Display display;
    // Pictures hold still: no pulse, no spring.
    BreathingTicker still{clock};

private:
    class NoApplications : public ApplicationIndex
    {
    public:
        std::optional<QString> applicationName(const QString &) const override { return {}; }
        std::optional<QString> iconName(const QString &) const override { return {}; }
    };

    QTemporaryDir m_root;
    QString m_imagesFolder;
    NoApplications m_applications;
    std::unique_ptr<KitImages> m_images;
};
