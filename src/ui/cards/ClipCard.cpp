/*
 * Draws a clip as an index card widget and keeps its face record in step with what it is given.
 * The setters for clip, time, shelf and search word all lead to inputsChanged. It builds a
 * FaceInput and remakes the record only when that input differs, then updates the shelf, pulse,
 * accessible text, opacity effect, geometry and details button. The widget rectangle is always the
 * card grown by shadowMargins, so cardRect, sizeHint and heightForWidth remove or add the same
 * margins. Pointer, focus and palette events decide whether the details symbol is drawn.
 */
#include "ui/cards/ClipCard.h"

#include "base/Clock.h"
#include "present/ClipDisplay.h"
#include "ui/cards/ClipCardFace.h"
#include "ui/clipkit/CardShelf.h"
#include "ui/clipkit/IndexCard.h"
#include "ui/clipkit/KitImages.h"
#include "ui/clipkit/RemoteImage.h"
#include "ui/kit/Breathing.h"
#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QToolButton>

namespace {

// Card size without shadow margins; sizeHint also measures a fitted face at this width.
constexpr QSize defaultCard{248, 188};
// The pin mark sits 10 below the card's top and 11 in from its right edge, 12 square. On a card
// whose right edge is at 248, paintMarks places it from x 225 to 237.
constexpr qreal markTop = 10;
constexpr qreal markRight = 11;
constexpr int markSize = 12;

} // namespace

ClipCard::ClipCard(const KitContext &kit, QString imagesFolder, QWidget *parent,
                   BreathingTicker *ticker)
    : QWidget(parent)
    , m_kit(kit)
    , m_imagesFolder(std::move(imagesFolder))
    , m_now(kit.clock.now())
    , m_ticker(ticker ? *ticker : BreathingTicker::shared())
    , m_pulse(new Breathing(this, &m_ticker))
    , m_liftAnimation(IndexCard::liftAnimation(this, [this](qreal lift) { showLift(lift); }))
{
    // The pulse starts off; inputsChanged turns it on only for a sorting tab.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pulse->setActive(false);
    // Only a thumbnail for this card's own image address repaints it; loads for other cards are
    // ignored.
    connect(&m_kit.images.thumbnails(), &Thumbnail::loaded, this, [this](const QUrl &file) {
        if (m_input && m_input->clip.imageURL && QUrl(*m_input->clip.imageURL) == file)
            update();
    });
    // The held library is optional; when present, its changes feed the same rebuild as the
    // setters, since the face reads the display.
    if (const HeldLibrary *held = m_kit.display.held)
        connect(held, &HeldLibrary::changed, this, &ClipCard::inputsChanged);
    // Makes the first record here, so m_record is set before record(), paint or layout dereference
    // it.
    inputsChanged();
}

ClipCard::~ClipCard() = default;

CardFace ClipCard::face(const Clip &clip)
{
    return ClipCardFace::face(clip);
}

// A sensitive clip is redrawn every 10 seconds, any other every 60.
std::chrono::seconds ClipCard::refreshInterval(const Clip &clip)
{
    return clip.sensitive ? secretRefresh : refresh;
}

void ClipCard::setClip(const Clip &clip)
{
    m_clip = clip;
    inputsChanged();
}

void ClipCard::setNow(const QDateTime &now)
{
    m_now = now;
    inputsChanged();
}

void ClipCard::setSelected(bool selected)
{
    // Returning on no change keeps a running lift animation from being restarted.
    if (m_selected == selected)
        return;
    m_selected = selected;
    // The target is 1 only for a selected, liftable card. The animate flag passed to moveLift is
    // false under reduced motion or while hidden.
    IndexCard::moveLift(m_liftAnimation, m_lift, selected && m_liftable ? 1 : 0,
                        !m_ticker.reduceMotion() && isVisible(),
                        [this](qreal lift) { showLift(lift); });
}

void ClipCard::showLift(qreal lift)
{
    m_lift = lift;
    update();
}

void ClipCard::setLiftable(bool liftable)
{
    if (m_liftable == liftable)
        return;
    m_liftable = liftable;
    // A card that can no longer lift drops to resting at once. Its margins change with this flag,
    // so the geometry and the details button are redone.
    if (!liftable)
        showLift(0);
    updateGeometry();
    placeDetails();
    update();
}

