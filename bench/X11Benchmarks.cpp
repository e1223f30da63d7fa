/*
 * Starts a private virtual X display for this process, then a QApplication on it, then a window
 * manager if asked. It returns 1 when the display or the manager fails to start.
 */
#include "X11Benchmarks.h"

#include "x11/VirtualDisplay.h"
#include "x11/WindowManager.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

int runX11Benchmarks(int argc, char **argv, WindowManaged managed)
{
    benchmark::Initialize(&argc, argv);
    VirtualDisplay display;
    if (!display.serveThisProcess())
        return 1;
    QApplication app(argc, argv);
    WindowManager manager;
    if (managed == WindowManaged::Yes && !manager.start()) {
        std::fprintf(stderr, "openbox did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
