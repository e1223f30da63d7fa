/*
 * Turns the SearchModel's state into a flat list of rows and draws it as a scrollable rounded
 * panel. rebuild runs on every change of text, tokens, facets or recent searches: recent searches
 * come first, only when both the text and the tokens are empty, then the suggested tokens grouped
 * into Shelves, Types, From and Tags in that fixed order. Rows have two heights, so top() walks
 * the list to place a row, and rowAt, keepVisible, the size hint and painting all go through it.
 * m_offset is the scroll position in content pixels and m_highlighted an index into m_rows or −1;
 * every rebuild resets both. pick turns a row into an edit of the model and then emits picked.
 */
#include "ui/librarywindow/SearchSuggestionsView.h"

#include "library/SearchModel.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

bool pickable(const SearchSuggestionsView::Row &row)
{
    // Headers only label sections; every other kind can be highlighted and picked.
    return row.kind != SearchSuggestionsView::Row::Kind::Header;
}

QString sectionTitle(SearchToken::Case tokenCase)
{
    switch (tokenCase) {
    case SearchToken::Case::Shelf:
        return SearchSuggestionsView::tr("Shelves");
    case SearchToken::Case::Kind:
        return SearchSuggestionsView::tr("Types");
    case SearchToken::Case::From:
        return SearchSuggestionsView::tr("From");
    case SearchToken::Case::Tag:
        return SearchSuggestionsView::tr("Tags");
    }
    // Reached only for a case the switch does not list; such a section gets an empty title.
    return {};
}

} // namespace

SearchSuggestionsView::SearchSuggestionsView(SearchModel &search, const SourceName &sourceNames,
                                             QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_sourceNames(sourceNames)
{
    setMouseTracking(true);
    // The view never takes focus, so keys stay with the search field, which drives moveHighlight
    // and pickHighlighted.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    for (const auto signal : {&SearchModel::textChanged, &SearchModel::tokensChanged,
                              &SearchModel::facetsChanged, &SearchModel::recentChanged})
        connect(&m_search, signal, this, &SearchSuggestionsView::rebuild);
    rebuild();
}

void SearchSuggestionsView::rebuild()
{
    m_rows.clear();
    // Recent searches are offered only before anything is typed or chosen, and only when there are
    // some.
    if (m_search.text().isEmpty() && m_search.tokens().isEmpty() && !m_search.recent().isEmpty()) {
        m_rows.append({Row::Kind::Header, tr("Recent")});
        for (const QString &query : m_search.recent())
            m_rows.append({Row::Kind::Recent, SearchModel::describe(query, m_sourceNames),
                           QStringLiteral("clock.arrow.circlepath"), query});
        m_rows.append({Row::Kind::ClearRecent, tr("Clear Recent Searches")});
    }
    const QList<SearchToken> suggestions = m_search.suggestions();
    // Walking the cases in this order, rather than the suggestions' own order, groups the tokens;
    // a case with no token gets no header.
    for (const SearchToken::Case tokenCase : {SearchToken::Case::Shelf, SearchToken::Case::Kind,
                                              SearchToken::Case::From, SearchToken::Case::Tag}) {
        bool headed = false;
        for (const SearchToken &token : suggestions) {
            if (token.tokenCase() != tokenCase)
                continue;
            if (!headed)
                m_rows.append({Row::Kind::Header, sectionTitle(tokenCase)});
            headed = true;
            m_rows.append({Row::Kind::Token, token.label(), token.symbol(), {}, token});
        }
    }
    // Old indices would point at other rows, so the highlight and the scroll start over.
    m_highlighted = -1;
    m_offset = 0;
    updateGeometry();
    update();
}

void SearchSuggestionsView::moveHighlight(int step)
{
    // Only the sign of step counts. From −1 with step 1 over Header, Token, Token, the first
    // candidate is the header, so the highlight lands on 1; past the last pickable row the loop
    // breaks and the highlight stays.
    int next = m_highlighted;
    for (int i = 0; i < m_rows.size(); ++i) {
        const int candidate = next + (step < 0 ? -1 : 1);
        if (candidate < 0 || candidate >= m_rows.size())
            break;
        next = candidate;
        if (pickable(m_rows[next])) {
            m_highlighted = next;
            keepVisible(next);
            update();
            return;
        }
    }
}

bool SearchSuggestionsView::pickHighlighted()
{
    if (m_highlighted < 0)
        return false;
    pick(m_highlighted);
    return true;
}

void SearchSuggestionsView::pick(int row)
{
    // Out-of-range rows, the −1 from rowAt and headers are ignored, and picked is not emitted.
    if (row < 0 || row >= m_rows.size() || !pickable(m_rows[row]))
        return;
    // The row is copied because the model edit below can rebuild the list and clear m_rows under a
    // reference.
    const Row chosen = m_rows[row];
    switch (chosen.kind) {
    case Row::Kind::Recent:
        m_search.restore(chosen.query);
        break;
    case Row::Kind::ClearRecent:
        m_search.clearRecent();
        break;
    case Row::Kind::Token:
        m_search.choose(*chosen.token);
        break;
    case Row::Kind::Header:
        break;
    }
    emit picked();
}

