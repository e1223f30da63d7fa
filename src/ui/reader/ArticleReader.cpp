#include "ui/reader/ArticleReader.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "library/LibraryEdits.h"
#include "platform/UrlOpener.h"
#include "store/Database.h"
#include "store/LibraryStore.h"
#include "ui/cards/DocumentObjects.h"
#include "ui/cards/PictureLoads.h"
#include "ui/kit/ActionButton.h"
#include "ui/kit/ScrollKeys.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/Spinner.h"
#include "ui/kit/Theme.h"
#include "ui/reader/ArticleBody.h"
#include "ui/reader/ArticleHeader.h"
#include "ui/reader/ArticleSetter.h"
#include "ui/reader/model/ReaderRules.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

constexpr int spinnerSide = 20;
constexpr int detailsSpaceAbove = 8;
constexpr int detailsSpacing = 12;
constexpr int columnMargin = 24;
constexpr std::chrono::milliseconds relayoutDelay{150};

// The reading bar along the top edge: red up to the share read.
class ProgressBar : public QWidget
{
public:
    explicit ProgressBar(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QString());
    }

    void setShare(double share)
    {
        m_share = share;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRectF(0, 0, width() * m_share, height()),
                                Theme::ruleRed.resolve(this));
    }

private:
    double m_share = 0;
};

// The keys of a reading view that the scroll area leaves: Space pages on, Home and End go to
// the ends.
std::optional<QAbstractSlider::SliderAction> scrollFor(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (key.key() == Qt::Key_Space && (plain || modifiers == Qt::ShiftModifier))
        return plain ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub;
    return ScrollKeys::toEnds(key);
}

void setRole(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::Font::meta());
    setRole(label, QPalette::WindowText, Theme::ink2.resolve(parent));
    label->setWordWrap(true);
    return label;
}

void setPaper(QWidget *widget, Appearance appearance)
{
    QPalette paper = widget->palette();
    paper.setColor(QPalette::Window, Theme::paper.resolve(appearance));
    paper.setColor(QPalette::Base, Theme::paper.resolve(appearance));
    widget->setPalette(paper);
}

} // namespace

