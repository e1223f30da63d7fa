#pragma once

#include "clips/Clip.h"
#include "present/ClipDisplay.h"
#include "ui/clipkit/CardTab.h"

#include <QDateTime>
#include <QString>

struct DisplayContext;

// Everything a card face is made from. The clip's text is cut to what a list carries of it,
// so a pasted megabyte costs a card no more than a few pages do.
struct FaceInput
{
    FaceInput(const Clip &clip, QDateTime now, CardTab tab, QString word,
              const DisplayContext &display, QString imagesFolder);

    Clip clip;
    QDateTime now;
    // The tab of the card the face stands in; its word leads the shelf lines.
    CardTab tab;
    // The search word the faces mark; empty marks nothing.
    QString word;
    const DisplayContext *display;
    // The display's hold when the face was made, so that a face made before it changed
    // differs from one made after.
    bool libraryHeld;
    // The library's images folder, the only place a card reads local pictures from.
    QString imagesFolder;

    // The display strings of the (cut) clip at now.
    ClipDisplay strings() const;

    friend bool operator==(const FaceInput &, const FaceInput &) = default;
};
