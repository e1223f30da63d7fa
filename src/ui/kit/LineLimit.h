#pragma once

#include <QFont>
#include <QString>

#include <optional>

// Text in lines of a width, as a label or a painted row shows it: line feeds break lines,
// and given a limit, the last line shown ends with an ellipsis when the text goes on.
namespace LineLimit {

struct Fit
{
    QString shown;
    int height = 0;
    int lines = 0;
};

Fit fit(const QString &text, const QFont &font, int width, std::optional<int> limit);

} // namespace LineLimit