ArticleReader::ArticleReader(LibraryStore &store, const LibraryEdits &edits, const Clip &clip,
                             ReaderEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_edits(edits)
    , m_initial(clip)
    , m_environment(std::move(environment))
{
    build();
    refresh();
}

// The page's fields lose their focus as they go, after the reader itself is gone.
ArticleReader::~ArticleReader()
{
    disconnect(m_focusFollow);
}

void ArticleReader::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scroll area holds no widget: the page is placed on its viewport by hand, so that
    // its range spans an article taller than any widget may be.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_appearance = appearanceOf(palette());
    setPaper(m_scroll, m_appearance);
    SlimScrollBar::follow(m_scroll);
    outer->addWidget(m_scroll);

    auto *page = new QWidget(m_scroll->viewport());
    m_page = page;
    page->setAutoFillBackground(true);
    setPaper(page, m_appearance);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(page);
    column->setMaximumWidth(columnWidth);
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(columnMargin, 28, columnMargin, 28);
    stack->setSpacing(22);

    m_header = new ArticleHeader(column);
    stack->addWidget(m_header);

    m_loading = new QWidget(column);
    auto *waiting = new QVBoxLayout(m_loading);
    waiting->setContentsMargins(0, 24, 0, 0);
    waiting->setSpacing(8);
    waiting->addWidget(new Spinner(spinnerSide, m_loading), 0, Qt::AlignHCenter);
    QLabel *gettingArticle = textLabel(tr("Getting the article…"), m_loading);
    gettingArticle->setAlignment(Qt::AlignHCenter);
    waiting->addWidget(gettingArticle);
    stack->addWidget(m_loading);

    m_unreadable = new QWidget(column);
    auto *message = new QVBoxLayout(m_unreadable);
    message->setContentsMargins(0, 4, 0, 0);
    message->setSpacing(12);
    QLabel *unreadable =
        textLabel(tr("The text of this page can't be set for reading here."), m_unreadable);
    message->addWidget(unreadable);
    m_notes = {gettingArticle, unreadable};
    m_browser = new ActionButton(tr("Open in Browser"), ActionButton::Style::Ink, m_unreadable);
    m_browser->setSymbol(QStringLiteral("safari"));
    connect(m_browser, &QAbstractButton::clicked, this, &ArticleReader::openInBrowser);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_browser);
    buttonRow->addStretch(1);
    message->addLayout(buttonRow);
    stack->addWidget(m_unreadable);

    m_body = new ArticleBody(column);
    connect(m_body, &ArticleBody::linkActivated, this, [this](const QUrl &link) {
        if (m_environment.opener)
            m_environment.opener->openLink(link);
    });
    connect(m_body, &ArticleBody::fullHeightChanged, this, &ArticleReader::placePage);
    connect(m_body, &ArticleBody::showWanted, this,
            [this](const QRect &part) { showPart(bodyTop() + part.top(), part.height()); });
    connect(m_body, &ArticleBody::scrollWanted, this, [this](int by) {
        QScrollBar *scroll = m_scroll->verticalScrollBar();
        scroll->setValue(scroll->value() + by);
    });
    connect(m_body, &ArticleBody::widthChanged, this, [this] {
        if (m_setter && m_setter->width() != m_body->width())
            m_relayout.start();
    });
    // A new width sets the article again once the resizing stops, where it was read up to.
    m_relayout.setSingleShot(true);
    m_relayout.setInterval(relayoutDelay);
    connect(&m_relayout, &QTimer::timeout, this, &ArticleReader::setAgain);
    stack->addWidget(m_body);

    m_footerRow = new QWidget(column);
    auto *footer = new QHBoxLayout(m_footerRow);
    footer->setContentsMargins(0, 20, 0, 0);
    m_footer = new ActionButton(QString(), ActionButton::Style::Ink, m_footerRow);
    connect(m_footer, &QAbstractButton::clicked, this, &ArticleReader::toggleRead);
    footer->addStretch(1);
    footer->addWidget(m_footer);
    footer->addStretch(1);
    stack->addWidget(m_footerRow);

    if (m_environment.details) {
        auto *details = new QWidget(column);
        auto *detailsColumn = new QVBoxLayout(details);
        detailsColumn->setContentsMargins(0, detailsSpaceAbove, 0, 0);
        detailsColumn->setSpacing(detailsSpacing);
        m_rule = new QWidget(details);
        m_rule->setObjectName(QStringLiteral("detailsRule"));
        m_rule->setFixedHeight(1);
        m_rule->setAutoFillBackground(true);
        setRole(m_rule, QPalette::Window, Theme::ink3.withOpacity(0.25).resolve(this));
        detailsColumn->addWidget(m_rule);
        detailsColumn->addWidget(m_environment.details(m_initial));
        stack->addWidget(details);
    }
    stack->addStretch(1);
    page->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    // Focus that moves to a field out of view brings it into view, as a scroll area does for
    // the widget it holds.
    m_focusFollow =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && now != m_body && m_page->isAncestorOf(now))
                showPart(contentTop(now), now->height());
        });

    m_bar = new ProgressBar(this);
    m_bar->setFixedHeight(2);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        showFrom(value);
        updateProgress();
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ArticleReader::updateProgress);

    m_observation = m_store.observe(
        m_initial.id, this, [this](const std::optional<Clip> &clip) { takeClip(clip); },
        // The reader keeps the clip it last had.
        [](const DatabaseError &error) {
            qCWarning(Log::ui) << "reader stopped following its clip:" << error.message();
        });
}

const Clip &ArticleReader::shown() const
{
    return m_live ? *m_live : m_initial;
}

ArticleReader::State ArticleReader::state() const
{
    if (m_article)
        return State::Reading;
    return m_failed ? State::Unreadable : State::Loading;
}

bool ArticleReader::isSet() const
{
    return m_article && m_setter && m_setter->isDone() && !m_relayout.isActive();
}

void ArticleReader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        load();
}

void ArticleReader::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        ++m_generation;
    QWidget::hideEvent(event);
}

void ArticleReader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

void ArticleReader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && appearanceOf(palette()) != m_appearance)
        recolour();
}

void ArticleReader::keyPressEvent(QKeyEvent *event)
{
    if (const auto action = scrollFor(*event))
        m_scroll->verticalScrollBar()->triggerAction(*action);
    else
        QWidget::keyPressEvent(event);
}

// The page's own colours were resolved for one appearance; the article is set again in the
// other, where it was read up to.
void ArticleReader::recolour()
{
    m_appearance = appearanceOf(palette());
    setPaper(m_scroll, m_appearance);
    setPaper(m_page, m_appearance);
    for (QLabel *note : std::as_const(m_notes))
        setRole(note, QPalette::WindowText, Theme::ink2.resolve(m_appearance));
    if (m_rule)
        setRole(m_rule, QPalette::Window, Theme::ink3.withOpacity(0.25).resolve(m_appearance));
    m_header->recolour();
    refresh();
    setAgain();
}

void ArticleReader::setAgain()
{
    if (!m_setter)
        return;
    m_relayout.stop();
    setPieces(m_generation, m_segments);
}

