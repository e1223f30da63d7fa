#pragma once

#include "clips/Clip.h"
#include "present/ClipColor.h"
#include "ui/clipkit/Monogram.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Where the thumbnail's pictures come from; each answers at once, absent when it has none
// (yet).
struct ThumbSources
{
    std::function<std::optional<QImage>(const QUrl &file)> localPicture;
    std::function<std::optional<QIcon>(const std::optional<QString> &tool)> agentIcon;
};

// What the square that stands for a clip shows. The first rule that applies decides; a rule
// whose picture or colour is not to be had falls through to the next.
struct ThumbContent
{
    enum class Tile { Lock, Picture, Swatch, Skills, Remote, AgentIcon, Symbol, Monogram };

    Tile tile = Tile::Symbol;
    QImage picture;    // Picture
    ClipColor color;   // Swatch
    QUrl remote;       // Remote, shown over the monogram until it arrives
    QIcon icon;        // AgentIcon
    QString symbol;    // Symbol
    Monogram monogram; // Monogram, and Remote's placeholder

    static ThumbContent choose(const Clip &clip, const ThumbSources &sources);
    // The symbol tile's symbol: a clock for a temporary clip, else the shelf's symbol for
    // text and Markdown on a shelf, else the kind's.
    static QString symbolOf(const Clip &clip);
};
