#pragma once

#include "platform/ApplicationIndex.h"
#include "store/LibraryStore.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// What the benchmarks share.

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

// Runs events until done holds or the time is up, waking at least every millisecond, so that
// the wait adds little to what is measured. Returns done().
bool waitFor(const std::function<bool()> &done, int timeoutMs = 20'000);

double millisecondsSince(const QElapsedTimer &timer);

// The median and the 95th percentile of the samples, in milliseconds, as counters.
void reportMilliseconds(benchmark::State &state, std::vector<double> samples);

// The process's proportional share of the memory it maps, in MB; -1 when it cannot be read.
double pssMegabytes();

// A library file, its images folder and the settings, in a folder of their own.
struct FolderLibrary
{
    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store =
        LibraryStore::openFile(folder.filePath(QStringLiteral("library.sqlite")),
                               folder.filePath(QStringLiteral("images")));
    QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};
