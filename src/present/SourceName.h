#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

class ApplicationIndex;

// The name the interface shows for where a clip came from: the application that was
// in front when it was copied ("Firefox"), or the phone or import path that sent it
// ("Copied on iPhone").
//
// Views ask on every paint, so what the application index answers is kept for the life
// of this object: make a new one when the set of installed applications changes. Safe
// to use from several threads.
class SourceName
{
public:
    // Without an index, installed applications are not looked up.
    explicit SourceName(const ApplicationIndex *applications = nullptr);

    // The display name, or nothing when nothing sensible can be said (no identifier, or
    // one without a dot that no table or installed application names).
    std::optional<QString> of(const std::optional<QString> &identifier) const;

    // Whether an installed application has exactly this identifier, so that its icon can
    // be drawn.
    bool isInstalledApplication(const QString &identifier) const;

private:
    struct Answer
    {
        std::optional<QString> name;
        bool installed = false;
    };

    Answer answerFor(const QString &identifier) const;
    Answer lookUp(const QString &identifier) const;

    const ApplicationIndex *m_applications;
    mutable QMutex m_mutex;
    mutable QHash<QString, Answer> m_answers;
};
