/*
 * Builds the three-page welcome window: capture, paste and sync, above a footer with step dots,
 * Back and a main button. WelcomeSteps decides the step and the labels. followSteps copies them
 * onto the widgets and slides to a new page when the step changes. PermissionStatus reports the
 * copy and paste permissions, and followStatus updates their rows and shows the try-it card only
 * once copying is allowed. placePages sets where the pages sit from the slide's progress. It runs
 * on every animation step, at the animation's end and on each stage resize.
 */
#include "ui/onboarding/OnboardingView.h"

#include "capture/CaptureController.h"
#include "library/ImageFolder.h"
#include "library/SyncState.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/RoundedPanel.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/onboarding/SignInForm.h"
#include "ui/onboarding/StepDots.h"
#include "ui/onboarding/SymbolLine.h"
#include "ui/onboarding/TryItCard.h"
#include "ui/onboarding/WelcomeSteps.h"
#include "ui/screenparts/PermissionRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The slide takes both its easing curve and its duration from this spring.
constexpr Spring stepSpring{0.5, 0.85};
constexpr int iconSide = 72;
constexpr int iconTop = 28;
constexpr int contentSide = 36;
constexpr int contentTop = 18;
constexpr int footerMargin = 20;
constexpr int rowPadding = 12;
// The rounded sheets of paper behind the rows.
constexpr qreal paperRadius = 10;
constexpr int signInHeight = 150;

using State = PermissionStatus::State;

TintedLabel *title(const QString &text, QWidget *parent)
{
    return new TintedLabel(text,
                           Theme::font(Theme::designSize(Theme::TextStyle::Title), QFont::Bold),
                           Theme::primary, parent);
}

// Body-sized secondary text that wraps, for sentences wider than the page.
TintedLabel *secondary(const QString &text, QWidget *parent)
{
    auto *label =
        new TintedLabel(text, Theme::font(Theme::TextStyle::Body), Theme::secondary, parent);
    label->setWordWrap(true);
    return label;
}

// Each page ends in a stretch: the space left above the footer.
QVBoxLayout *pageLayout(QWidget *page, int spacing)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString copiesDetail(State state)
{
    // Pending and NotNeeded fall through to the prompt text, as does any value outside the switch.
    switch (state) {
    case State::Granted:
        return OnboardingView::tr("Allowed. Quillmoor is saving what you copy.");
    case State::Blocked:
        return OnboardingView::tr(
            "macOS is blocking it. Allow Quillmoor under Paste from Other Apps.");
    case State::Pending:
    case State::NotNeeded:
        break;
    }
    return OnboardingView::tr("When you continue, macOS asks once whether Quillmoor may read what "
                              "you copy. Choose Allow.");
}

QLabel *appIcon(QWidget *parent)
{
    auto *icon = new QLabel(parent);
    const qreal ratio = parent->devicePixelRatioF();
    // Renders at device pixels and then tags the pixmap with the ratio, so the icon keeps iconSide
    // logical pixels but stays sharp. For example, at ratio 2 the pixmap is 144×144.
    QPixmap picture(QSize(iconSide, iconSide) * ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QStringLiteral(":/onboarding/quillmoor.svg"))
        .render(&painter, QRectF(QPointF(), picture.size()));
    painter.end();
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(picture);
    icon->setFixedSize(iconSide, iconSide);
    icon->setAccessibleName(QStringLiteral("Quillmoor"));
    return icon;
}

} // namespace

