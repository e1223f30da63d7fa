/*
 * Draws the card for one agent client's saved notes, both as a widget and through a static paint()
 * that takes a Record and a rectangle. setDeck() builds the Record from the client name and clip
 * count and sets the accessible name from it. paintEvent() hands the record, the rectangle inside
 * the shadow margins and the selection state to paint(). paint() draws the card's layers in order:
 * the two cards behind, the card base, the text, the mini deck and foot, then the top layer.
 */
#include "ui/cards/AgentDeckCard.h"

#include "ui/cards/FaceFrame.h"
#include "ui/cards/FaceTheme.h"
#include "ui/cards/MiniDeck.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr QSize defaultDeckCard{248, 188};
constexpr qreal iconSide = 13;
constexpr qreal iconSpacing = 5;
constexpr qreal clientSpacing = 6;
constexpr qreal deckGap = 8;

// Two copies of the card outline, offset down-right by 6 and by 3, each with its own shadow. The
// deeper one is filled first so the nearer one overlaps it. The front card, drawn afterwards,
// leaves only their offset edges showing.
void paintBehind(QPainter &painter, const QRectF &card, Appearance appearance)
{
    static const SoftShadow shadow{
        QColor::fromRgbF(0, 0, 0, 0.12f), 0.5, {0, 0.5}, IndexCard::cornerRadius};
    const QRectF deeper = card.translated(6, 6);
    const QRectF nearer = card.translated(3, 3);
    shadow.paint(painter, deeper);
    shadow.paint(painter, nearer);
    painter.fillPath(IndexCard::outline(deeper), Theme::paperBack.resolve(appearance));
    painter.save();
    painter.setOpacity(0.9);
    painter.fillPath(IndexCard::outline(nearer), Theme::paper.resolve(appearance));
    painter.restore();
}

} // namespace

// Only the client name and note count vary. The foot's texts are fixed, and it has no tab.
AgentDeckCard::Record AgentDeckCard::record(const QString &client, qsizetype notes)
{
    return {CardText(client, CardFont::meta(), Theme::ink2),
            CardText(tr("Saved %1 notes").arg(notes), CardFont{17, QFont::DemiBold}, Theme::ink),
            CardFoot::of(CardTab::none(), tr("Keeps 7 days"),
                         CardText(tr("Spread out"), CardFont::meta(), Theme::ink))};
}

AgentDeckCard::AgentDeckCard(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void AgentDeckCard::setDeck(const QString &client, const QList<Clip> &clips)
{
    // Only the number of clips is kept. The clips themselves are not stored.
    m_record = record(client, clips.size());
    setAccessibleName(m_record.client.text() + QStringLiteral(", ") + m_record.saved.text());
    update();
}

void AgentDeckCard::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QRect AgentDeckCard::cardRect() const
{
    // This removes the same margins that sizeHint() adds, so at the hinted size the card is 248 by
    // 188.
    return rect().marginsRemoved(IndexCard::shadowMargins());
}

void AgentDeckCard::paint(QPainter &painter, const Record &record, const QRectF &card,
                          bool selected, Appearance appearance)
{
    // The same lift goes to paintBelow and paintAbove so that both layers of the card stay
    // aligned.
    const qreal lift = selected ? 1 : 0;
    paintBehind(painter, card, appearance);
    IndexCard::paintBelow(painter, card, CardFace::Paper, lift, appearance);
    const QRectF inner = FaceFrame::inner(card);
    const QPointF deck(inner.right() - MiniDeck::size.width(), inner.top());
    // The text column ends deckGap before the mini deck, which sits at the top-right of the inner
    // area.
    const qreal textWidth = deck.x() - deckGap - inner.left();
    const qreal clientHeight = record.client.height(textWidth - iconSide - iconSpacing);
    Symbols::paint(
        painter,
        QRectF(inner.left(), inner.top() + (clientHeight - iconSide) / 2, iconSide, iconSide),
        QStringLiteral("cpu"), Theme::ink2.resolve(appearance));
    record.client.paint(painter, QPointF(inner.left() + iconSide + iconSpacing, inner.top()),
                        textWidth - iconSide - iconSpacing, appearance);
    // The saved line spans the full text width, under the icon as well.
    record.saved.paint(painter, QPointF(inner.left(), inner.top() + clientHeight + clientSpacing),
                       textWidth, appearance);
    MiniDeck::paint(painter, deck, appearance);
    CardFoot::paint(painter, record.foot, inner, FaceTheme{appearance});
    IndexCard::paintAbove(painter, card, CardTab::none(), lift, appearance);
}

QSize AgentDeckCard::sizeHint() const
{
    return defaultDeckCard.grownBy(IndexCard::shadowMargins());
}

void AgentDeckCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, m_record, cardRect(), m_selected, appearanceOf(palette()));
}

#include "moc_AgentDeckCard.cpp"