double ArticleReader::scrolledShare() const
{
    const QScrollBar *scroll = m_scroll->verticalScrollBar();
    return scroll->maximum() > 0 ? double(scroll->value()) / scroll->maximum() : 0;
}

void ArticleReader::placeBar()
{
    m_bar->setGeometry(0, 0, m_scroll->viewport()->width(), 2);
    m_bar->raise();
}

void ArticleReader::load()
{
    const quint64 generation = ++m_generation;
    // A secret is never sent anywhere, and a listed host would only refuse the server.
    if (shown().sensitive || ReaderRules::turnsServersAway(ReaderRules::urlOf(shown())) ||
        !m_environment.apiBase) {
        fail();
        return;
    }
    const APIClient client(*m_environment.apiBase, m_environment.client);
    m_call = m_environment.article(client, m_initial.id);
    m_call
        .then(this,
              [this, generation](const Article &article) {
                  if (generation == m_generation)
                      setArticle(article);
              })
        .onFailed(this, [this, generation] {
            if (generation == m_generation)
                fail();
        });
    m_timer = m_environment.clock.sleep(patience).then(this, [this, generation] {
        if (generation == m_generation)
            fail();
    });
}

void ArticleReader::fail()
{
    ++m_generation;
    if (m_article)
        return;
    m_failed = true;
    refresh();
}

void ArticleReader::setArticle(const Article &article)
{
    const quint64 generation = ++m_generation;
    m_article = article;
    m_keptShare.reset();
    m_failed = false;
    m_baselineTaken = false;
    refresh();
    const QString markdown = article.markdown;
    const std::optional<QString> title = ReaderRules::dropTitle(shown(), article);
    // The segments are shared, never copied: those of a long article take megabytes.
    // A watcher, unlike a continuation with a context, stops safely when the reader closes
    // while the parse runs.
    auto *parsing = new QFutureWatcher<SharedSegments>(this);
    connect(parsing, &QFutureWatcherBase::finished, this, [this, parsing, generation] {
        parsing->deleteLater();
        setPieces(generation, parsing->result());
    });
    parsing->setFuture(QtConcurrent::run([markdown, title] {
        return std::make_shared<const MarkdownSegmentList>(
            MarkdownSegments::parse(ReaderRules::bounded(markdown), title));
    }));
}

void ArticleReader::setPieces(quint64 generation, SharedSegments pieces)
{
    // A later article, or a hide, replaced this one.
    if (generation != m_generation)
        return;
    // The same article set again shows its new pages all at once, when they are all in.
    const bool again = m_setter && pieces == m_segments;
    delete std::exchange(m_setter, nullptr);
    if (again) {
        m_body->holdNewPages();
    } else {
        m_body->clear();
        delete m_pictures;
        m_pictures =
            m_environment.pictures ? new PictureLoads(*m_environment.pictures, this) : nullptr;
    }
    m_segments = pieces;
    m_setter = new ArticleSetter(
        m_appearance, textWidth(), [this](ArticleSetter::Page page) { takePage(std::move(page)); },
        this);
    connect(m_setter, &ArticleSetter::done, this, [this, again] {
        // The old pages stayed to be read while the new ones were set: the new ones open where
        // the old ones were read up to last, or, before the page took the share of an earlier
        // setting, where that one was.
        if (again && !m_keptShare)
            m_keptShare = scrolledShare();
        m_body->showNewPages();
        // The page takes its new height before the first value counts.
        QTimer::singleShot(0, this, &ArticleReader::updateProgress);
    });
    m_setter->start(std::move(pieces));
}

// The body's width once the page has placed it; before, the widest it can be.
qreal ArticleReader::textWidth() const
{
    return m_body->testAttribute(Qt::WA_Resized) ? m_body->width() : columnWidth - 2 * columnMargin;
}

void ArticleReader::takePage(ArticleSetter::Page page)
{
    if (auto *objects = page->findChild<DocumentObjects *>(); objects && m_pictures)
        objects->askThrough(*m_pictures);
    m_body->append(std::move(page));
}

void ArticleReader::takeClip(const std::optional<Clip> &clip)
{
    m_live = clip;
    m_readAsked = false;
    refresh();
}

