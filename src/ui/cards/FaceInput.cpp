/*
 * Builds a FaceInput from a copy of the clip. A text longer than TextCut::carried is counted
 * whole, then cut to its beginning, and the display strings are made from that copy.
 */
#include "ui/cards/FaceInput.h"

#include "present/ClipDisplay.h"
#include "present/DisplayContext.h"

FaceInput::FaceInput(const Clip &clip, QDateTime now, CardTab tab, QString word,
                     const DisplayContext &display, QString imagesFolder)
    : clip(clip)
    , now(std::move(now))
    , tab(tab)
    , word(std::move(word))
    , display(&display)
    , libraryHeld(display.libraryHeld())
    , imagesFolder(std::move(imagesFolder))
{
    // Only a cut text gets clip.cut; shorter texts are carried whole and counted as they are.
    if (this->clip.text.size() > TextCut::carried) {
        // What the faces count over the whole text is counted before it is cut.
        this->clip.cut = this->clip.textCounts();
        this->clip.text = TextCut::beginning(this->clip.text, TextCut::carried);
    }
}

ClipDisplay FaceInput::strings() const
{
    // Made from the cut clip, so the strings see only the kept beginning of a long text.
    return ClipDisplay(clip, now, *display);
}
