#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Where an install run stands. Two phases are equal when their case and every value are.
struct SkillInstallPhase
{
    enum class Case { Idle, Downloading, Unpacking, Installing, Done, Failed };

    Case kind = Case::Idle;
    qint64 received = 0;         // downloading
    std::optional<qint64> total; // downloading: absent until the server announces the size
    int index = 0;               // installing: counted from 1
    int count = 0;               // installing
    QString name;                // installing

    static SkillInstallPhase idle() { return {}; }
    static SkillInstallPhase downloading(qint64 received, std::optional<qint64> total)
    {
        return {.kind = Case::Downloading, .received = received, .total = total};
    }
    static SkillInstallPhase unpacking() { return {.kind = Case::Unpacking}; }
    static SkillInstallPhase installing(int index, int count, const QString &name)
    {
        return {.kind = Case::Installing, .index = index, .count = count, .name = name};
    }
    static SkillInstallPhase done() { return {.kind = Case::Done}; }
    static SkillInstallPhase failed() { return {.kind = Case::Failed}; }

    friend bool operator==(const SkillInstallPhase &, const SkillInstallPhase &) = default;
};