void ArticleReader::refresh()
{
    const Clip &clip = shown();
    const State current = state();
    m_header->show(clip, m_article);
    m_loading->setVisible(current == State::Loading);
    m_unreadable->setVisible(current == State::Unreadable);
    m_browser->setVisible(ReaderRules::browserUrl(clip).has_value());
    m_body->setVisible(current == State::Reading);
    // The scroll area takes the window's first focus; the keys meant for the article's text
    // (copy, select all) go on to it.
    m_scroll->setFocusProxy(current == State::Reading ? m_body : nullptr);
    m_footerRow->setVisible(current == State::Reading);
    m_footer->setText(clip.readAt ? tr("Read ✓") : tr("Mark as Read"));
    m_footer->setSymbol(clip.readAt ? QStringLiteral("checkmark.circle.fill")
                                    : QStringLiteral("checkmark.circle"));
    m_bar->setVisible(current == State::Reading);
    emit changed();
}

void ArticleReader::updateProgress()
{
    if (!isSet() || !pageSettled())
        return;
    QScrollBar *scroll = m_scroll->verticalScrollBar();
    // An article set again goes back to where it was read up to.
    if (m_keptShare) {
        scroll->setValue(qRound(*std::exchange(m_keptShare, std::nullopt) * scroll->maximum()));
        return;
    }
    const double now = ReaderRules::progress(scroll->value(), scroll->maximum());
    if (!m_baselineTaken) {
        // The first value after the whole article is in place only sets where reading
        // starts, so that a short article is not read by opening it.
        m_baselineTaken = true;
        m_progress = now;
    } else if (now != m_progress) {
        m_progress = now;
        if (now > ReaderRules::readShare && !shown().readAt && !m_readAsked) {
            m_readAsked = true;
            m_edits.setRead(shown(), true);
        }
    }
    placeBar();
    static_cast<ProgressBar *>(m_bar)->setShare(m_progress);
    emit changed();
}

// The page has taken the height of the whole article, and the scroller spans it.
bool ArticleReader::pageSettled() const
{
    return m_scroll->verticalScrollBar()->maximum() ==
           std::max(0, contentHeight() - m_scroll->viewport()->height());
}

bool ArticleReader::eventFilter(QObject *watched, QEvent *event)
{
    // The page's layout has taken its new sizes, or the viewport its new size.
    if ((watched == m_page && event->type() == QEvent::LayoutRequest) ||
        (watched == m_scroll->viewport() && event->type() == QEvent::Resize))
        placePage();
    return QWidget::eventFilter(watched, event);
}

// The page as it is laid out holds the body at most a viewport tall: a window onto the
// article, which the article moves behind while the body fills the view.
int ArticleReader::pageHeight() const
{
    const int width = m_scroll->viewport()->width();
    const int height =
        m_page->hasHeightForWidth() ? m_page->heightForWidth(width) : m_page->sizeHint().height();
    return std::max(height, m_scroll->viewport()->height());
}

int ArticleReader::bodyTop() const
{
    return m_body->mapTo(m_page, QPoint()).y();
}

int ArticleReader::hiddenBody() const
{
    return m_body->isVisibleTo(m_page) ? m_body->fullHeight() - m_body->height() : 0;
}

int ArticleReader::contentHeight() const
{
    return pageHeight() + hiddenBody();
}

void ArticleReader::placePage()
{
    const QWidget *viewport = m_scroll->viewport();
    const int window = std::min(m_body->fullHeight(), viewport->height());
    if (m_body->height() != window)
        m_body->setFixedHeight(window);
    m_page->resize(viewport->width(), pageHeight());
    m_page->layout()->activate();
    QScrollBar *scroll = m_scroll->verticalScrollBar();
    scroll->setPageStep(viewport->height());
    scroll->setSingleStep(20);
    scroll->setRange(0, std::max(0, contentHeight() - viewport->height()));
    showFrom(scroll->value());
}

void ArticleReader::showFrom(int value)
{
    const int shownFrom = std::clamp(value - bodyTop(), 0, hiddenBody());
    m_page->move(0, shownFrom - value);
    m_body->setShownFrom(shownFrom);
}

// Where a widget of the page stands in the whole content.
int ArticleReader::contentTop(const QWidget *widget) const
{
    const int top = widget->mapTo(m_page, QPoint()).y();
    return top < bodyTop() + m_body->height() ? top : top + hiddenBody();
}

void ArticleReader::showPart(int top, int height)
{
    QScrollBar *scroll = m_scroll->verticalScrollBar();
    const int view = m_scroll->viewport()->height();
    if (top < scroll->value())
        scroll->setValue(top);
    else if (top + height > scroll->value() + view)
        scroll->setValue(std::min(top, top + height - view));
}

void ArticleReader::toggleRead()
{
    m_readAsked = true;
    m_edits.setRead(shown(), !shown().readAt);
}

void ArticleReader::openInBrowser()
{
    if (const auto url = ReaderRules::browserUrl(shown()); url && m_environment.opener)
        m_environment.opener->openLink(*url);
}

#include "moc_ArticleReader.cpp"
