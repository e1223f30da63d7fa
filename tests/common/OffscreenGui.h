#pragma once

#include <QGuiApplication>

// Drawing text needs fonts, hence a QGuiApplication; the offscreen platform needs no display.
// For test programs that run without an application of their own.
inline void ensureOffscreenGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
