#include "ui/onboarding/TryItCard.h"

#include "library/LibraryModel.h"
#include "ui/cards/ClipCard.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Theme.h"
#include "ui/onboarding/ThemedLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

TryItCard::TryItCard(LibraryModel &model, const KitContext &kit, Clipboard *clipboard,
                     std::function<bool()> motion, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_kit(kit)
    , m_clipboard(clipboard)
    , m_motion(std::move(motion))
    , m_status(new ThemedLabel(QString(), Theme::font(Theme::TextStyle::Body), Theme::ink2, this))
    , m_statusFade(new QGraphicsOpacityEffect(m_status))
    , m_copy(new ActionButton(tr("Copy the link"), ActionButton::Style::Ink, this))
    , m_holder(new QWidget(this))
    , m_card(new ClipCard(kit, model.images().path(), m_holder))
    , m_fade(new QGraphicsOpacityEffect(m_holder))
{
    m_status->setWordWrap(true);
    m_statusFade->setOpacity(1);
    m_status->setGraphicsEffect(m_statusFade);
    // The card keeps effects of its own, so the fade goes on the holder around it.
    m_holder->setFixedSize(cardSize);
    m_holder->setGraphicsEffect(m_fade);
    m_card->setFixedSize(cardSize);
    m_card->setSelected(false);
    m_card->setShowsShelf(true);
    m_card->setFitsContent(false);
    m_fade->setOpacity(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *words = new QVBoxLayout;
    words->setSpacing(8);
    words->addWidget(new ThemedLabel(tr("Try it"), Theme::font(Theme::TextStyle::Headline),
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
    connect(&m_model, &LibraryModel::recentChanged, this, &TryItCard::follow);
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

void TryItCard::follow()
{
    const bool had = m_sample.has_value();
    m_sample = TryItSample::find(m_model.recent());
    const QString line = TryItSample::statusLine(m_sample);
    // The line names the face and the shelf: a new line is a step the user should notice.
    const bool moved = line != m_status->text() && !m_status->text().isEmpty();
    m_status->setText(line);
    m_copy->setVisible(!m_sample);
    m_holder->setVisible(m_sample.has_value());
    if (m_sample) {
        m_card->setNow(m_kit.clock.now());
        m_card->setClip(*m_sample);
    }
    if (!moved || !m_motion || !m_motion())
        return;
    settle(m_statusFade, 0);
    // The card fades in when it appears, and settles softly when it is filed.
    if (m_sample)
        settle(m_fade, had ? 0.5 : 0);
}

void TryItCard::settle(QGraphicsOpacityEffect *effect, qreal from)
{
    for (QPropertyAnimation *running : effect->findChildren<QPropertyAnimation *>())
        running->stop();
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setStartValue(from);
    animation->setEndValue(1.0);
    animation->setEasingCurve(springCurve<Theme::Motion::settle>());
    animation->setDuration(springDurationMs<Theme::Motion::settle>());
    effect->setOpacity(from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
