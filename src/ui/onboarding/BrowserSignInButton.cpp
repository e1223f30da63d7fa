/*
 * Builds the provider's button above a centred waiting line with a caption and a flat Cancel
 * button. follow keeps both in step with the hand-off: while it is busy the button is disabled and
 * the line shows. Presses and cancels go straight to the hand-off, and when the hand-off reports
 * the browser has returned, this widget's window is brought forward.
 */
#include "ui/onboarding/BrowserSignInButton.h"

#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/kit/WindowFront.h"
#include "ui/onboarding/ProviderButton.h"
#include "ui/onboarding/model/BrowserHandOff.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

BrowserSignInButton::BrowserSignInButton(BrowserHandOff &handOff, QWidget *parent)
    : QWidget(parent)
    , m_handOff(handOff)
    , m_button(new ProviderButton(handOff.provider(), handOff.label(), this))
    , m_waiting(new QWidget(this))
    , m_finish(new TintedLabel(tr("Finish in your browser, then come back here."),
                               Theme::font(Theme::TextStyle::Caption), Theme::secondary, m_waiting))
    , m_cancel(new QPushButton(tr("Cancel"), m_waiting))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    // The waiting line sits under the button in the same column, so showing it pushes the layout
    // down instead of covering anything.
    stack->addWidget(m_button);

    auto *line = new QHBoxLayout(m_waiting);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // A stretch on each side keeps the caption and Cancel centred together.
    line->addStretch();
    line->addWidget(m_finish);
    m_cancel->setFlat(true);
    m_cancel->setFont(Theme::font(Theme::TextStyle::Caption));
    m_cancel->setCursor(Qt::PointingHandCursor);
    line->addWidget(m_cancel);
    line->addStretch();
    stack->addWidget(m_waiting);

    connect(m_button, &QAbstractButton::clicked, &m_handOff, &BrowserHandOff::press);
    connect(m_cancel, &QPushButton::clicked, &m_handOff, &BrowserHandOff::cancel);
    connect(&m_handOff, &BrowserHandOff::busyChanged, this, &BrowserSignInButton::follow);
    connect(&m_handOff, &BrowserHandOff::browserReturned, this,
            &BrowserSignInButton::bringWindowForward);
    // Run once here so the first state matches the hand-off, which may already be busy.
    follow();
}

// The user comes back from the browser to the window where they started; one closed meanwhile
// stays closed.
void BrowserSignInButton::bringWindowForward()
{
    if (window()->isVisible())
        WindowFront::bring(window());
}

bool BrowserSignInButton::waiting() const
{
    // Uses isHidden rather than isVisible, so the answer stays right while the window itself is
    // not shown.
    return !m_waiting->isHidden();
}

void BrowserSignInButton::follow()
{
    const bool busy = m_handOff.busy();
    m_button->setEnabled(!busy);
    m_waiting->setVisible(busy);
}

#include "moc_BrowserSignInButton.cpp"
