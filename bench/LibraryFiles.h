#pragma once

#include "clips/Clip.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <random>

// Library files of the sizes a benchmark asks for, each built once per run in one
// transaction from the benchmark's own clips; the random numbers are seeded with the size.
class LibraryFiles
{
public:
    using ClipMaker =
        std::function<Clip(std::mt19937 &random, int index, int count, const QDateTime &now)>;

    explicit LibraryFiles(ClipMaker makeClip);

    // The path of the library file of count clips.
    QString of(int count);

private:
    ClipMaker m_makeClip;
    QTemporaryDir m_folder;
    std::map<int, QString> m_built;
};
