#pragma once

#include <QString>
#include <QStringList>

// The outcome of one installation; tools by id, in the order they were given.
struct InstallReport
{
    QString canonicalPath;
    QStringList linked;          // got a new link
    QStringList skippedExisting; // a real folder or file of the skill's name was left alone
    QStringList direct;          // reads the canonical folder itself

    friend bool operator==(const InstallReport &, const InstallReport &) = default;
};
