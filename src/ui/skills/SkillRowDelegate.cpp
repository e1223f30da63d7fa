/*
 * Lays out, paints and hit-tests one skill row, with every rectangle coming from geometry(), which
 * works from the row rectangle and the model's roles. paint, sizeHint, partAt, editorEvent and
 * helpEvent each call it again, so drawing and clicking always agree on where a part is. A click
 * is tracked from press to release: the press records the persistent index and part and repaints
 * the row as pressed, and a release on the same part of the same row emits updateClicked or
 * moreClicked. Tool tips show the "…" text or the tool names.
 */
#include "ui/skills/SkillRowDelegate.h"

#include "ui/kit/ActionButton.h"
#include "ui/kit/LineLimit.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/skills/SkillTile.h"
#include "ui/skills/model/ManagerText.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int textSpacing = 3;
constexpr int badgeGap = 6;
constexpr int moreSide = 18;
constexpr int buttonHeight = 24;
constexpr int statusTop = 4;

QFont nameFont()
{
    return Theme::font(Theme::TextStyle::Headline);
}

QFont descriptionFont()
{
    return Theme::font(Theme::TextStyle::Callout);
}

QFont sourceFont()
{
    return Theme::font(Theme::TextStyle::Caption);
}

QFont badgeFont()
{
    QFont font = Theme::font(Theme::TextStyle::Caption2);
    font.setWeight(QFont::Bold);
    return font;
}

QString badgeText()
{
    return QCoreApplication::translate("SkillRowDelegate", "Update");
}

QString buttonText()
{
    return QCoreApplication::translate("SkillRowDelegate", "Update");
}

// The desktop's ordinary push button: the row's one action beside the badge.
constexpr ActionButton::Style buttonStyle = ActionButton::Style::Standard;

} // namespace

SkillRowDelegate::SkillRowDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{}

int SkillRowDelegate::rowWidth() const
{
    return m_view->viewport()->width();
}

SkillRowDelegate::Geometry SkillRowDelegate::geometry(const QRect &row,
                                                      const QModelIndex &index) const
{
    Geometry parts;
    // For a row 560 wide at x 0, content runs from x 16 to 543 and the "…" button sits at x 526,
    // 18 wide, which puts the text's right edge at 514.
    const QRect content =
        row.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    parts.tile = QRect(content.left(), content.top(), tileSide, tileSide);
    parts.more =
        QRect(content.right() + 1 - moreSide, content.top() + statusTop, moreSide, moreSide);
    int textRight = parts.more.left() - spacing;
    // A running update shows the spinner in place of the button, even when the row also has an
    // update.
    if (index.data(WorkingRole).toBool()) {
        parts.status = QRect(parts.more.left() - spacing - Spinner::smallSide,
                             content.top() + statusTop, Spinner::smallSide, Spinner::smallSide);
    } else if (index.data(HasUpdateRole).toBool()) {
        const int width = ActionButton::plainWidth(buttonText(), buttonStyle);
        // The button is centred on the "…" button's middle, one pixel lower, and is as wide as its
        // text needs.
        parts.status = QRect(parts.more.left() - spacing - width,
                             parts.more.center().y() - buttonHeight / 2 + 1, width, buttonHeight);
    }
    if (!parts.status.isEmpty())
        textRight = parts.status.left() - spacing - 8;
    // The text column starts after the tile: 16 + 30 + 12 = 58 in the example row.
    const int left = parts.tile.right() + 1 + spacing;
    const int width = std::max(1, textRight - left);

    const QFontMetrics names(nameFont());
    int badgeWidth = 0;
    // The name keeps only the width its text needs, plus one pixel, so the badge follows right
    // after it; a long name is cut back so that the name, a 6-pixel gap and the badge (text plus
    // 12) all fit in the column.
    if (index.data(HasUpdateRole).toBool()) {
        const QFontMetrics badge(badgeFont());
        badgeWidth = badge.horizontalAdvance(badgeText()) + 12;
        const int nameWidth = std::min(names.horizontalAdvance(index.data().toString()) + 1,
                                       width - badgeWidth - badgeGap);
        parts.name = QRect(left, content.top(), std::max(0, nameWidth), names.height());
        parts.badge = QRect(parts.name.right() + 1 + badgeGap,
                            parts.name.center().y() - (badge.height() + 4) / 2, badgeWidth,
                            badge.height() + 4);
    } else {
        parts.name = QRect(left, content.top(), width, names.height());
    }
    int y = parts.name.bottom() + 1 + textSpacing;
    const QString description = index.data(DescriptionRole).toString();
    if (!description.isEmpty()) {
        // The description takes as many lines as LineLimit reports for it at this width, at most
        // descriptionLines, so short descriptions do not leave an empty second line.
        const int lines =
            LineLimit::fit(description, descriptionFont(), width, descriptionLines).lines;
        parts.description =
            QRect(left, y, width, lines * QFontMetrics(descriptionFont()).lineSpacing());
        // Without a description, the source line follows the name directly.
        y = parts.description.bottom() + 1 + textSpacing;
    }
    parts.source = QRect(left, y, width, QFontMetrics(sourceFont()).height());
    return parts;
}

QSize SkillRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The row is measured from the top at the viewport's width; the 1000 only has to be tall
    // enough and never affects the result.
    const Geometry parts = geometry(QRect(0, 0, rowWidth(), 1000), index);
    // The row ends below whichever is lower, the tile or the source line, plus the bottom inset.
    const int bottom = std::max(parts.tile.bottom(), parts.source.bottom()) + 1;
    return {rowWidth(), bottom + verticalInset};
}

void SkillRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const Geometry parts = geometry(option.rect, index);
    const QWidget *surface = m_view;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A selected row gets a rounded fill inset 6 pixels on each side; other rows after the first
    // get a one-pixel rule starting under the text column, so the first row has no line above it.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::quaternary.resolve(surface));
        painter->drawRoundedRect(QRectF(option.rect).adjusted(6, 1, -6, -1), 6, 6);
    } else if (index.row() > 0) {
        painter->fillRect(QRect(parts.name.left(), option.rect.top(),
                                option.rect.right() - horizontalInset - parts.name.left(), 1),
                          Theme::quaternary.resolve(surface));
    }
    SkillTile::paint(*painter, parts.tile, 8, 15, surface);

    const QColor primary = Theme::primary.resolve(surface);
    const QColor secondary = Theme::secondary.resolve(surface);
    painter->setFont(nameFont());
    painter->setPen(primary);
    // With a badge, the name's rectangle already fits its text, so eliding only cuts names
    // shortened by the badge's room.
    painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont())
                          .elidedText(index.data().toString(), Qt::ElideRight, parts.name.width()));
    if (!parts.badge.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::Platform::orange.resolve(surface));
        painter->drawRoundedRect(QRectF(parts.badge), parts.badge.height() / 2.0,
                                 parts.badge.height() / 2.0);
        painter->setFont(badgeFont());
        painter->setPen(Qt::white);
        painter->drawText(parts.badge, Qt::AlignCenter, badgeText());
    }
    if (!parts.description.isEmpty()) {
        painter->setFont(descriptionFont());
        painter->setPen(secondary);
        // Draws the text that LineLimit reports as shown, so it matches the line count geometry()
        // reserved.
        painter->drawText(parts.description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          LineLimit::fit(index.data(DescriptionRole).toString(), descriptionFont(),
                                         parts.description.width(), descriptionLines)
                              .shown);
    }
    painter->setFont(sourceFont());
    painter->setPen(secondary);
    painter->drawText(parts.source, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(sourceFont())
                          .elidedText(index.data(SourceLineRole).toString(), Qt::ElideRight,
                                      parts.source.width()));

    // A status rectangle without the working flag is always the update button, drawn pressed while
    // the mouse is held on it.
    if (index.data(WorkingRole).toBool())
        Spinner::paint(*painter, parts.status, Spinner::turnNow(), secondary);
    else if (!parts.status.isEmpty())
        paintUpdateButton(*painter, parts.status,
                          m_pressedIndex == index && m_pressedPart == Part::Update);
    // The "…" symbol turns to the primary colour while it is held down.
    const bool morePressed = m_pressedIndex == index && m_pressedPart == Part::More;
    Symbols::paint(*painter, parts.more, QStringLiteral("ellipsis.circle"),
                   morePressed ? primary : secondary);
    painter->restore();
}

void SkillRowDelegate::paintUpdateButton(QPainter &painter, const QRect &rect, bool pressed) const
{
    ActionButton::paintPlain(painter, rect, buttonText(), buttonStyle, pressed ? 1 : 0,
                             appearanceOf(m_view->palette()));
}

SkillRowDelegate::Part SkillRowDelegate::partAt(const QRect &row, const QModelIndex &index,
                                                const QPoint &point) const
{
    const Geometry parts = geometry(row, index);
    // The "…" button reacts 4 pixels beyond its drawn square on every side.
    if (parts.more.adjusted(-4, -4, 4, 4).contains(point))
        return Part::More;
    // The spinner occupies the same rectangle, but it takes no clicks.
    if (!index.data(WorkingRole).toBool() && !parts.status.isEmpty() &&
        parts.status.contains(point))
        return Part::Update;
    return Part::None;
}

bool SkillRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Other buttons are not consumed, so the view handles them as usual.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Part part = partAt(option.rect, index, mouse->position().toPoint());
    // A press or double-click only records the part; it is consumed only when on a button, so
    // clicks elsewhere still select the row.
    if (type != QEvent::MouseButtonRelease) {
        m_pressedIndex = index;
        m_pressedPart = part;
        m_view->viewport()->update(option.rect);
        return part != Part::None;
    }
    // The release must land on the same part of the same row that was pressed; moving off before
    // letting go cancels the click.
    const bool same = m_pressedIndex == index && m_pressedPart == part;
    m_pressedIndex = QPersistentModelIndex();
    m_pressedPart = Part::None;
    m_view->viewport()->update(option.rect);
    if (!same || part == Part::None)
        return false;
    if (part == Part::Update) {
        emit updateClicked(index);
    } else {
        const QRect more = geometry(option.rect, index).more;
        // The menu opens at the "…" button's bottom-left corner, mapped from viewport to global
        // coordinates.
        emit moreClicked(index, m_view->viewport()->mapToGlobal(more.bottomLeft()));
    }
    return true;
}

bool SkillRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Geometry parts = geometry(option.rect, index);
    QString tip;
    // The "…" tip takes precedence, using the same enlarged area that clicks use.
    if (parts.more.adjusted(-4, -4, 4, 4).contains(event->pos()))
        tip = ManagerText::moreFor(index.data().toString());
    else if (parts.source.contains(event->pos()))
        tip = index.data(ToolNamesRole).toString();
    // Anywhere else in the row, any shown tip is hidden and the event is consumed, so the base
    // delegate adds no tip of its own.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // The names come from downloaded repositories: shown as they are, never as markup.
    QToolTip::showText(event->globalPos(), plainToolTip(tip), view->viewport(), parts.more);
    return true;
}

#include "moc_SkillRowDelegate.cpp"
