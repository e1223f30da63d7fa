#pragma once

#include "clips/Clip.h"
#include "ui/cards/FaceRecord.h"
#include "ui/cards/FaceTheme.h"
#include "ui/clipkit/CardFace.h"
#include "ui/clipkit/CardTab.h"
#include "ui/clipkit/KitContext.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Breathing;
class BreathingTicker;
class QToolButton;
class QVariantAnimation;
class RemoteImage;

// A clip drawn as an index card. The widget paints the card and its face itself; its only
// child is the details button, there while an open action is set. The face's record is
// remade only when an input changes, and its text is laid out again only when the width
// changes too. The widget is the card grown by IndexCard::shadowMargins(), or by
// IndexCard::restingMargins() for a card that is never lifted.
class ClipCard : public QWidget, private FacePictures
{
    Q_OBJECT

public:
    // A secret counts down in seconds, everything else in minutes.
    static constexpr std::chrono::seconds secretRefresh{10};
    static constexpr std::chrono::seconds refresh{60};

    // The ticker (the shared one unless given) pulses a sorting cap and tells whether the
    // desktop asks for reduced motion.
    ClipCard(const KitContext &kit, QString imagesFolder, QWidget *parent = nullptr,
             BreathingTicker *ticker = nullptr);
    ~ClipCard() override;

    static CardFace face(const Clip &clip);
    // How often a host redraws a card of this clip with a later time.
    static std::chrono::seconds refreshInterval(const Clip &clip);

    void setClip(const Clip &clip);
    const Clip &clip() const { return m_clip; }
    // The moment the card is drawn for; the kit's clock when the card was made until set.
    void setNow(const QDateTime &now);
    // The ring springs in and out unless the desktop asks for reduced motion.
    void setSelected(bool selected);
    // 0 resting, 1 selected; the spring overshoots a little on the way.
    qreal lift() const { return m_lift; }
    // A card that is not liftable stays resting when selected, so its widget needs room for
    // the resting shadow only and the card takes more of it.
    void setLiftable(bool liftable);
    void setShowsShelf(bool shows);
    void setFitsContent(bool fits);
    void setSearchWord(const QString &word);
    // The action that opens the card's details; an empty one removes the button.
    void setOpenAction(std::function<void()> open);

    CardTab tab() const;
    const FaceRecord &record() const;
    QRect cardRect() const;
    void setCardGeometry(const QRect &card);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QImage> picture(const QUrl &url) override;
    void inputsChanged();
    void placeDetails();
    bool detailsShown() const;
    void showDetailsOnDemand();
    void paintMarks(QPainter &painter, const QRectF &card, Appearance appearance) const;
    void showLift(qreal lift);
    QMargins shadowMargins() const;

    KitContext m_kit;
    QString m_imagesFolder;
    Clip m_clip;
    QDateTime m_now;
    QString m_word;
    bool m_selected = false;
    bool m_liftable = true;
    bool m_showsShelf = true;
    bool m_fitsContent = false;
    std::function<void()> m_open;
    QToolButton *m_details = nullptr;
    std::optional<FaceInput> m_input;
    std::optional<FaceRecord> m_record;
    QHash<QUrl, RemoteImage *> m_remote;
    BreathingTicker &m_ticker;
    Breathing *m_pulse;
    QVariantAnimation *m_liftAnimation;
    qreal m_lift = 0;
    bool m_pointedAt = false;
};
