/*
 * Builds the editable shelf line as a tool button whose child labels show the shelf and a "Move…"
 * word, and whose popup menu is filled from ShelfLine::menu. Picking an entry calls setShelf with
 * that entry's shelf, or nullopt for the way back to the server's choice. Size comes from the
 * child layout; the button paints only an underline under "Move…" and, for keyboard focus, a ring.
 */
#include "ui/inspector/ShelfMenuButton.h"

#include "ui/clipkit/ShelfTab.h"
#include "ui/inspector/InspectorText.h"
#include "ui/inspector/ShelfLine.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>

ShelfMenuButton::ShelfMenuButton(const Clip &clip,
                                 std::function<void(std::optional<Collection>)> setShelf,
                                 QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Move to another shelf"));
    setAccessibleName(ShelfLine::menuAccessibleName(clip));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont meta = Theme::Font::meta();
    QFont medium = meta;
    medium.setWeight(QFont::Medium);
    QFont semibold = meta;
    semibold.setWeight(QFont::DemiBold);

    if (const std::optional<Collection> shelf = clip.shelf()) {
        row->addWidget(new ShelfTab(shelf, false, ShelfTab::Style::Mark, this));
        row->addWidget(InspectorText::plain(ShelfLine::onShelf(*shelf), medium, Theme::ink, this));
        const QString filedBy = ShelfLine::filedBy(clip);
        if (!filedBy.isEmpty())
            row->addWidget(InspectorText::plain(filedBy, meta, Theme::ink2, this));
    } else {
        row->addWidget(InspectorText::plain(tr("No shelf"), meta, Theme::ink2, this));
    }
    m_move = InspectorText::plain(tr("Move…"), semibold, Theme::ink, this);
    row->addWidget(m_move);
    // Children ignore the mouse, so every click lands on the button and opens the menu.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *menu = new QMenu(this);
    for (const ShelfLine::MenuEntry &entry : ShelfLine::menu(clip)) {
        if (entry.type == ShelfLine::MenuEntry::Type::Divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.label);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Copied per entry so each lambda keeps its own shelf; setShelf is copied into each as
        // well.
        const std::optional<Collection> chosen = entry.shelf;
        connect(action, &QAction::triggered, this, [setShelf, chosen] { setShelf(chosen); });
    }
    setMenu(menu);
}

QSize ShelfMenuButton::sizeHint() const
{
    // The button's own hint knows nothing of the child row, so the layout's size is used.
    return layout()->sizeHint();
}

QSize ShelfMenuButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void ShelfMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintMoveUnderline(painter);
    // The ring shows only when focus arrived from the keyboard, not after a click.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent.withOpacity(0.6).resolve(this), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

// The font's own underline would take the text's ink; this one is fainter than the word.
void ShelfMenuButton::paintMoveUnderline(QPainter &painter) const
{
    const QFontMetricsF metrics(m_move->font());
    const QRect text = m_move->geometry();
    const qreal thickness = std::max<qreal>(1, std::round(metrics.lineWidth()));
    // Baseline plus the font's underline offset, rounded to a pixel: a label at y 4 with ascent 11
    // and offset 1.6 gives row 17.
    const qreal top = std::round(text.top() + metrics.ascent() + metrics.underlinePos());
    // Width follows the text's advance, not the label's width, which may be larger.
    painter.fillRect(QRectF(text.left(), top, metrics.horizontalAdvance(m_move->text()), thickness),
                     Theme::ink3.withOpacity(0.5).resolve(this));
}

#include "moc_ShelfMenuButton.cpp"
