#include "skills/TestHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// The views read the real home and the temporary folder: every test sees private ones. A
// QApplication on the offscreen platform at 96 dpi, so pictures are the same everywhere.
int main(int argc, char **argv)
{
    const TestHome testHome;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
