#pragma once

#include "clips/Clip.h"
#include "present/ClipColor.h"

#include <QString>
#include <QUrl>

#include <optional>

// The leading glyph of a clip row, chosen by secret state, kind, picture and shelf.
struct CardLead
{
    enum class Kind { Symbol, Swatch, Picture, Mark, File, Document };

    Kind kind = Kind::Symbol;
    QString symbol;   // Symbol
    ClipColor swatch; // Swatch
    QUrl picture;     // Picture
    QString mark;     // Mark: "{ }" or "$"
    QString path;     // File
    QString ext;      // Document, lower case

    static CardLead of(const Clip &clip);

    // The lower-cased extension of a web address's path when it names a document.
    static std::optional<QString> documentExtension(const QString &firstLine);
    static const QStringList &documentExtensions();

    friend bool operator==(const CardLead &, const CardLead &) = default;
};
