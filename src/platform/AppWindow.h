#pragma once

#include <QString>

#include <optional>

// A top-level window of another application, as the window system describes it.
struct AppWindow
{
    quint32 id = 0;
    std::optional<qint64> pid;
    QString instanceName; // first part of WM_CLASS
    QString className;    // second part of WM_CLASS
    QString title;

    friend bool operator==(const AppWindow &, const AppWindow &) = default;
};
