/*
 * Times one widget's pulse from the moment it was last shown and registers it with a
 * BreathingTicker only while the host is visible and the pulse is active; the ticker then repaints
 * the host, which reads opacity() as it paints. Each show resets the start, so every appearance
 * begins at full opacity.
 */
#include "ui/kit/Breathing.h"

#include "ui/kit/BreathingTicker.h"
#include "ui/kit/Spring.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr qreal dimmed = 0.35;
constexpr qreal steady = 0.7;
constexpr std::chrono::milliseconds swing(1200);

} // namespace

Breathing::Breathing(QWidget *host, BreathingTicker *ticker)
    : QObject(host)
    , m_host(host)
    , m_ticker(ticker ? *ticker : BreathingTicker::shared())
    , m_shownAt(m_ticker.now())
{
    host->installEventFilter(this);
    if (host->isVisible())
        m_ticker.add(this);
}

Breathing::~Breathing()
{
    // Unregistered on destruction, so the ticker never repaints through a deleted piece.
    m_ticker.remove(this);
}

void Breathing::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_active && m_host->isVisible())
        m_ticker.add(this);
    else
        m_ticker.remove(this);
}

QWidget *Breathing::host() const
{
    return m_host;
}

qreal Breathing::opacity() const
{
    return opacityAt(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_ticker.now() - m_shownAt),
        m_ticker.reduceMotion());
}

qreal Breathing::opacityAt(std::chrono::milliseconds sinceShown, bool reduceMotion)
{
    if (reduceMotion)
        return steady;
    static const QEasingCurve curve = easeInOut();
    // A cycle lasts 2400 ms: the first 1200 fade from 1 to 0.35, the next 1200 rise back. At 1500
    // ms the phase is rising with progress 300 / 1200 = 0.25. Negative times count as 0.
    const auto phase = std::max<qint64>(0, sinceShown.count()) % (2 * swing.count());
    const bool fading = phase < swing.count();
    const qreal progress = qreal(fading ? phase : phase - swing.count()) / swing.count();
    const qreal eased = curve.valueForProgress(progress);
    return fading ? 1 - (1 - dimmed) * eased : dimmed + (1 - dimmed) * eased;
}

bool Breathing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Show) {
        m_shownAt = m_ticker.now();
        if (m_active)
            m_ticker.add(this);
    } else if (watched == m_host && event->type() == QEvent::Hide) {
        m_ticker.remove(this);
    }
    // Returning false passes every event on to the host.
    return false;
}

#include "moc_Breathing.cpp"
