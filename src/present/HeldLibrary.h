#pragma once

#include <QObject>

// Whether the library is held on this device until the user signs in (its session refused,
// its account deleted elsewhere): clips that wait for the server then stay here instead of
// sorting. The shell follows the sync state; views that show clips redraw on changed().
class HeldLibrary : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool held() const { return m_held; }
    void setHeld(bool held);

signals:
    void changed();

private:
    bool m_held = false;
};
