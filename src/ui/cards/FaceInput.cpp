#include "ui/cards/FaceInput.h"

#include "present/ClipDisplay.h"

FaceInput::FaceInput(const Clip &clip, QDateTime now, CardTab tab, QString word,
                     const DisplayContext &display, QString imagesFolder)
    : clip(clip)
    , now(std::move(now))
    , tab(tab)
    , word(std::move(word))
    , display(&display)
    , imagesFolder(std::move(imagesFolder))
{
    if (this->clip.text.size() > textLimit) {
        // What the faces count over the whole text is counted before it is cut.
        this->clip.cut = this->clip.textCounts();
        this->clip.text = cut(this->clip.text, textLimit);
    }
}

ClipDisplay FaceInput::strings() const
{
    return ClipDisplay(clip, now, *display);
}

QString FaceInput::cut(const QString &text, qsizetype limit)
{
    return TextCut::beginning(text, limit);
}
