#pragma once

#include <QString>

#include <functional>

// Lets the user pick an installed application by its desktop file. The pick arrives later,
// on the main thread; a cancelled choice never calls back.
class ApplicationChooser
{
public:
    using Picked = std::function<void(const QString &desktopFile)>;

    virtual ~ApplicationChooser() = default;

    virtual void choose(Picked picked) = 0;
};
