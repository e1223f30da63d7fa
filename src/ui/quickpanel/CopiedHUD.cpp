/*
 * Shows the copied notice. showNotice sets the label, sizes the window to it, places it with
 * frame(), cuts it to a capsule when there is no compositor, then shows and announces it and
 * starts the stay wait. When the stay ends, beginFade starts the opacity animation (compositing
 * only) and a fade wait, and that wait calls finish to hide the window. Both waits are held as
 * Clock waits, so a new notice that replaces them cancels the earlier notice's pending steps.
 */
#include "ui/quickpanel/CopiedHUD.h"

#include "ui/kit/HUDLabel.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QScreen>
#include <QVariantAnimation>

namespace {

// The gap on every side between the window edge and the label. sizeHint adds it and the capsule
// mask takes it away again.
constexpr int margin = 4;

} // namespace

CopiedHUD::CopiedHUD(Clock &clock, bool compositing, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
    , m_clock(clock)
    , m_compositing(compositing)
    , m_label(new HUDLabel(HUDLabel::Style::Solid, QString(), this))
    , m_fadeAnimation(new QVariantAnimation(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_label);
    setObjectName(QStringLiteral("copiedNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Without a compositor, a translucent background cannot be shown, so showNotice cuts the
    // window to shape with a mask instead.
    if (compositing)
        setAttribute(Qt::WA_TranslucentBackground);
    // The animation runs the window opacity from 1 to 0 over fade (250 ms).
    m_fadeAnimation->setDuration(int(fade.count()));
    m_fadeAnimation->setStartValue(1.0);
    m_fadeAnimation->setEndValue(0.0);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setWindowOpacity(value.toReal()); });
}

CopiedHUD::~CopiedHUD() = default;

void CopiedHUD::showNotice(const QString &text, std::optional<QPoint> at, bool long_)
{
    m_label->setText(text);
    // A notice shown during a fade stops it here, and the opacity goes back to 1 below, so the new
    // notice appears at full strength.
    m_fading = false;
    m_fadeAnimation->stop();
    const QSize size = sizeHint();
    QList<Screen> all = screens();
    std::optional<Screen> primary;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        primary = Screen{screen->geometry(), screen->availableGeometry()};
    setGeometry(frame(size, at, QCursor::pos(), all, primary));
    if (!m_compositing) {
        QPainterPath capsule;
        // The radius is half the inner height, so the ends are round. A 40 px tall window with
        // margin 4 gives a 32 px capsule with radius 16.
        capsule.addRoundedRect(QRectF(rect()).adjusted(margin, margin, -margin, -margin),
                               (size.height() - 2 * margin) / 2.0,
                               (size.height() - 2 * margin) / 2.0);
        setMask(QRegion(capsule.toFillPolygon().toPolygon()));
    }
    setWindowOpacity(1);
    show();
    raise();
    update();
    // Qt 6.4 has no announcement request; an alert is what screen readers speak at once.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Dropping the fade wait cancels an earlier notice's finish, and assigning the stay wait
    // replaces its pending fade.
    m_fadeWait.reset();
    m_stayWait = m_clock.after(long_ ? longStay : shortStay, [this] { beginFade(); });
}

void CopiedHUD::beginFade()
{
    m_fading = true;
    // Without compositing, the notice stays fully opaque for the fade time and then disappears at
    // once.
    if (m_compositing)
        m_fadeAnimation->start();
    m_fadeWait = m_clock.after(fade, [this] { finish(); });
}

void CopiedHUD::finish()
{
    m_fading = false;
    hide();
}

QRect CopiedHUD::frame(QSize size, std::optional<QPoint> at, QPoint pointer,
                       const QList<Screen> &screens, std::optional<Screen> primary)
{
    const QPoint anchor = at.value_or(pointer);
    // Pointer at (500, 300) and size 200x40: the anchor is the pointer and the origin is (400,
    // 318). A given point gives no drop.
    const int drop = at ? 0 : pointerDrop;
    QPoint origin(anchor.x() - size.width() / 2, anchor.y() + drop);
    std::optional<Screen> screen;
    for (const Screen &candidate : screens) {
        if (candidate.frame.contains(anchor)) {
            screen = candidate;
            break;
        }
    }
    // An anchor on no listed screen falls back to the primary screen.
    if (!screen)
        screen = primary;
    if (screen) {
        const QRect area =
            screen->available.adjusted(screenInset, screenInset, -screenInset, -screenInset);
        // max comes first, then min. On a 1920 px wide available area inset by 8, x stays between
        // 8 and 8 + 1904 - 200 = 1712. A notice wider than the area ends at the right limit and
        // starts left of the area.
        origin.setX(
            std::min(std::max(origin.x(), area.left()), area.left() + area.width() - size.width()));
        origin.setY(
            std::min(std::max(origin.y(), area.top()), area.top() + area.height() - size.height()));
    }
    return QRect(origin, size);
}

const QString &CopiedHUD::text() const
{
    return m_label->text();
}

QSize CopiedHUD::sizeHint() const
{
    return m_label->sizeHint() + QSize(2 * margin, 2 * margin);
}

QList<CopiedHUD::Screen> CopiedHUD::screens()
{
    QList<Screen> all;
    for (const QScreen *screen : QGuiApplication::screens())
        all.append({screen->geometry(), screen->availableGeometry()});
    return all;
}

#include "moc_CopiedHUD.cpp"
