#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes the desktop file of an application, as installed under the folder, with the window
// class its windows carry.
inline void installDesktopFile(const QString &folder, const QString &id, const char *name,
                               const char *wmClass)
{
    QFile file(folder + u'/' + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=" + QByteArray(name) +
               "\nExec=true\nStartupWMClass=" + wmClass + "\n");
}
