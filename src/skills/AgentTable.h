#pragma once

#include "skills/AgentTool.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Where the one shared copy of every skill and the shared lock file lie, and the AI tools
// that get links to it. All paths are relative to a home folder given with each use.
struct AgentTable
{
    QString canonical = QStringLiteral(".agents/skills");
    QString lock = QStringLiteral(".agents/.skill-lock.json");
    QList<AgentTool> tools;

    // The table shipped as ":/skills/agents.json", read afresh on every call; the default
    // table (no tools) when it is missing or malformed.
    static AgentTable bundled();
    // The table a JSON document describes; the default table when any required key is
    // missing or of the wrong type anywhere. Unknown keys are ignored.
    static AgentTable fromJson(const QByteArray &json);

    // The tools, in table order, for which any detect path exists (links followed).
    QList<AgentTool> installed(const QString &home) const;
    // Whether the tool reads a folder of its own rather than the canonical one (exact text).
    bool needsSymlink(const AgentTool &tool) const;
    // The link text that climbs from the tool's skills folder to the home folder and
    // descends to the skill's copy: one "../" per non-empty piece of the skills folder.
    QString symlinkTarget(const AgentTool &tool, const QString &skill) const;
    // The text to store in the tool's link once both the tool's folder and the copy exist:
    // symlinkTarget() when it reaches the copy from the tool's real folder, else the relative
    // path between the two real folders (a linked parent or a "."/".." piece would otherwise
    // leave the link dangling).
    QString linkTarget(const AgentTool &tool, const QString &skill, const QString &home) const;

    friend bool operator==(const AgentTable &, const AgentTable &) = default;
};
