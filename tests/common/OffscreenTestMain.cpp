#include <QApplication>

#include <gtest/gtest.h>

// For widget tests: a QApplication on the offscreen platform at 96 dpi, so pictures and
// measurements are the same on every machine.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
