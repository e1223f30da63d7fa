#pragma once

#include <QObject>

#include <chrono>

class BreathingTicker;
class QWidget;

// Makes a widget's content pulse slowly between full and 35 % opacity, one full swing
// every 2.4 s from the moment it comes on screen; under reduce motion it stays at 70 %.
// The host paints with opacity() and is repainted by the shared ticker while shown.
class Breathing : public QObject
{
    Q_OBJECT

public:
    explicit Breathing(QWidget *host, BreathingTicker *ticker = nullptr);
    ~Breathing() override;

    QWidget *host() const;
    qreal opacity() const;
    // A piece that has nothing pulsing right now asks the ticker for no repaints.
    void setActive(bool active);

    // The opacity a piece has this long after it came on screen.
    static qreal opacityAt(std::chrono::milliseconds sinceShown, bool reduceMotion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_host;
    BreathingTicker &m_ticker;
    std::chrono::steady_clock::time_point m_shownAt;
    bool m_active = true;
};