// WelcomeSteps gets a callback that closes this view. With WA_DeleteOnClose set below, closing
// also deletes it.
OnboardingView::OnboardingView(WelcomeEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_steps(new WelcomeSteps(m_environment.syncState, m_environment.capture,
                               m_environment.settings,
                               {m_environment.openLibrary, [this] { close(); }}, this))
    , m_status(new PermissionStatus(m_environment.permissions, this))
    , m_stage(new QWidget(this))
    , m_slide(new QVariantAnimation(this))
{
    setWindowTitle(tr("Welcome to Quillmoor"));
    // Stock buttons and fields take the interface's face, not the desktop's.
    setFont(Theme::font(Theme::TextStyle::Body));
    setFixedSize(fixedSize);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, iconTop, 0, 0);
    column->setSpacing(0);
    column->addWidget(appIcon(this), 0, Qt::AlignHCenter);
    column->addSpacing(contentTop);
    auto *stageRow = new QHBoxLayout;
    stageRow->setContentsMargins(contentSide, 0, contentSide, 0);
    stageRow->addWidget(m_stage);
    column->addLayout(stageRow, 1);
    column->addWidget(makeFooter());

    // Pages are built without a parent and then reparented to the stage. The stage has no layout;
    // placePages positions them by hand.
    m_pages = {makeCapturing(), makePasting(), makeSyncing()};
    for (QWidget *page : std::as_const(m_pages))
        page->setParent(m_stage);

    m_slide->setEasingCurve(springCurve<stepSpring>());
    m_slide->setDuration(stepSpring.durationMs());
    connect(m_slide, &QVariantAnimation::valueChanged, this, &OnboardingView::placePages);
    connect(m_slide, &QVariantAnimation::finished, this, &OnboardingView::placePages);
    connect(m_steps, &WelcomeSteps::changed, this, &OnboardingView::followSteps);
    connect(m_status, &PermissionStatus::changed, this, &OnboardingView::followStatus);
    // The stage has no layout, so its resizes must re-place the pages here.
    m_stage->installEventFilter(this);
    // These first calls touch widgets from every page and the footer, so they must come after all
    // of them are built.
    followSteps();
    followStatus();
    placePages();
}

OnboardingView::~OnboardingView() = default;

QWidget *OnboardingView::page(int step) const
{
    // Clamps the step into the page range, so a step past the end shows the last page. For
    // example, step 5 with three pages gives page 2.
    return m_pages.value(std::clamp(step, 0, int(m_pages.size()) - 1));
}

QWidget *OnboardingView::makeCapturing()
{
    auto *page = new QWidget;
    // Both layouts are kept so that followStatus can tighten their spacing when the try-it card
    // appears.
    m_capturingLayout = pageLayout(page, 16);
    QVBoxLayout *layout = m_capturingLayout;
    layout->addWidget(title(tr("Copy anything. It files itself."), page));
    auto *lines = new QVBoxLayout;
    m_pointsLayout = lines;
    lines->setSpacing(10);
    const std::pair<QString, QString> points[] = {
        {tr("Everything you copy lands in one library, sorted onto the right shelf with a title "
            "and tags."),
         QStringLiteral("square.stack.3d.up")},
        {tr("Passwords, keys and codes stay on this Mac and disappear within the hour."),
         QStringLiteral("lock")},
        {tr("Ignore any app in Settings › Privacy."), QStringLiteral("hand.raised")},
    };
    for (const auto &[text, symbol] : points)
        lines->addWidget(new SymbolLine(symbol, text, Theme::font(Theme::TextStyle::Body),
                                        Theme::primary, page));
    layout->addLayout(lines);
    m_copiesRow = new PermissionRow(tr("Read what you copy"), QString());
    layout->addWidget(new RoundedPanel(Theme::paper, paperRadius, m_copiesRow, rowPadding, page));
    m_tryIt = new TryItCard(m_environment.lists, m_environment.images.path(), m_environment.kit,
                            m_environment.clipboard, m_environment.motion, page);
    layout->addWidget(m_tryIt);
    layout->addStretch();
    return page;
}

