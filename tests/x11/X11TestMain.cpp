#include "x11/VirtualDisplay.h"

#include <gtest/gtest.h>

#ifdef QUILLMOOR_X11_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

// Each test process gets a display of its own, started before the application object
// connects to it; programs whose screens are widgets get a widget application. Listing the
// tests needs no display.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    VirtualDisplay display;
    if (!display.serveThisProcess())
        return 1;
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
