#pragma once

#include "base/Clock.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class HUDLabel;
class QVariantAnimation;

// A short confirmation in a capsule that shows at a point or under the pointer, stays a
// moment, fades and goes. It is a tooltip window: unmanaged, never focused, and clicks pass
// through it. Each notice replaces the one before, with its full stay.
class CopiedHUD : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shortStay{900};
    static constexpr std::chrono::milliseconds longStay{1800};
    static constexpr std::chrono::milliseconds fade{250};
    static constexpr int pointerDrop = 18;
    static constexpr int screenInset = 8;

    struct Screen
    {
        QRect frame;
        QRect available;
    };

    // The compositor decides whether the notice fades or just goes.
    CopiedHUD(Clock &clock, bool compositing, QWidget *parent = nullptr);
    ~CopiedHUD() override;

    // The point is in global coordinates; none places the notice under the pointer.
    void showNotice(const QString &text, std::optional<QPoint> at, bool long_);

    const QString &text() const;
    // Whether the fade has begun.
    bool isFading() const { return m_fading; }

    // Where a notice of the size goes: centred on the anchor and hanging below it (18 px
    // below the pointer without a point), kept 8 px inside the available area of the screen
    // that holds the anchor, else of the primary screen; unclamped with no screen at all.
    static QRect frame(QSize size, std::optional<QPoint> at, QPoint pointer,
                       const QList<Screen> &screens, std::optional<Screen> primary);
    QSize sizeHint() const override;

private:
    void beginFade();
    void finish();
    static QList<Screen> screens();

    Clock &m_clock;
    bool m_compositing;
    HUDLabel *m_label;
    bool m_fading = false;
    // A newer notice drops both, so an older timer never fades it.
    std::unique_ptr<Clock::Wait> m_stayWait;
    std::unique_ptr<Clock::Wait> m_fadeWait;
    QVariantAnimation *m_fadeAnimation;
};
