/*
 * Builds the search field as a painted rounded frame around a row of chips, a frameless line edit
 * and a clear button, kept in step with the SearchModel both ways: typing pushes text into the
 * model, and the model's text and token signals rewrite the edit and rebuild the chips. The
 * field's own event filter on the line edit asks for the suggestions list on focus, click and
 * typing, and routes keys to handleKey. While the list is wanted, an application-wide PressWatch
 * ends it on a press elsewhere in the same window. setWantsSuggestions alone installs or removes
 * that filter and emits the change.
 */
#include "ui/librarywindow/TokenSearchField.h"

#include "library/SearchModel.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/librarywindow/SearchChip.h"
#include "ui/librarywindow/SearchSuggestionsView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// Gap from the field's left edge; the magnifying glass is painted 2 pixels further in.
constexpr int innerPadding = 6;
constexpr int searchSymbolSide = 14;

} // namespace

// The application's filter, apart from the field's own filter on its line edit, so that no
// event of the line edit is handled twice.
class TokenSearchField::PressWatch : public QObject
{
public:
    explicit PressWatch(TokenSearchField *field)
        : QObject(field)
        , m_field(field)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_field->pressedElsewhere(watched, event))
            m_field->setWantsSuggestions(false);
        // Returns false so the press still reaches the widget it was meant for.
        return false;
    }

private:
    TokenSearchField *m_field;
};

TokenSearchField::TokenSearchField(SearchModel &search, SearchSuggestionsView &suggestions,
                                   QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_suggestions(suggestions)
    , m_layout(new QHBoxLayout(this))
    , m_edit(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_pressWatch(new PressWatch(this))
{
    setFixedSize(fieldWidth, fieldHeight);
    setCursor(Qt::IBeamCursor);
    // The left margin keeps the chips and text clear of the painted magnifying glass: 6 + 14 + 6 =
    // 26 pixels.
    m_layout->setContentsMargins(innerPadding + searchSymbolSide + 6, 3, 4, 3);
    m_layout->setSpacing(4);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(tr("Search"));
    m_edit->setAccessibleName(tr("Search"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only its ground is its own: a style sheet would keep the text's and the placeholder's
    // ink of the appearance it was made in.
    QPalette clear = m_edit->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(clear);
    m_edit->installEventFilter(this);
    m_layout->addWidget(m_edit, 1);
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setToolTip(tr("Clear"));
    m_clear->setIconSize(QSize(12, 12));
    // The clear icon is a pixmap in the theme's third ink, resolved for this widget and drawn at
    // its device pixel ratio.
    AppearanceHook::follow(this, [this] {
        m_clear->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 12,
                                               Theme::ink3.resolve(this), devicePixelRatioF())));
    });
    m_layout->addWidget(m_clear);
    connect(m_clear, &QToolButton::clicked, this, &TokenSearchField::clear);

    connect(m_edit, &QLineEdit::textEdited, &m_search, &SearchModel::setText);
    connect(&m_search, &SearchModel::textChanged, this, [this] {
        // Compared first so that text which came from typing is not set back into the edit, which
        // would move the caret to the end.
        if (m_edit->text() != m_search.text())
            m_edit->setText(m_search.text());
        // The clear button shows while either text or tokens hold something.
        m_clear->setVisible(!m_search.text().isEmpty() || !m_search.tokens().isEmpty());
    });
    connect(&m_search, &SearchModel::tokensChanged, this, &TokenSearchField::rebuildChips);
    // A pick ends the list until the user types or asks for it again.
    connect(&m_suggestions, &SearchSuggestionsView::picked, this, [this] {
        m_edit->setFocus(Qt::OtherFocusReason);
        setWantsSuggestions(false);
    });
    // Starts from the model's present text and tokens.
    m_edit->setText(m_search.text());
    rebuildChips();
}

TokenSearchField::~TokenSearchField()
{
    // Events sent while the widgets below are torn down must not reach a half-destroyed field.
    delete m_pressWatch;
}

QSize TokenSearchField::sizeHint() const
{
    return QSize(fieldWidth, fieldHeight);
}

void TokenSearchField::rebuildChips()
{
    // Chips are rebuilt whole on each token change; the old ones are deleted first.
    qDeleteAll(m_chips);
    m_chips.clear();
    const QList<SearchToken> &tokens = m_search.tokens();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        auto *chip = new SearchChip(tokens[i], this);
        // Each chip captures its token by value and removes one equal token from the list as it
        // stands at click time, so it still works after other chips have gone.
        connect(chip, &SearchChip::removeRequested, this, [this, token = tokens[i]] {
            QList<SearchToken> remaining = m_search.tokens();
            remaining.removeOne(token);
            m_search.setTokens(remaining);
        });
        // Inserting at i keeps the chips in token order ahead of the line edit and the clear
        // button.
        m_layout->insertWidget(int(i), chip);
        m_chips.append(chip);
    }
    m_clear->setVisible(!m_search.text().isEmpty() || !m_search.tokens().isEmpty());
}

