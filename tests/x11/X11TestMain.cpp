#include "x11/VirtualDisplay.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>

// Each test process gets a display of its own, started before the application object
// connects to it. Listing the tests needs none.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    VirtualDisplay display;
    if (display.name().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Without a session bus Qt programs would start one that outlives them.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
