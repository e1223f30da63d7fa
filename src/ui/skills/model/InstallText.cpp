/*
 * Turns the install model's phase, counts and errors into the install sheet's texts, each pattern
 * looked up under the "InstallText" context and filled in with arg() afterward. progress() picks a
 * line by the phase's case, fraction() gives the matching bar value, and outcome() builds the
 * final status from the run's counts and skipped tools.
 */
#include "ui/skills/model/InstallText.h"

#include "skills/PlainOrder.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace InstallText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("InstallText", text);
}

// Three wordings by what is known: nothing received yet names the repository, a count without a
// total shows the bytes alone, and with a total both, e.g. 1500000 of 3500000 bytes as "1.5 MB of
// 3.5 MB".
QString downloading(const SkillInstallModel::Phase &phase, const SkillRepoRef &repo)
{
    if (phase.received == 0)
        return tr("Downloading %1/%2…").arg(repo.owner, repo.repo);
    if (!phase.total)
        return tr("Downloading… %1").arg(size(phase.received));
    return tr("Downloading… %1 of %2").arg(size(phase.received), size(*phase.total));
}

} // namespace

QString progress(const SkillInstallModel::Phase &phase, const SkillRepoRef &repo)
{
    switch (phase.kind) {
    case SkillInstallModel::Phase::Case::Downloading:
        return downloading(phase, repo);
    case SkillInstallModel::Phase::Case::Unpacking:
        return tr("Unpacking…");
    case SkillInstallModel::Phase::Case::Installing:
        return tr("Installing %1 (%2 of %3)…")
            .arg(phase.name, QString::number(phase.index), QString::number(phase.count));
    // These phases have no progress line and fall through to the empty string below.
    case SkillInstallModel::Phase::Case::Idle:
    case SkillInstallModel::Phase::Case::Done:
    case SkillInstallModel::Phase::Case::Failed:
        break;
    }
    return QString();
}

std::optional<double> fraction(const SkillInstallModel::Phase &phase)
{
    // A known, positive total gives received over total, clamped so a report past the announced
    // size stays at 1; a missing or zero total leaves the bar indeterminate.
    if (phase.kind == SkillInstallModel::Phase::Case::Downloading && phase.total &&
        *phase.total > 0)
        return std::clamp(double(phase.received) / double(*phase.total), 0.0, 1.0);
    // Counts finished skills: installing skill 1 of 4 gives 0.0 and skill 4 of 4 gives 0.75, so
    // the bar only reaches its end with the next phase.
    if (phase.kind == SkillInstallModel::Phase::Case::Installing && phase.count > 0)
        return double(phase.index - 1) / double(phase.count);
    return std::nullopt;
}

QString size(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString outcome(int installed, int tools, const QStringList &skipped)
{
    const QString skills = installed == 1 ? tr("1 skill") : tr("%1 skills").arg(installed);
    const QString targets = tools == 1 ? tr("1 tool") : tr("%1 tools").arg(tools);
    QString text = tr("Installed %1 for %2.").arg(skills, targets);
    if (!skipped.isEmpty()) {
        // Sorted in plain order, then duplicates dropped, so each tool is named once however often
        // it was reported.
        QStringList names = PlainOrder::sorted(skipped);
        names.removeDuplicates();
        text += u' ' + tr("Skipped %1: a folder with the same name already exists.")
                           .arg(names.join(QStringLiteral(", ")));
    }
    return text;
}

QString failure(const QString &error)
{
    return tr("Install failed: %1").arg(error);
}

QString loadFailure(const QString &error)
{
    return tr("Could not load the repository: %1").arg(error);
}

QString riskLabel(const QString &risk)
{
    if (risk == QStringLiteral("scripts"))
        return tr("runs scripts");
    if (risk == QStringLiteral("shell"))
        return tr("shell commands");
    if (risk == QStringLiteral("network"))
        return tr("downloads");
    if (risk == QStringLiteral("hooks"))
        return tr("hooks");
    return risk;
}

QString doneFallback()
{
    return tr("Installed.");
}

QString failedFallback()
{
    return tr("Install failed.");
}

} // namespace InstallText
