#pragma once

#include "clips/Clip.h"
#include "ui/cards/FaceKind.h"
#include "ui/clipkit/CardFace.h"

#include <QString>
#include <QUrl>

#include <optional>

// Which card and which face a clip gets, and the pieces every face shares that need no
// drawing. Nothing here touches a widget.
namespace ClipCardFace {

// Face down for a secret, quiet for a clip that will soon fade, paper otherwise.
CardFace face(const Clip &clip);

// The face by secret state, then kind, then (for the plain kinds) shelf.
FaceKind content(const Clip &clip);

// The first of the user's tags when the user set a list (even an empty one), else of the
// server's.
std::optional<QString> tag(const Clip &clip);

// The card's picture: an http(s) address, or a regular file directly inside the images
// folder that exists. Anything else has none, so a synced clip cannot make a card read
// another file.
std::optional<QUrl> imageURL(const Clip &clip, const QString &imagesFolder);

} // namespace ClipCardFace
