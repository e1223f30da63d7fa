/*
 * Shows a long text as pages set at the widget's width. pageEnd picks where each page ends, and
 * partFill turns a span into a page fill. setAt runs a setting, numbered by m_setting so that
 * pages and done signals from a dropped setter are ignored. finish swaps the new pages in and
 * records the width and appearance that resize and palette changes compare against.
 */
#include "ui/cards/PagedDocument.h"

#include <QEvent>
#include <QTextDocument>

#include <algorithm>
#include <utility>

PagedDocument::PagedDocument(QString text, Fill fill, QWidget *parent)
    : PagedText(parent)
    , m_text(std::move(text))
    , m_fill(std::move(fill))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::ClickFocus);
}

qsizetype PagedDocument::pageEnd(QStringView text, qsizetype from)
{
    // A page ends just after the first line feed within pageCharacters past the limit, so most
    // pages hold between one and two pageCharacters and end on a line break.
    const qsizetype limit = from + pageCharacters;
    if (limit >= text.size())
        return text.size();
    const QStringView further =
        text.sliced(limit).first(std::min(pageCharacters, text.size() - limit));
    if (const qsizetype feed = further.indexOf(u'\n'); feed >= 0)
        return limit + feed + 1;
    // If the rest fits in one more page, it joins this one instead of leaving a short page.
    if (limit + pageCharacters >= text.size())
        return text.size();
    // A line longer than a page starts a page of its own and is cut between words.
    const QStringView page = text.sliced(from, pageCharacters);
    if (const qsizetype feed = page.lastIndexOf(u'\n'); feed >= 0)
        return from + feed + 1;
    if (const qsizetype space = page.lastIndexOf(u' '); space > 0)
        return from + space + 1;
    // With no break at all, the cut falls at the limit, moved one back if it would split a
    // surrogate pair.
    return text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

PageSetter::Fill PagedDocument::partFill(Fill fill, QString text, qsizetype from, qsizetype to,
                                         Appearance appearance)
{
    return [fill = std::move(fill), text = std::move(text), from, to,
            appearance](QTextDocument &page, const std::atomic_bool &) {
        QStringView part = QStringView(text).sliced(from, to - from);
        // The page's closing feed is dropped, and a page without one that isn't the text's last is
        // marked as running on.
        const bool feed = part.endsWith(u'\n');
        if (feed)
            part.chop(1);
        fill(page, {part, from == 0}, appearance);
        // A line cut between two words goes on in the next page.
        PagedText::setRunsOn(page, !feed && to < text.size());
        return true;
    };
}

bool PagedDocument::isComplete() const
{
    return !m_setter && m_shownWidth == width() && !isEmpty();
}

void PagedDocument::setAt(int width)
{
    // Later, not now: the width may change while the setter hands a page over.
    if (m_setter)
        std::exchange(m_setter, nullptr)->deleteLater();
    const quint64 setting = ++m_setting;
    const Appearance appearance = appearanceOf(palette());
    m_settingAppearance = appearance;
    // Pages the user sees stay until the new ones can take their place at once.
    qsizetype from = 0;
    // With pages showing, the setter sets the whole text while the old pages stay until finish.
    // Otherwise the first page is set here at once so something shows, and the setter starts after
    // it.
    if (!isEmpty() && isVisible()) {
        holdNewPages();
    } else {
        clear();
        from = pageEnd(m_text, 0);
        append(PageSetter::setHere(width, partFill(m_fill, m_text, 0, from, appearance)));
    }
    // Text that fits on one page, empty text included, needs no setter.
    if (from >= m_text.size())
        return finish(width, appearance);
    m_setter = new PageSetter(
        width,
        [this, setting](Page page) {
            if (setting == m_setting)
                append(std::move(page));
        },
        this);
    connect(m_setter, &PageSetter::done, this, [this, setting, width, appearance] {
        if (setting == m_setting)
            finish(width, appearance);
    });
    auto at = std::make_shared<qsizetype>(from);
    m_setter->start([fill = m_fill, text = m_text, at, appearance]() -> PageSetter::Gathered {
        if (*at >= text.size())
            return {};
        const qsizetype start = std::exchange(*at, pageEnd(text, *at));
        return {.fill = partFill(fill, text, start, *at, appearance), .last = *at >= text.size()};
    });
}

void PagedDocument::finish(int width, Appearance appearance)
{
    if (m_setter)
        std::exchange(m_setter, nullptr)->deleteLater();
    showNewPages();
    m_shownWidth = width;
    m_shownAppearance = appearance;
    emit completed();
}

int PagedDocument::heightForWidth(int width) const
{
    // Starts setting lazily the first time a width is asked for while nothing is set or under way.
    if (isEmpty() && !m_setter && width > 0)
        const_cast<PagedDocument *>(this)->setAt(width);
    return std::min(fullHeight(), QWIDGETSIZE_MAX);
}

QSize PagedDocument::sizeHint() const
{
    return {hintWidth, heightForWidth(hintWidth)};
}

void PagedDocument::resizeEvent(QResizeEvent *event)
{
    PagedText::resizeEvent(event);
    const int wanted = width();
    // Sets again only when the width differs from the one being set, or from the one shown when no
    // setter runs.
    if (wanted > 0 && (m_setter ? m_setter->width() != wanted : m_shownWidth != wanted))
        setAt(wanted);
}

void PagedDocument::changeEvent(QEvent *event)
{
    PagedText::changeEvent(event);
    // Appearance goes into each fill, so only a change from the one being set or shown needs a new
    // setting.
    if (event->type() == QEvent::PaletteChange && !isEmpty() &&
        appearanceOf(palette()) != (m_setter ? m_settingAppearance : m_shownAppearance))
        setAt(width());
}

#include "moc_PagedDocument.cpp"
