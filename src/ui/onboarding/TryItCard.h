#pragma once

#include "ui/clipkit/KitContext.h"
#include "ui/onboarding/TryItSample.h"

#include <QWidget>

class ActionButton;
class Clipboard;
class ClipCard;
class LibraryLists;
class QGraphicsOpacityEffect;
class ScaleFadeEffect;
class TintedLabel;

// The welcome's try-it card: a sample link to copy, then the clip that copy became while
// the server files it, then the shelf it went to. Everything it shows is read from the
// library's newest clips each time they change.
class TryItCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize cardSize{220, 150};

    // The sample is looked for among the newest clips of lists, whose pictures are in
    // imagesFolder; clipboard is where "Copy the link" writes; motion says whether the card
    // may fade in.
    TryItCard(LibraryLists &lists, const QString &imagesFolder, const KitContext &kit,
              Clipboard *clipboard, std::function<bool()> motion, QWidget *parent = nullptr);

    TryItSample::Face face() const { return TryItSample::face(m_sample); }
    QString statusText() const;
    // The status line's opacity: below 1 while it settles after a change.
    qreal statusOpacity() const;
    ActionButton *copyButton() const { return m_copy; }
    ClipCard *card() const { return m_card; }
    // The card's opacity and scale: it grows in from 0.9 as it fades in, and shrinks back
    // as it fades out.
    qreal cardOpacity() const;
    qreal cardScale() const;

private:
    void follow();
    // The line settles in when the copy shows up and when it is filed.
    void settle(QGraphicsOpacityEffect *effect, qreal from);
    void showCard(bool had, bool moving);
    // Moves the card's opacity and scale to the given ends; a leaving card hides at the end.
    void moveCard(qreal opacityFrom, qreal opacityTo, qreal scaleFrom, qreal scaleTo);

    LibraryLists &m_lists;
    KitContext m_kit;
    Clipboard *m_clipboard;
    std::function<bool()> m_motion;
    std::optional<Clip> m_sample;
    TintedLabel *m_status;
    QGraphicsOpacityEffect *m_statusFade;
    ActionButton *m_copy;
    QWidget *m_holder;
    ClipCard *m_card;
    ScaleFadeEffect *m_presence;
};
