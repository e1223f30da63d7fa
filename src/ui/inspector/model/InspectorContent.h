#pragma once

#include "clips/Clip.h"
#include "present/ClipDisplay.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the detail view of a clip shows, derived afresh from the clip and its display
// strings; no widgets here.
namespace InspectorContent {

// The picture at the top of the full layout.
enum class Hero {
    None,
    Image,       // the library's own picture of an image clip
    Swatch,      // the colour of a colour clip
    WebPicture,  // the web picture of imageURL, in the link box
    LinkPicture, // a library picture of a link clip, in the link box
};

// Whether a library file's picture is at hand.
using PictureAtHand = std::function<bool(const QUrl &file)>;

bool isSecret(const Clip &clip);
// The clip's own text stands as its headline in place of a title.
bool textIsHeadline(const Clip &clip, const ClipDisplay &display);
// The code block stands for the title.
bool codeIsTheContent(const Clip &clip, const ClipDisplay &display);
Hero hero(const Clip &clip, const PictureAtHand &pictureAtHand);
// The hero's address: a file URL for Image and LinkPicture, a web one for WebPicture.
QUrl heroAddress(const Clip &clip);

// The headline's text: the clip's text trimmed of white space and line ends, as far as a
// label reads it (TextBounds).
QString headline(const Clip &clip);
// Long headlines drop from the title sizes to the body size.
bool headlineIsLong(const Clip &clip);
// Key points present: the digest card stands in for the summary line.
bool showsDigest(const Clip &clip);
bool showsSummaryLine(const Clip &clip);

// How the title block is drawn.
enum class TitleBlock { SkillRepository, Title, None };
TitleBlock titleBlock(const Clip &clip, const ClipDisplay &display, bool compact);
// Link clips read their source and reading time above the title.
bool showsMetaLine(const Clip &clip, const ClipDisplay &display);
bool showsUnreadDot(const Clip &clip);
bool showsReadingRow(const Clip &clip);
// The title's line limit.
int titleLines(bool compact);

} // namespace InspectorContent
