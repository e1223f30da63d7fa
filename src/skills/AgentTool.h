#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One AI tool: where it reads skills from and which paths show that it is installed. The
// skills folder is relative to the home folder; a detect path is absolute when it begins
// with "/", else relative to the home folder (no "~" expansion).
struct AgentTool
{
    QString id;
    QString name;
    QString skillsDir;
    QStringList detect;

    friend bool operator==(const AgentTool &, const AgentTool &) = default;
};
