/*
 * Lays out a permission row as a title, a state label and a wrapping detail. The left layout
 * margin leaves room for a dot that paintEvent draws by hand. Every change to the state, the
 * detail or the control goes through follow(). follow() rewrites the state label, shows or hides
 * the control and rebuilds the accessible description, then repaints. The label text, the dot
 * colour and the control's visibility all come from PermissionLook.
 */
#include "ui/screenparts/PermissionRow.h"

#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/screenparts/PermissionLook.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int dotSide = 9;
// Vertical offset of the dot from the top of the content rectangle.
constexpr int dotDrop = 5;
// The dot's width plus a 12-pixel gap, used as the layout's left margin. The text starts 21 pixels
// in, and the dot sits in that space.
constexpr int dotColumn = dotSide + 12;

} // namespace

PermissionRow::PermissionRow(const QString &title, const QString &detail, QWidget *parent)
    : QWidget(parent)
    , m_title(new TintedLabel(title,
                              Theme::font(Theme::designSize(Theme::TextStyle::Body), QFont::Medium),
                              Theme::primary, this))
    , m_stateLabel(new TintedLabel(QString(), Theme::font(Theme::TextStyle::Caption),
                                   Theme::secondary, this))
    , m_detail(
          new TintedLabel(detail, Theme::font(Theme::TextStyle::Callout), Theme::secondary, this))
    , m_row(new QHBoxLayout(this))
{
    m_detail->setWordWrap(true);
    m_row->setContentsMargins(dotColumn, 0, 0, 0);
    m_row->setSpacing(8);
    auto *text = new QVBoxLayout;
    text->setSpacing(3);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(m_title, 0, Qt::AlignVCenter);
    heading->addWidget(m_stateLabel, 0, Qt::AlignVCenter);
    heading->addStretch();
    text->addLayout(heading);
    text->addWidget(m_detail);
    m_row->addLayout(text, 1);
    setAccessibleName(title);
    // Fills the state label for the default Pending state before any setState call.
    follow();
}

void PermissionRow::setState(PermissionStatus::State state)
{
    // Setting the same state again skips the relabel and the repaint.
    if (m_state == state)
        return;
    m_state = state;
    follow();
}

void PermissionRow::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    follow();
}

void PermissionRow::setAction(QWidget *control)
{
    if (m_action == control)
        return;
    // The previous control is destroyed. m_action is a QPointer, so a control already deleted
    // elsewhere reads as null here. Passing null only removes the old control.
    delete m_action;
    m_action = control;
    if (control)
        m_row->addWidget(control, 0, Qt::AlignTop);
    follow();
}

bool PermissionRow::offersAction() const
{
    // Uses isHidden rather than isVisible, so a control that follow() left shown counts even
    // before the row itself is on screen.
    return m_action && !m_action->isHidden();
}

QString PermissionRow::stateText() const
{
    return m_stateLabel->text();
}

QString PermissionRow::detailText() const
{
    return m_detail->text();
}

void PermissionRow::follow()
{
    m_stateLabel->setText(PermissionLook::label(m_state));
    if (m_action)
        m_action->setVisible(PermissionLook::offersAction(m_state));
    // Read as the state then the detail, for example "Not yet. " followed by the detail text.
    setAccessibleDescription(stateText() + QStringLiteral(". ") + detailText());
    update();
}

void PermissionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PermissionLook::dot(m_state).resolve(this));
    // Inside the margins a host may give the row.
    const QRect content = contentsRect();
    painter.drawEllipse(QRectF(content.left(), content.top() + dotDrop, dotSide, dotSide));
}

#include "moc_PermissionRow.cpp"
