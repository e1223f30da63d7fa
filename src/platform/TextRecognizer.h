#pragma once

#include <QFuture>
#include <QString>

// Reads the text drawn in a picture.
class TextRecognizer
{
public:
    virtual ~TextRecognizer() = default;

    // The picture's lines joined with "\n" and trimmed at both ends; empty when nothing
    // is recognised or the file cannot be read as a picture. Finishes off the calling
    // thread.
    virtual QFuture<QString> recognize(const QString &imagePath) = 0;
};
