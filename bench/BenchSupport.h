#pragma once

#include "platform/ApplicationIndex.h"

// What the benchmarks that draw widgets share.

// An application index that knows no application: the benchmarks draw no source icons.
class NoApplications final : public ApplicationIndex
{
public:
    std::optional<QString> applicationName(const QString &) const override { return {}; }
    std::optional<QString> iconName(const QString &) const override { return {}; }
};

// Runs the benchmarks in a QApplication on the offscreen platform at 96 dpi, so that
// figures and pictures are the same on every machine.
int runOffscreenBenchmarks(int argc, char **argv);
