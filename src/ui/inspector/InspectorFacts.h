#pragma once

#include "clips/Clip.h"
#include "present/DisplayCalendar.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct ClipDisplay;
class SourceName;

// The labelled facts at the foot of the detail view.
namespace InspectorFacts {

struct Fact
{
    enum class Type { TopicsEditor, Topics, Worth, Parameters, From, Link, Copied, Expires, Stays };
    Type type = Type::From;
    QString label;
    QString value;
    // Worth: the reading value, drawn as stars.
    int rating = 0;
    // Worth: the reading reason, drawn quieter after the stars.
    QString reason;
    // Worth: read out in place of the stars.
    QString accessibleName;
    friend bool operator==(const Fact &, const Fact &) = default;
};

QList<Fact> of(const Clip &clip, const ClipDisplay &display, const SourceName &names, bool editing);

// "An agent", the agent's name, the source application's name or "Unknown".
QString fromName(const Clip &clip, const SourceName &names);
// The link without its scheme; a secret's link is never shown.
std::optional<QString> linkLine(const Clip &clip);
// "Today, 14:55 · 3 times", or the date and time on another day.
QString copiedLine(const Clip &clip, const QDateTime &now, const DisplayCalendar &calendar);

} // namespace InspectorFacts
