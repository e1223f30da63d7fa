/*
 * Builds two complete button rows up front: one with titled secondary buttons, and one where the
 * choice lets some of them show icons alone. On every resize it shows only one of the two rows.
 * The wide row is shown while its preferred width is at most the widget's width; otherwise the
 * narrow row is shown. Both rows call the same perform callback with the clicked verb.
 */
#include "ui/inspector/ActionRow.h"

#include "ui/inspector/SymbolTint.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QResizeEvent>

namespace {

constexpr int iconSide = 14;

} // namespace

ActionRow::ActionRow(const Clip &clip, const ActionChoice &choice, bool copyOnly,
                     std::function<void(const ClipVerb &)> perform, QWidget *parent)
    : QWidget(parent)
    , m_clip(clip)
    , m_choice(choice)
    , m_copyOnly(copyOnly)
    , m_perform(std::move(perform))
{
    m_wide = form(false);
    m_narrow = form(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    choose();
}

QWidget *ActionRow::form(bool iconsOnly)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The lead is always titled and ink styled. Ghost buttons also carry their label as tooltip
    // and accessible name, so an icon-only button stays identifiable.
    const auto button = [&](const ClipVerb &verb, ActionButton::Style style, bool titled) {
        const QString label = ClipVerb::label(verb, m_clip, m_copyOnly);
        auto *made = new ActionButton(titled ? label : QString(), style, row);
        SymbolTint::onButton(made, ClipVerb::symbol(verb, m_clip), iconSide,
                             style == ActionButton::Style::Ink ? Theme::paper : Theme::ink);
        made->setAccessibleName(label);
        made->setObjectName(verb.id());
        if (style == ActionButton::Style::Ghost)
            made->setToolTip(label);
        connect(made, &QAbstractButton::clicked, this, [this, verb] { m_perform(verb); });
        layout->addWidget(made);
    };
    button(m_choice.lead, ActionButton::Style::Ink, true);
    for (const ClipVerb &other : m_choice.others)
        button(other, ActionButton::Style::Ghost, !m_choice.iconOnly(other, iconsOnly));
    layout->addStretch(1);
    return row;
}

bool ActionRow::iconsOnly() const
{
    return m_narrow->isVisibleTo(this);
}

QSize ActionRow::sizeHint() const
{
    return m_wide->sizeHint();
}

// The row asks for the wide form's width but accepts the narrow form's minimum, so a layout can
// squeeze it down to icons.
QSize ActionRow::minimumSizeHint() const
{
    return m_narrow->minimumSizeHint();
}

void ActionRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

void ActionRow::choose()
{
    // For example, at 300 pixels wide, a wide form that wants 320 is hidden and the narrow form is
    // shown instead.
    const bool fits = m_wide->sizeHint().width() <= width();
    m_wide->setVisible(fits);
    m_narrow->setVisible(!fits);
    QWidget *shown = fits ? m_wide : m_narrow;
    // A plain widget gives its children no layout, so the visible form is placed by hand across
    // the full width.
    shown->setGeometry(0, 0, width(), shown->sizeHint().height());
}

#include "moc_ActionRow.cpp"