QWidget *OnboardingView::makePasting()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = pageLayout(page, 16);
    layout->addWidget(title(tr("Paste from your library in two keys"), page));
    auto *keys = new QHBoxLayout;
    keys->setSpacing(8);
    m_caps = new QWidget(page);
    auto *caps = new QHBoxLayout(m_caps);
    caps->setContentsMargins(0, 0, 0, 0);
    caps->setSpacing(8);
    keys->addWidget(m_caps, 0, Qt::AlignVCenter);
    keys->addSpacing(8);
    m_tryPanel = new QPushButton(tr("Try it now"), page);
    // The quick panel hook may be empty; the button then does nothing.
    connect(m_tryPanel, &QPushButton::clicked, this, [this] {
        if (m_environment.showQuickPanel)
            m_environment.showQuickPanel();
    });
    keys->addWidget(m_tryPanel, 0, Qt::AlignVCenter);
    m_tried = new SymbolLine(QStringLiteral("checkmark.circle.fill"), tr("That's it."),
                             Theme::font(Theme::TextStyle::Headline), Theme::Platform::green, page);
    keys->addWidget(m_tried, 0, Qt::AlignVCenter);
    keys->addStretch();
    layout->addLayout(keys);
    layout->addWidget(secondary(tr("Type to search, press Return to paste. Esc closes it."), page));
    m_pasteRow = new PermissionRow(
        tr("Paste into the front app"),
        tr("Turn on Quillmoor under Accessibility, then come back here. Without it, the clip "
           "goes on the clipboard and you press ⌘V."));
    auto *check = new QPushButton(tr("Open Settings…", "paste"));
    // Pressing it re-reads the permission status through m_status.
    connect(check, &QPushButton::clicked, this, [this] { m_status->refresh(); });
    m_pasteRow->setAction(check);
    layout->addWidget(new RoundedPanel(Theme::paper, paperRadius, m_pasteRow, rowPadding, page));
    layout->addStretch();
    // Needs m_caps, which exists only from this point on.
    fillCaps();
    return page;
}

QWidget *OnboardingView::makeSyncing()
{
    auto *page = new QWidget;
    QVBoxLayout *layout = pageLayout(page, 14);
    layout->addWidget(title(tr("Same library on your iPhone"), page));
    layout->addWidget(secondary(tr("Sign in with the same email here and on your iPhone and both "
                                   "keep one library, on the web too. Signing in is optional."),
                                page));
    m_signedIn = new SymbolLine(QStringLiteral("checkmark.circle.fill"), QString(),
                                Theme::font(Theme::TextStyle::Body), Theme::Platform::green, page);
    layout->addWidget(m_signedIn);
    m_signIn = new SignInForm(m_environment.signInParts, m_environment.signIn);
    m_signInPanel = new RoundedPanel(Theme::paper, paperRadius, m_signIn, rowPadding, page);
    // Grows with the form rather than cut it off.
    m_signInPanel->setMinimumHeight(signInHeight);
    layout->addWidget(m_signInPanel);
    layout->addStretch();
    return page;
}

QWidget *OnboardingView::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(footerMargin, footerMargin, footerMargin, footerMargin);
    row->setSpacing(8);
    m_dots = new StepDots(WelcomeSteps::count, footer);
    row->addWidget(m_dots, 0, Qt::AlignVCenter);
    row->addStretch();
    m_back = new QPushButton(tr("Back"), footer);
    connect(m_back, &QPushButton::clicked, m_steps, &WelcomeSteps::back);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    m_main = new ActionButton(QString(), ActionButton::Style::Ink, footer);
    connect(m_main, &QAbstractButton::clicked, m_steps, &WelcomeSteps::advance);
    row->addWidget(m_main, 0, Qt::AlignVCenter);
    return footer;
}

void OnboardingView::fillCaps()
{
    // Appends one key cap per key of the current hot key. hotKeyChanged removes the old caps
    // before calling this again.
    for (const QString &key : WelcomeSteps::keyCaps(m_steps->hotKey()))
        m_caps->layout()->addWidget(new KeyCap(key, KeyCap::Style::Large, m_caps));
}

void OnboardingView::quickPanelShown()
{
    m_steps->panelShown();
}

void OnboardingView::hotKeyChanged()
{
    // Deletes only direct KeyCap children, so the caps' layout survives to take the new ones.
    qDeleteAll(m_caps->findChildren<KeyCap *>(Qt::FindDirectChildrenOnly));
    fillCaps();
}