QMargins ClipCard::shadowMargins() const
{
    // A liftable card reserves the larger lifted shadow; a resting-only one leaves that room to
    // the card.
    return m_liftable ? IndexCard::shadowMargins() : IndexCard::restingMargins();
}

void ClipCard::setShowsShelf(bool shows)
{
    m_showsShelf = shows;
    inputsChanged();
}

void ClipCard::setFitsContent(bool fits)
{
    if (m_fitsContent == fits)
        return;
    m_fitsContent = fits;
    updateGeometry();
    placeDetails();
    update();
}

void ClipCard::setSearchWord(const QString &word)
{
    m_word = word;
    inputsChanged();
}

void ClipCard::setOpenAction(std::function<void()> open)
{
    m_open = std::move(open);
    // The button is made only on the first non-empty action and removed again when the action is
    // cleared. The event filter lets its focus changes show or hide the symbol.
    if (m_open && !m_details) {
        m_details = new QToolButton(this);
        m_details->setAutoRaise(true);
        m_details->setAccessibleName(tr("Details"));
        m_details->setToolTip(tr("Details"));
        m_details->setFocusPolicy(Qt::TabFocus);
        m_details->setIconSize(
            QSize(FaceRecords::detailsSymbolSide, FaceRecords::detailsSymbolSide));
        m_details->installEventFilter(this);
        connect(m_details, &QToolButton::clicked, this, [this] {
            if (m_open)
                m_open();
        });
        m_details->show();
        placeDetails();
    } else if (!m_open && m_details) {
        delete m_details;
        m_details = nullptr;
    }
    if (m_record)
        inputsChanged();
}

CardTab ClipCard::tab() const
{
    return m_showsShelf ? CardTab::of(m_clip, m_kit.display) : CardTab::none();
}

const FaceRecord &ClipCard::record() const
{
    return *m_record;
}

QRect ClipCard::cardRect() const
{
    // With fitsContent, the card is capped at the face's height rounded up. For example, a face of
    // 150.2 in a taller widget gives a card 151 high, top-aligned.
    QRect card = rect().marginsRemoved(shadowMargins());
    if (m_fitsContent && m_record)
        card.setHeight(
            std::min(card.height(), int(std::ceil(FaceRecords::height(*m_record, card.width())))));
    return card;
}

void ClipCard::setCardGeometry(const QRect &card)
{
    setGeometry(card.marginsAdded(shadowMargins()));
    placeDetails();
}

QSize ClipCard::sizeHint() const
{
    // Example: with fitsContent, the height is the face height at width 248, rounded up, and then
    // both sides grow by the margins.
    QSize card = defaultCard;
    if (m_fitsContent && m_record)
        card.setHeight(int(std::ceil(FaceRecords::height(*m_record, card.width()))));
    return card.grownBy(shadowMargins());
}

bool ClipCard::hasHeightForWidth() const
{
    return m_fitsContent;
}

// Example: a width of 270 with left plus right margins of 22 measures the face at 248, rounds it
// up and adds the top and bottom margins back.
int ClipCard::heightForWidth(int width) const
{
    const QMargins margins = shadowMargins();
    const int card = width - margins.left() - margins.right();
    const qreal face = m_record ? FaceRecords::height(*m_record, card) : 0;
    return int(std::ceil(face)) + margins.top() + margins.bottom();
}

void ClipCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Appearance appearance = appearanceOf(palette());
    const QRectF card = cardRect();
    const CardFace face = ClipCardFace::face(m_clip);
    // Layers go from the bottom up: card body, face, pin mark, then the tab and ring, which take
    // the pulse's opacity.
    IndexCard::paintBelow(painter, card, face, m_lift, appearance);
    // No clip to the card's outline here: clipping to a path makes every later draw slow, so
    // the few pieces that reach the rounded corners keep inside them themselves.
    const FaceTheme theme{appearance, this, m_details != nullptr, detailsShown()};
    // Relies on m_record, which the constructor already set.
    FaceRecords::paint(painter, *m_record, card, theme);
    paintMarks(painter, card, appearance);
    IndexCard::paintAbove(painter, card, tab(), m_lift, appearance, m_pulse->opacity());
}

void ClipCard::resizeEvent(QResizeEvent *)
{
    placeDetails();
}

