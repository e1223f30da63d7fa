#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class SearchChip;
class SearchModel;
class SearchSuggestionsView;

// The toolbar's search field: the chosen tokens as chips, then the typed text, then a button
// that empties both. Backspace at the start of the text takes the last chip off. While the
// field has the keyboard its suggestions list shows; the keys stay in the field: Up and Down
// move the highlight, Return picks it (or, with nothing highlighted, submits the search),
// Escape hides the list and empties the field, text and chips at once. A pick, an Escape and a
// press elsewhere in the window end the list until the user types, clicks the field or presses Up
// or Down.
class TokenSearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldHeight = 28;
    static constexpr int fieldWidth = 300;

    TokenSearchField(SearchModel &search, SearchSuggestionsView &suggestions,
                     QWidget *parent = nullptr);
    // Stops watching the application's events before the widgets below it go.
    ~TokenSearchField() override;

    QLineEdit *lineEdit() const { return m_edit; }
    const QList<SearchChip *> &chips() const { return m_chips; }
    QToolButton *clearButton() const { return m_clear; }
    // Whether the suggestions list is wanted now: the field has the keyboard and the list
    // was not dismissed with Escape since.
    bool wantsSuggestions() const { return m_wantsSuggestions; }

    QSize sizeHint() const override;

signals:
    void suggestionsWantedChanged(bool wanted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    bool pressedElsewhere(QObject *watched, QEvent *event) const;
    void rebuildChips();
    void setWantsSuggestions(bool wanted);
    void clear();

    SearchModel &m_search;
    SearchSuggestionsView &m_suggestions;
    QHBoxLayout *m_layout;
    QList<SearchChip *> m_chips;
    QLineEdit *m_edit;
    QToolButton *m_clear;
    class PressWatch;
    PressWatch *m_pressWatch;
    bool m_wantsSuggestions = false;
};
