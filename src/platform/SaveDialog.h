#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Asks the user where to save a document and writes it there. finished runs once the
// dialog is done, saved, cancelled or failed; a failed write is told to the user by the
// dialog itself.
class SaveDialog
{
public:
    struct Document
    {
        QByteArray data;
        QString mimeType;
        QString suggestedName;
    };

    virtual ~SaveDialog() = default;

    virtual void save(const Document &document, std::function<void()> finished) = 0;
};