QSize SearchSuggestionsView::sizeHint() const
{
    // Content taller than 420 px is cut to 420 and scrolled with the wheel.
    return QSize(panelWidth, std::min(contentHeight(), maximumHeight));
}

int SearchSuggestionsView::contentHeight() const
{
    // A header and two tokens give top(3) = 6+24+28+28 = 86, plus 6 bottom padding = 92; no rows
    // means zero height.
    return m_rows.isEmpty() ? 0 : top(int(m_rows.size())) + padding;
}

int SearchSuggestionsView::top(int row) const
{
    // top(i) is the content y of row i's top, and top(size) is the bottom of the last row.
    int y = padding;
    for (int i = 0; i < row; ++i)
        y += m_rows[i].kind == Row::Kind::Header ? headerHeight : rowHeight;
    return y;
}

int SearchSuggestionsView::rowAt(int y) const
{
    // The widget y is turned into a content y by adding the scroll offset.
    const int content = y + m_offset;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (content >= top(i) && content < top(i + 1))
            return i;
    }
    // −1 for the padding and for anything below the last row.
    return -1;
}

void SearchSuggestionsView::keepVisible(int row)
{
    const int rowTop = top(row);
    const int rowBottom = top(row + 1);
    // A row above the view scrolls so its top sits padding below the panel's top; one below
    // scrolls so its bottom sits padding above the bottom. With height 420, content 600 and a row
    // ending at 500, the offset becomes 86, within the limit of 180.
    if (rowTop - m_offset < 0)
        m_offset = rowTop - padding;
    else if (rowBottom - m_offset > height())
        m_offset = rowBottom - height() + padding;
    m_offset = std::clamp(m_offset, 0, std::max(0, contentHeight() - height()));
}

void SearchSuggestionsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    // The half-pixel inset keeps the one-pixel border on whole pixels.
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor edge = Theme::ink.resolve(appearance);
    edge.setAlphaF(0.16);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Theme::paper.resolve(appearance));
    painter.drawRoundedRect(panel, 8, 8);
    // Rows are clipped inside the border and then drawn in content coordinates, shifted up by the
    // offset.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    painter.translate(0, -m_offset);

    const QFont body = Theme::font(Theme::TextStyle::Body);
    QFont header = Theme::font(Theme::TextStyle::Caption);
    header.setWeight(QFont::DemiBold);
    const QColor primary = Theme::primary.resolve(appearance);
    const QColor secondary = Theme::secondary.resolve(appearance);
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        const QRectF bounds(padding, top(i), panelWidth - 2 * padding, top(i + 1) - top(i));
        if (row.kind == Row::Kind::Header) {
            painter.setFont(header);
            painter.setPen(secondary);
            // A header's text sits on the bottom of its 24 px band, close to the rows it labels.
            painter.drawText(bounds.adjusted(8, 0, -8, -2), Qt::AlignLeft | Qt::AlignBottom,
                             row.text);
            continue;
        }
        if (i == m_highlighted) {
            QColor fill = Theme::accent.resolve(appearance);
            fill.setAlphaF(0.16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(bounds, 6, 6);
        }
        const QRectF symbolBox(bounds.left() + 8, bounds.top(), symbolColumn, bounds.height());
        if (!row.symbol.isEmpty()) {
            QColor tint = secondary;
            if (row.token && row.token->tokenCase() == SearchToken::Case::Shelf)
                tint = Theme::pigment(row.token->shelfValue()).resolve(appearance);
            Symbols::paint(painter, symbolBox.adjusted(5, 7, -5, -7), row.symbol, tint);
        }
        painter.setFont(body);
        painter.setPen(row.kind == Row::Kind::ClearRecent ? Theme::Platform::red.resolve(appearance)
                                                          : primary);
        // With a symbol the text starts 8+24+12 = 44 px into the row; without one, as for Clear
        // Recent Searches, at 8+12 = 20.
        const QRectF text(symbolBox.right() + 12 - symbolColumn * (row.symbol.isEmpty() ? 1 : 0),
                          bounds.top(), 0, bounds.height());
        const QRectF textBox(text.left(), text.top(), bounds.right() - text.left() - 8,
                             bounds.height());
        painter.drawText(
            textBox, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(row.text, Qt::ElideRight, int(textBox.width())));
    }
}

void SearchSuggestionsView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    // Hovering a header or blank space clears the highlight; a repaint happens only when the
    // highlight changes.
    const int highlighted = row >= 0 && pickable(m_rows[row]) ? row : -1;
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

void SearchSuggestionsView::mousePressEvent(QMouseEvent *event)
{
    // A press, not a release, picks the row under the pointer.
    if (event->button() == Qt::LeftButton)
        pick(rowAt(int(event->position().y())));
}

void SearchSuggestionsView::wheelEvent(QWheelEvent *event)
{
    // A standard wheel notch of 120 scrolls 30 px; the offset stays between 0 and the content
    // height less the panel height, and the highlight does not move.
    m_offset = std::clamp(m_offset - event->angleDelta().y() / 4, 0,
                          std::max(0, contentHeight() - height()));
    update();
}

#include "moc_SearchSuggestionsView.cpp"
