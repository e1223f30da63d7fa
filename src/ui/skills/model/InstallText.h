#pragma once

#include "clips/SkillRepoRef.h"
#include "ui/skills/model/SkillInstallModel.h"

#include <QString>
#include <QStringList>

#include <optional>

// The install sheet's texts, each looked up as one pattern of the interface's catalog.
namespace InstallText {

// The line under the progress bar; empty for the phases that show none (idle, done,
// failed).
QString progress(const SkillInstallModel::Phase &phase, const SkillRepoRef &repo);
// The bar's fraction from 0 to 1, or nothing for an indeterminate bar or no bar.
std::optional<double> fraction(const SkillInstallModel::Phase &phase);
// A byte count as file sizes are shown: 1000-byte units, one decimal.
QString size(qint64 bytes);
// "Installed 2 skills for 1 tool." with the tools that kept a folder of their own.
QString outcome(int installed, int tools, const QStringList &skipped);
// "Install failed: " and the error.
QString failure(const QString &error);
// "Could not load the repository: " and the error.
QString loadFailure(const QString &error);
// The tag of one risk a skill carries; an unknown risk shows as it is.
QString riskLabel(const QString &risk);
// The done and failed labels when the run left no status.
QString doneFallback();
QString failedFallback();

} // namespace InstallText