void ClipCard::showEvent(QShowEvent *)
{
    // Remote images are paused while the card is hidden and resumed when it shows.
    for (RemoteImage *remote : std::as_const(m_remote))
        remote->resume();
}

void ClipCard::hideEvent(QHideEvent *)
{
    for (RemoteImage *remote : std::as_const(m_remote))
        remote->pause();
}

std::optional<QImage> ClipCard::picture(const QUrl &url)
{
    // m_remote is passed by reference to heldPicture; its entries are the ones the show and hide
    // events resume and pause, and that inputsChanged deletes.
    return heldPicture(m_kit.images, url, m_remote, this, isVisible());
}

void ClipCard::inputsChanged()
{
    const CardTab shownTab = tab();
    FaceInput input(m_clip, m_now, shownTab, m_word, m_kit.display, m_imagesFolder);
    // An equal input does nothing. For example, setNow with the same moment keeps the record, the
    // remote images and the geometry untouched.
    if (m_input && *m_input == input)
        return;
    m_input = std::move(input);
    m_record = FaceRecords::of(*m_input);
    setCardShelf(this, shownTab);
    // Only a sorting cap pulses, so only it keeps the ticker busy.
    m_pulse->setActive(shownTab.kind() == CardTab::Kind::Sorting);
    setAccessibleName(m_input->strings().title);
    setAccessibleDescription(m_clip.pinned ? tr("Pinned") : QString());
    // A face that no longer shows a web picture lets go of it.
    qDeleteAll(m_remote);
    m_remote.clear();

    // The opacity effect is added or removed only when the face switches to or from Quiet;
    // otherwise an existing effect is left as it is.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    const bool quiet = ClipCardFace::face(m_clip) == CardFace::Quiet;
    if (quiet && !effect) {
        // One layer for the whole card, so its parts do not show through each other.
        effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(IndexCard::quietOpacity);
        setGraphicsEffect(effect);
    } else if (!quiet && effect) {
        setGraphicsEffect(nullptr);
    }
    updateGeometry();
    placeDetails();
    update();
}

void ClipCard::placeDetails()
{
    // Needs both the button and a record, since the area comes from the face record.
    if (!m_details || !m_record)
        return;
    const QRectF area = FaceRecords::detailsArea(*m_record, cardRect());
    // The area's left and top are truncated to whole pixels.
    m_details->setGeometry(QRect(QPoint(int(area.left()), int(area.top())), area.size().toSize()));
    showDetailsOnDemand();
}

bool ClipCard::detailsShown() const
{
    if (!m_details)
        return false;
    // Without an on-demand face the symbol always shows; with one, only while the pointer is over
    // the card or the button has focus.
    return !m_record || !FaceRecords::detailsOnDemand(*m_record) || m_pointedAt ||
           m_details->hasFocus();
}

// The button stays in the focus chain; only its symbol comes and goes.
void ClipCard::showDetailsOnDemand()
{
    if (!m_details)
        return;
    const bool shown = detailsShown();
    // An empty icon hides the symbol but leaves the button clickable and reachable by Tab.
    m_details->setIcon(
        shown ? QIcon(Symbols::pixmap(QStringLiteral("info.circle"), FaceRecords::detailsSymbolSide,
                                      Theme::ink3.resolve(this), devicePixelRatioF()))
              : QIcon());
    update();
}

// The symbol is drawn in the appearance's ink.
void ClipCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        showDetailsOnDemand();
    QWidget::changeEvent(event);
}

void ClipCard::enterEvent(QEnterEvent *)
{
    m_pointedAt = true;
    showDetailsOnDemand();
}

void ClipCard::leaveEvent(QEvent *)
{
    m_pointedAt = false;
    showDetailsOnDemand();
}

bool ClipCard::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering or leaving the button shows or hides the symbol; the event is still passed
    // on.
    if (watched == m_details &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showDetailsOnDemand();
    return QWidget::eventFilter(watched, event);
}

void ClipCard::paintMarks(QPainter &painter, const QRectF &card, Appearance appearance) const
{
    // Only pinned clips get a mark.
    if (!m_clip.pinned)
        return;
    const QRectF pin(card.right() - markRight - markSize, card.top() + markTop, markSize, markSize);
    Symbols::paint(painter, pin, QStringLiteral("pin.fill"), Theme::ink2.resolve(appearance));
}

#include "moc_ClipCard.cpp"
