#pragma once

#include "base/Clock.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLayout;

// Shows the tray panel: as a frameless pop-up under the tray icon (or at the pointer when
// the tray gives no place), kept on the screen, or as an ordinary window titled
// "Quillmoor Clips" where no tray exists. A click that comes within a moment of the
// pop-up closing is the click that closed it, so it does not open it again.
class PanelPopup : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds reopenGuard{250};
    static inline const QString windowTitle = QStringLiteral("Quillmoor Clips");

    // Makes the panel each time one is shown.
    using PanelMaker = std::function<QWidget *()>;

    PanelPopup(PanelMaker maker, Clock &clock, QObject *parent = nullptr);
    ~PanelPopup() override;

    // Opens the pop-up under the anchor (an empty rectangle: at the pointer), or closes it
    // when it is open.
    void toggle(const QRect &anchor);
    void showPopup(const QRect &anchor);
    // Shows the panel in an ordinary window.
    void showWindow();
    void close();
    // Closes the panel when it is a pop-up, which holds the keyboard and the pointer while
    // open: a window brought to the front would not get them. A panel in a window stays.
    void closePopup();
    bool isOpen() const;
    // The window the panel is in while shown.
    QWidget *window() const { return m_window.data(); }

    // Where a pop-up of this size goes for the anchor, inside the screen's free area.
    static QPoint placement(const QSize &size, const QRect &anchor, const QPoint &pointer,
                            const QRect &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes a panel into the window's layout; the window takes the panel's name.
    void hold(QWidget *window, QLayout *layout);
    void present(QWidget *window);

    PanelMaker m_maker;
    Clock &m_clock;
    QPointer<QWidget> m_window;
    std::chrono::steady_clock::time_point m_closedAt{};
};
