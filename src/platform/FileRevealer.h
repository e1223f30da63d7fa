#pragma once

#include <QStringList>

// Shows files selected in the desktop's file manager.
class FileRevealer
{
public:
    virtual ~FileRevealer() = default;

    // Absolute paths; the file manager selects them. Reports nothing: a path that does not
    // exist simply shows nothing.
    virtual void reveal(const QStringList &paths) = 0;
};
