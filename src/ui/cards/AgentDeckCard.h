#pragma once

#include "clips/Clip.h"
#include "ui/cards/CardFoot.h"

#include <QList>
#include <QWidget>

// The card that stands for the notes one AI agent client saved: the client, how many notes,
// a little deck, and two cards peeking out behind it. The widget is the card grown by
// IndexCard::shadowMargins().
class AgentDeckCard : public QWidget
{
    Q_OBJECT

public:
    struct Record
    {
        CardText client;
        CardText saved;
        CardFoot::Record foot;

        friend bool operator==(const Record &, const Record &) = default;
    };

    static Record record(const QString &client, qsizetype notes);

    explicit AgentDeckCard(QWidget *parent = nullptr);

    void setDeck(const QString &client, const QList<Clip> &clips);
    void setSelected(bool selected);
    const Record &record() const { return m_record; }
    QRect cardRect() const;

    // Draws the deck card, the cards behind it included, into the card's rectangle.
    static void paint(QPainter &painter, const Record &record, const QRectF &card, bool selected,
                      Appearance appearance);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Record m_record = record({}, 0);
    bool m_selected = false;
};