void OnboardingView::followSteps()
{
    // The step is capped at the last page, so a step past the end keeps the last page and its dot.
    const int step = std::min(m_steps->step(), WelcomeSteps::count - 1);
    m_dots->setCurrent(step, m_steps->progressText());
    m_back->setVisible(m_steps->showsBack());
    m_main->setText(m_steps->mainLabel());
    m_main->updateGeometry();
    m_tryPanel->setVisible(!m_steps->triedPanel());
    m_tried->setVisible(m_steps->triedPanel());
    const bool signedIn = m_steps->signedIn();
    m_signInPanel->setVisible(!signedIn);
    m_signedIn->setVisible(signedIn);
    if (signedIn)
        m_signedIn->setText(tr("Signed in as %1")
                                .arg(m_environment.syncState.account()->email.value_or(QString())));
    // Only a real page change starts a slide, so repeated change signals on one step do not
    // restart it.
    if (step != m_shown)
        slideTo(step);
}

void OnboardingView::followStatus()
{
    const State copies = m_status->copies();
    m_copiesRow->setState(copies);
    m_copiesRow->setDetail(copiesDetail(copies));
    // The Settings button is made once on entering Blocked and removed on leaving it, so repeated
    // Blocked updates keep the same button.
    if (copies == State::Blocked && !m_copiesRow->action()) {
        auto *open = new QPushButton(tr("Open Settings…"));
        connect(open, &QPushButton::clicked, this,
                [] { CaptureController::openPrivacySettings(); });
        m_copiesRow->setAction(open);
    } else if (copies != State::Blocked) {
        m_copiesRow->setAction(nullptr);
    }
    // The card is 150 px high: its step closes up so that it fits above the footer.
    const bool card = copies == State::Granted;
    m_capturingLayout->setSpacing(card ? 12 : 16);
    m_pointsLayout->setSpacing(card ? 6 : 10);
    m_tryIt->setVisible(card);
    m_pasteRow->setState(m_status->autoPaste());
}

void OnboardingView::slideTo(int page)
{
    const int from = m_shown;
    // m_shown changes before anything else, so placePages already treats the new page as the
    // current one.
    m_shown = page;
    m_slide->stop();
    // Without a motion setting, with motion off, or while hidden, the page jumps straight into
    // place.
    if (!m_environment.motion || !m_environment.motion() || !isVisible()) {
        placePages();
        return;
    }
    // The leaving page's index travels on the animation as a property; placePages reads it only
    // while the animation runs.
    m_slide->setProperty("from", from);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->start();
}

void OnboardingView::placePages()
{
    const QRect area = m_stage->rect();
    const bool sliding = m_slide->state() == QAbstractAnimation::Running;
    // The current page comes in from the right and the leaving page moves left by the same amount.
    // For example, with the stage 400 wide at progress 0.25, the current page is at x 300 and the
    // leaving page at x −100. Once stopped, progress is 1 and no page is leaving, so the finished
    // signal hides the old page.
    const int leaving = sliding ? m_slide->property("from").toInt() : -1;
    const qreal progress = sliding ? m_slide->currentValue().toReal() : 1.0;
    for (int index = 0; index < m_pages.size(); ++index) {
        QWidget *page = m_pages.at(index);
        if (index == m_shown) {
            page->setGeometry(area.translated(int((1 - progress) * area.width()), 0));
            page->show();
        } else if (index == leaving) {
            page->setGeometry(area.translated(int(-progress * area.width()), 0));
            page->show();
        } else {
            page->hide();
        }
    }
}

bool OnboardingView::eventFilter(QObject *watched, QEvent *event)
{
    // Passes the event on unchanged; resizing only triggers a re-placement.
    if (watched == m_stage && event->type() == QEvent::Resize)
        placePages();
    return QWidget::eventFilter(watched, event);
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    // Fills the whole window with the drawer colour resolved for this widget.
    QPainter(this).fillRect(rect(), Theme::drawer.resolve(this));
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The permission status is started on each show and stopped on each hide.
    m_status->start();
}

void OnboardingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_status->stop();
}

void OnboardingView::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter reaching this window press the main button, so the keyboard follows the
    // same path as a click. Other keys go on to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_main->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_OnboardingView.cpp"
