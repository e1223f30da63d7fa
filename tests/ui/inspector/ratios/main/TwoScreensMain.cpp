#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// For widgets that must follow their window to a screen of another pixel ratio: a
// QApplication on the offscreen platform with two screens side by side, "plain" at 96 dpi
// and ratio 1, "dense" at 192 dpi and ratio 2. No fixed font dpi, as one would hold both
// screens at ratio 1.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "plain", "x": 0, "y": 0, "width": 800, "height": 600,
         "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "dense", "x": 800, "y": 0, "width": 800, "height": 600,
         "logicalDpi": 192, "logicalBaseDpi": 96}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
