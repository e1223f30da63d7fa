#pragma once

#include "platform/FileRevealer.h"

#include <QList>

// Keeps each list of paths it was asked to show.
class FakeFileRevealer final : public FileRevealer
{
public:
    QList<QStringList> revealed;

    void reveal(const QStringList &paths) override { revealed.append(paths); }
};
