/*
 * Shows the try-it sample beside a status line and follows the library: each change to the recent
 * clips runs follow, which finds the sample, sets the line and the card, and shows the copy button
 * only while there is no sample. When the line changes and motion is allowed, the line fades back
 * in and the card's holder fades and scales through ScaleFadeEffect; without motion both go
 * straight to rest. Animations are parented to the effects they drive, so the next change can find
 * and stop them before starting its own.
 */
#include "ui/onboarding/TryItCard.h"

#include "library/LibraryLists.h"
#include "ui/cards/ClipCard.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/onboarding/ScaleFadeEffect.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// The card grows from this scale as it fades in from 0, and shrinks to it as it fades out to 0.
constexpr qreal tryItAwayScale = 0.9;
// Filed, the card settles softly rather than appear anew.
constexpr qreal tryItFiledOpacity = 0.5;

// Each animation uses the settle spring's curve and duration, so every fade and scale here moves
// at one pace; the caller gives it a parent or a group.
QPropertyAnimation *tryItMotion(QObject *target, const QByteArray &property, qreal from, qreal to)
{
    auto *animation = new QPropertyAnimation(target, property);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(springCurve<Theme::Motion::settle>());
    animation->setDuration(springDurationMs<Theme::Motion::settle>());
    return animation;
}

} // namespace

TryItCard::TryItCard(LibraryLists &lists, const QString &imagesFolder, const KitContext &kit,
                     Clipboard *clipboard, std::function<bool()> motion, QWidget *parent)
    : QWidget(parent)
    , m_lists(lists)
    , m_kit(kit)
    , m_clipboard(clipboard)
    , m_motion(std::move(motion))
    , m_status(new TintedLabel(QString(), Theme::font(Theme::TextStyle::Body), Theme::ink2, this))
    , m_statusFade(new QGraphicsOpacityEffect(m_status))
    , m_copy(new ActionButton(tr("Copy the link"), ActionButton::Style::Ink, this))
    , m_holder(new QWidget(this))
    , m_card(new ClipCard(kit, imagesFolder, m_holder))
    , m_presence(new ScaleFadeEffect(m_holder))
{
    m_status->setWordWrap(true);
    // The line starts fully visible; it only dips when a later change settles it back in.
    m_statusFade->setOpacity(1);
    m_status->setGraphicsEffect(m_statusFade);
    // The card keeps effects of its own, so its entrance goes on the holder around it. It is
    // never selected: the frame needs room for its resting shadow only, and the card keeps
    // the rest for its summary.
    m_holder->setFixedSize(cardSize);
    m_holder->setGraphicsEffect(m_presence);
    m_card->setFixedSize(cardSize);
    m_card->setLiftable(false);
    m_card->setSelected(false);
    m_card->setShowsShelf(true);
    m_card->setFitsContent(false);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *words = new QVBoxLayout;
    words->setSpacing(8);
    words->addWidget(new TintedLabel(tr("Try it"), Theme::font(Theme::TextStyle::Headline),
                                     Theme::primary, this));
    words->addWidget(m_status);
    words->addWidget(m_copy, 0, Qt::AlignLeft);
    words->addStretch();
    row->addLayout(words, 1);
    row->addWidget(m_holder, 0, Qt::AlignTop);

    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        if (m_clipboard)
            TryItSample::copyLink(*m_clipboard);
    });
    connect(&m_lists, &LibraryLists::recentChanged, this, &TryItCard::follow);
    // Run once here so the card shows the state the library already holds, not only later changes.
    follow();
}

QString TryItCard::statusText() const
{
    return m_status->text();
}

qreal TryItCard::statusOpacity() const
{
    return m_statusFade->opacity();
}

qreal TryItCard::cardOpacity() const
{
    return m_presence->opacity();
}

qreal TryItCard::cardScale() const
{
    return m_presence->scale();
}

void TryItCard::follow()
{
    // Read before the search, so showCard can tell a sample already shown (now being filed) from
    // one that just appeared.
    const bool had = m_sample.has_value();
    m_sample = TryItSample::find(m_lists.recent());
    const QString before = m_status->text();
    const QString line = TryItSample::statusLine(m_sample);
    m_copy->setVisible(!m_sample);
    if (m_sample) {
        m_card->setNow(m_kit.clock.now());
        m_card->setClip(*m_sample);
    }
    // The line names the face and the shelf: a new line is a step the user should notice.
    if (line == before)
        return;
    m_status->setText(line);
    // The first line set has an empty before, so the constructor's follow does not animate. E.g.
    // Offer to Sorting after a copy: before is non-empty, so with motion the line fades in from 0.
    const bool moving = !before.isEmpty() && m_motion && m_motion();
    if (moving)
        settle(m_statusFade, 0);
    showCard(had, moving);
}

void TryItCard::showCard(bool had, bool moving)
{
    // Without motion the card rests at opacity 1 and scale 1, and is shown only while a sample
    // exists.
    if (!moving) {
        moveCard(1, 1, 1, 1);
        m_holder->setVisible(m_sample.has_value());
        return;
    }
    // Shown even for a leaving card, so its fade-out can be seen; the group's finished handler
    // hides it afterwards.
    m_holder->show();
    // Sorting to Filed keeps the sample, so the card dips to 0.5 and returns at full scale; a new
    // sample grows from 0.9 and fades in from 0; a lost one shrinks to 0.9 and fades out.
    if (m_sample && had)
        moveCard(tryItFiledOpacity, 1, 1, 1);
    else if (m_sample)
        moveCard(0, 1, tryItAwayScale, 1);
    else
        moveCard(1, 0, 1, tryItAwayScale);
}

void TryItCard::moveCard(qreal opacityFrom, qreal opacityTo, qreal scaleFrom, qreal scaleTo)
{
    // A group started with DeleteWhenStopped deletes itself when stopped, and stop does not emit
    // finished, so the old group's hide handler does not run.
    for (QParallelAnimationGroup *running : m_presence->findChildren<QParallelAnimationGroup *>())
        running->stop();
    m_presence->setOpacity(opacityFrom);
    m_presence->setScale(scaleFrom);
    // Equal ends need no animation: the values just set are already the rest state.
    if (opacityFrom == opacityTo && scaleFrom == scaleTo)
        return;
    auto *group = new QParallelAnimationGroup(m_presence);
    group->addAnimation(tryItMotion(m_presence, "opacity", opacityFrom, opacityTo));
    group->addAnimation(tryItMotion(m_presence, "scale", scaleFrom, scaleTo));
    // The sample is checked when the animation ends, so the holder hides only if there is still no
    // sample then.
    connect(group, &QAbstractAnimation::finished, this, [this] {
        if (!m_sample)
            m_holder->hide();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TryItCard::settle(QGraphicsOpacityEffect *effect, qreal from)
{
    // Only animations parented to this effect are stopped, which is why the new one is reparented
    // to it below.
    for (QPropertyAnimation *running : effect->findChildren<QPropertyAnimation *>())
        running->stop();
    QPropertyAnimation *animation = tryItMotion(effect, "opacity", from, 1.0);
    animation->setParent(effect);
    effect->setOpacity(from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_TryItCard.cpp"
