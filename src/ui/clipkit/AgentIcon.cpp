#include "ui/clipkit/AgentIcon.h"

#include "ui/clipkit/AppIconCache.h"

#include <QHash>

namespace AgentIcon {

// Bundle identifiers of other desktops stay beside the Linux desktop-file ids, so that a
// clip made elsewhere names the same application; only Cursor has a Linux application.
QStringList applications(const QString &tool)
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("Claude Code"), {QStringLiteral("com.anthropic.claudefordesktop")}},
        {QStringLiteral("Claude"), {QStringLiteral("com.anthropic.claudefordesktop")}},
        {QStringLiteral("Codex"), {QStringLiteral("com.openai.codex")}},
        {QStringLiteral("ChatGPT"), {QStringLiteral("com.openai.chat")}},
        {QStringLiteral("Cursor"),
         {QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("cursor")}},
    };
    return table.value(tool);
}

std::optional<QIcon> image(const std::optional<QString> &tool, AppIconCache &icons)
{
    if (!tool)
        return std::nullopt;
    for (const QString &application : applications(*tool)) {
        if (std::optional<QIcon> icon = icons.icon(application))
            return icon;
    }
    return std::nullopt;
}

} // namespace AgentIcon
