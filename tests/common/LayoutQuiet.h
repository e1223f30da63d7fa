#pragma once

#include "common/Eventually.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>

// Counts the layout requests and resizes of the widgets inside one widget, to show that a view
// that has laid itself out stays as it is while nothing changes.
class LayoutQuiet : public QObject
{
public:
    explicit LayoutQuiet(QWidget &inside)
        : m_inside(inside)
    {
        qApp->installEventFilter(this);
    }

    // What the last look counted.
    int count() const { return m_count; }

    // Whether nothing inside was laid out again for the whole time, the event loop running.
    bool quietFor(std::chrono::milliseconds time)
    {
        m_count = 0;
        const QDeadlineTimer end(time);
        QTimer waker;
        EventuallyDetail::startWaker(waker);
        while (!end.hasExpired())
            EventuallyDetail::waitForOnePass();
        return m_count == 0;
    }

    // Waits until the view has settled, within the limit: then a whole second passes without
    // a layout.
    bool settles(int timeoutMs = 10'000)
    {
        const QDeadlineTimer limit(TestBuild::scaledMs(timeoutMs));
        while (!quietFor(std::chrono::seconds(1))) {
            if (limit.hasExpired())
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::LayoutRequest || type == QEvent::Resize) && watched->isWidgetType() &&
            m_inside.isAncestorOf(static_cast<QWidget *>(watched)))
            ++m_count;
        return false;
    }

private:
    QWidget &m_inside;
    int m_count = 0;
};