void TokenSearchField::clear()
{
    m_search.setTokens({});
    m_search.setText({});
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TokenSearchField::setWantsSuggestions(bool wanted)
{
    // Repeated calls with the same value neither install the filter twice nor emit again.
    if (wanted == m_wantsSuggestions)
        return;
    m_wantsSuggestions = wanted;
    // While the list is up, a press anywhere else in the window ends it, also where the
    // press takes no keyboard (the toolbar, the subtitle).
    if (wanted)
        qApp->installEventFilter(m_pressWatch);
    else
        qApp->removeEventFilter(m_pressWatch);
    emit suggestionsWantedChanged(wanted);
}

bool TokenSearchField::pressedElsewhere(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    // Only presses on widgets of this window count, outside the field and outside the suggestions
    // view and its children; presses in other windows or on non-widget objects leave the list.
    return widget && widget->window() == window() && widget != this && !isAncestorOf(widget) &&
           widget != &m_suggestions && !m_suggestions.isAncestorOf(widget);
}

bool TokenSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        // Focus changes repaint because paintEvent draws the border by focus.
        case QEvent::FocusIn:
            setWantsSuggestions(true);
            update();
            break;
        // A click in an already focused edit brings the list back after a pick or Escape.
        case QEvent::MouseButtonPress:
            setWantsSuggestions(true);
            break;
        case QEvent::FocusOut:
            setWantsSuggestions(false);
            update();
            break;
        case QEvent::KeyPress:
            if (handleKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TokenSearchField::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Only with the caret at position 0, no selection and at least one token; otherwise the
        // edit handles Backspace as usual.
        if (m_edit->cursorPosition() != 0 || m_edit->hasSelectedText() ||
            m_search.tokens().isEmpty())
            return false;
        // Drops the last chip, e.g. tokens [a, b] become [a].
        m_search.setTokens(m_search.tokens().mid(0, m_search.tokens().size() - 1));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        setWantsSuggestions(true);
        // Also reopens a dismissed list; Up moves the highlight by -1, Down by +1.
        m_suggestions.moveHighlight(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return is always consumed: a picked suggestion wins, otherwise the search is remembered.
        if (m_wantsSuggestions && m_suggestions.pickHighlighted())
            return true;
        m_search.remember();
        return true;
    case Qt::Key_Escape: {
        const bool listShown = m_wantsSuggestions && !m_suggestions.isEmpty();
        const bool holdsSearch = !m_search.text().isEmpty() || !m_search.tokens().isEmpty();
        // With no list up and nothing to empty, Escape goes on past the field.
        if (!listShown && !holdsSearch)
            return false;
        // Emptied, the field would offer its recent searches: Escape keeps the list away.
        setWantsSuggestions(false);
        if (holdsSearch)
            clear();
        return true;
    }
    default:
        // Any key that types text reopens the list; the key itself still goes to the edit.
        if (!m_wantsSuggestions && !event->text().isEmpty())
            setWantsSuggestions(true);
        return false;
    }
}

void TokenSearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    // The half-pixel inset keeps a 1-pixel stroke on whole pixels.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Theme::ink.resolve(appearance);
    // The fill is the ink at 0.1 opacity in the dark appearance and 0.06 in the light one; focus
    // turns the border to the accent at 0.7 and 1.5 pixels.
    fill.setAlphaF(appearance == Appearance::Dark ? 0.1 : 0.06);
    QColor edge =
        m_edit->hasFocus() ? Theme::accent.resolve(appearance) : Theme::ink.resolve(appearance);
    edge.setAlphaF(m_edit->hasFocus() ? 0.7 : 0.14);
    painter.setPen(QPen(edge, m_edit->hasFocus() ? 1.5 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, 7, 7);
    Symbols::paint(painter,
                   QRectF(innerPadding + 2, (height() - searchSymbolSide) / 2.0, searchSymbolSide,
                          searchSymbolSide),
                   QStringLiteral("magnifyingglass"), Theme::secondary.resolve(appearance));
}

void TokenSearchField::mousePressEvent(QMouseEvent *)
{
    // A press on the padding or the painted glass gives the keyboard to the edit.
    m_edit->setFocus(Qt::MouseFocusReason);
}

#include "moc_TokenSearchField.cpp"
