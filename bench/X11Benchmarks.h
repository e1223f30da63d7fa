#pragma once

// Runs the benchmarks in a QApplication on an Xvfb display of the process's own, as the
// display tests do; with openbox managing it when asked. 1 when either did not start.
enum class WindowManaged { No, Yes };
int runX11Benchmarks(int argc, char **argv, WindowManaged managed = WindowManaged::No);
