#pragma once

#include <QString>

// A tool tip that shows outside text (a site, an application's name) as it is: tool tips
// take text that looks like markup as markup, so it goes in escaped.
inline QString plainToolTip(const QString &text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
