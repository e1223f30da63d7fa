#include "x11/XTestHand.h"

#include "common/Eventually.h"
#include "common/TestBuild.h"
#include "x11/XTestPointer.h"

#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xtest.h>

using namespace std::chrono_literals;

XTestHand::XTestHand()
    : m_x11(xcb_connect(nullptr, nullptr))
{}

XTestHand::~XTestHand()
{
    xcb_disconnect(m_x11.raw());
}

QPoint XTestHand::onScreen(quint32 window, QPoint point) const
{
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> translated(
        xcb_translate_coordinates_reply(m_x11.raw(),
                                        xcb_translate_coordinates(m_x11.raw(), window, m_x11.root(),
                                                                  int16_t(point.x()),
                                                                  int16_t(point.y())),
                                        nullptr),
        &std::free);
    return translated ? QPoint(translated->dst_x, translated->dst_y) : QPoint();
}

void XTestHand::sync()
{
    std::free(xcb_get_input_focus_reply(m_x11.raw(), xcb_get_input_focus(m_x11.raw()), nullptr));
}

void XTestHand::button(uint8_t type)
{
    xcb_test_fake_input(m_x11.raw(), type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestHand::moveTo(QPoint onScreen)
{
    XTestPointer::moveTo(m_x11, onScreen);
    sync();
}

void XTestHand::press()
{
    button(XCB_BUTTON_PRESS);
}

void XTestHand::release()
{
    button(XCB_BUTTON_RELEASE);
}

void XTestHand::drag(QPoint from, QPoint to, const std::function<bool()> &mayLetGo,
                     std::chrono::milliseconds patience)
{
    constexpr int steps = 8;
    moveTo(from);
    press();
    for (int step = 1; step <= steps; ++step) {
        moveTo(from + (to - from) * step / steps);
        // A hand's pace: each step reaches the source as a move of its own, not merged.
        std::this_thread::sleep_for(50ms);
    }
    // A move made while the source still waits for the target's answer to the one before
    // is dropped, so the last step alone may never reach the target.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(TestBuild::scaledMs(int(patience.count())));
    for (int nudge = 1; !mayLetGo() && std::chrono::steady_clock::now() < deadline; ++nudge) {
        moveTo(to + QPoint(nudge % 2, 0));
        std::this_thread::sleep_for(50ms);
    }
    release();
}

bool XTestHand::place(quint32 window, QPoint onScreen)
{
    const uint32_t at[] = {uint32_t(onScreen.x()), uint32_t(onScreen.y())};
    xcb_configure_window(m_x11.raw(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    xcb_flush(m_x11.raw());
    // The window manager places a new window first where it likes and applies the move
    // later, so a point worked out before then would miss the window.
    return eventually(
        [&] {
            const QPoint corner = this->onScreen(window, {});
            return std::abs(corner.x() - onScreen.x()) < 40 &&
                   std::abs(corner.y() - onScreen.y()) < 60;
        },
        20'000);
}
