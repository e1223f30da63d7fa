#pragma once

#include "present/ClipSection.h"
#include "ui/cards/AgentDeckCard.h"
#include "ui/cards/FaceRecord.h"
#include "ui/cards/FaceTheme.h"
#include "ui/clipkit/KitContext.h"
#include "ui/kit/OfflineStrip.h"
#include "ui/librarywindow/model/GridGeometry.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPoint>
#include <QTimer>
#include <QUrl>

#include <optional>

class BreathingTicker;
class ClipActionRunner;
class EmptySlot;
class QHelpEvent;
class LibraryViewState;
class RelatedSection;
class RemoteImage;
class SpringMotion;

// The library grid: the listed clips as index cards in titled day sections, painted by one
// scroll area (the list never holds more than a few hundred clips, so no widget per card).
// Keys walk the selection; a press selects, a double click activates, a right click opens
// the card's menu, and a card can be dragged out as plain text unless it is secret. Cards
// carry the details button of the library's cards; a press on it, as anywhere on the card,
// selects the card, which opens its details beside the grid. The related-by-meaning bar sits
// in the bottom margin. Main thread only.
class ClipGridView : public QAbstractScrollArea, private FacePictures
{
    Q_OBJECT

public:
    // The ticker tells whether the desktop asks for reduced motion.
    ClipGridView(LibraryViewState &state, ClipActionRunner &runner, const KitContext &kit,
                 const BreathingTicker &ticker, QString imagesFolder, QWidget *parent = nullptr);
    ~ClipGridView() override;

    const QList<ClipSection> &sections() const { return m_sections; }
    const GridGeometry &geometry() const { return m_geometry; }
    RelatedSection *relatedSection() const { return m_related; }
    EmptySlot *emptySlot() const { return m_empty; }
    // The rectangle of an item's card in viewport coordinates; empty when not laid out.
    QRect cardRect(const QString &itemId) const;
    // Where the "Install…" pill of a skills repository's card stands; empty for other cards.
    QRectF installPill(const Clip &clip);
    // What screen readers learn of the cards: their items' identifiers in grid order, and
    // each card's name, description and place in the viewport.
    struct AccessibleCard
    {
        QString name;
        QString description;
        QRect rect;
        bool selected = false;
    };
    QStringList accessibleCardIds() const;
    std::optional<AccessibleCard> accessibleCard(const QString &itemId) const;
    // How far a card stands lifted: 0 resting, 1 selected; the selected card springs up and
    // the one before it down.
    qreal liftOf(const QUuid &clip) const;
    // Where scrolling to the selection is heading; the bar's value when not scrolling.
    int scrollTarget() const;
    // Times a paint of the viewport has finished; for benchmarks and tests that wait on one.
    int paintCount() const { return m_paints; }
    // The filter or scope changed and the cards on show wait for its rows.
    bool awaitingRows() const { return m_awaitingRows; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct CachedFace
    {
        FaceInput input;
        FaceRecord record;
    };

    std::optional<QImage> picture(const QUrl &url) override;
    void rebuildSections();
    void takeAwaitedRows();
    void relayout();
    OfflineStrip::Notice stripNotice() const;
    void refreshEmptyState();
    void placeRelatedSection();
    void scrollToSelection();
    void liftSelection();
    void styleScrollBar();
    void updateCard(const std::optional<QUuid> &clip);
    const FaceRecord &recordOf(const Clip &clip);
    QDateTime nowFor(const Clip &clip) const;
    void paintClip(QPainter &painter, const Clip &clip, const QRectF &card, Appearance appearance);
    // The item under a viewport point, or nothing.
    const ClipItem *itemAt(QPoint point) const;
    const Clip *clipAt(QPoint point) const;
    void startDrag(const Clip &clip);
    static QString deckHelp();
    void showHelp(const QHelpEvent &event);
    void pointAt(const Clip *clip);

    LibraryViewState &m_state;
    ClipActionRunner &m_runner;
    KitContext m_kit;
    QString m_imagesFolder;
    // What the cards on show were laid out for: the rows of the model's filter, its search
    // word and whether the cards wear their shelf tabs.
    QList<ClipSection> m_sections;
    QString m_word;
    bool m_showsShelf = true;
    // The filter or scope changed and its rows are on their way.
    bool m_awaitingRows = false;
    GridGeometry m_geometry;
    qreal m_labelHeight;
    QHash<QString, CachedFace> m_faces;
    QHash<QUrl, RemoteImage *> m_remote;
    RelatedSection *m_related;
    EmptySlot *m_empty = nullptr;
    // The selected card rises from where it stood and the one before it falls.
    SpringMotion *m_lift;
    std::optional<QUuid> m_rising;
    std::optional<QUuid> m_falling;
    qreal m_risingFrom = 0;
    qreal m_fallingFrom = 0;
    SpringMotion *m_scroll;
    std::optional<QUuid> m_pointedAt;
    std::optional<QPoint> m_pressAt;
    std::optional<Clip> m_pressed;
    // The press began on a skills card's "Install…" pill.
    bool m_pillPressed = false;
    QTimer m_tick;
    int m_paints = 0;
};
