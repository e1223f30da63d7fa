#pragma once

#include "ui/cards/PageSetter.h"
#include "ui/cards/PagedText.h"
#include "ui/kit/DynamicColor.h"

#include <functional>

// A text of any length as a paged text: cut at line feeds into pages, the first set on the
// main thread (a page is short), the others on the pool, shown as they come. Set again at
// another width or appearance, it keeps showing the pages it has until the new ones are all
// in.
class PagedDocument : public PagedText
{
    Q_OBJECT

public:
    // One page's part of the text.
    struct Part
    {
        QStringView text;
        // The part opens the text.
        bool first = false;
    };
    // Sets a part into an empty page; runs on any thread, so it only reads what it was given.
    using Fill = std::function<void(QTextDocument &page, const Part &part, Appearance appearance)>;

    // A page holds about this many characters: set and laid out in a few milliseconds.
    static constexpr qsizetype pageCharacters = 16 * 1024;
    static constexpr int hintWidth = 320;

    PagedDocument(QString text, Fill fill, QWidget *parent = nullptr);

    // Where the next page starts: after the first line feed past a page's worth of text, or,
    // in a line longer than that, after its last space within it.
    static qsizetype pageEnd(QStringView text, qsizetype from);

    // Every page of the text is shown, set at the widget's width.
    bool isComplete() const;

    // The whole text's height, up to the widgets' limit, where no scroller makes the widget a
    // window onto it. Asked before any page is set, it sets the first at the width asked.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The width asked for stays the same whatever width the pages were set at, so that the
    // column around never grows to the width of the pages it has.
    QSize sizeHint() const override;

signals:
    // Every page is in at the width the widget has.
    void completed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setAt(int width);
    void finish(int width, Appearance appearance);
    // Sets the part of the text from one place to another into a page.
    static PageSetter::Fill partFill(Fill fill, QString text, qsizetype from, qsizetype to,
                                     Appearance appearance);

    QString m_text;
    Fill m_fill;
    PageSetter *m_setter = nullptr;
    // Counts the settings started: only the last one's pages are taken.
    quint64 m_setting = 0;
    Appearance m_settingAppearance = Appearance::Unknown;
    // The width and appearance the pages shown were set at.
    int m_shownWidth = -1;
    Appearance m_shownAppearance = Appearance::Unknown;
};
