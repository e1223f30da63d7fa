#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

class AppIconCache;

// The icon that stands for the AI tool that made an agent clip: the icon of the tool's own
// application, when one is installed.
namespace AgentIcon {

// The application identifiers of a tool, by its exact name; none for an unknown tool.
QStringList applications(const QString &tool);

std::optional<QIcon> image(const std::optional<QString> &tool, AppIconCache &icons);

} // namespace AgentIcon
