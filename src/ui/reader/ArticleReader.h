#pragma once

#include "api/LookupRecords.h"
#include "clips/Clip.h"
#include "present/MarkdownSegments.h"
#include "ui/kit/DynamicColor.h"
#include "ui/reader/ArticleSetter.h"
#include "ui/reader/ReaderEnvironment.h"

#include <QFuture>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class ActionButton;
class ArticleBody;
class ArticleHeader;
class DatabaseObservation;
class LibraryEdits;
class LibraryStore;
class PictureLoads;
class QLabel;
class QScrollArea;

// One saved link as a readable page: the header of what the server filed, the article
// text the server extracted, a button to mark it read and the clip's details. It follows
// the clip live, shows a bar of how far it is read and marks it read past 92 %.
class ArticleReader : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Reading, Unreadable };

    // The time the article request has before the page is given up.
    static constexpr std::chrono::seconds patience{15};
    static constexpr int columnWidth = 640;

    ArticleReader(LibraryStore &store, const LibraryEdits &edits, const Clip &clip,
                  ReaderEnvironment environment, QWidget *parent = nullptr);
    ~ArticleReader() override;

    // The clip as the store last reported it, else the one the reader was opened with.
    const Clip &shown() const;
    State state() const;
    double progress() const { return m_progress; }
    // The last piece of the article is set.
    bool isSet() const;

    QScrollArea *scrollArea() const { return m_scroll; }
    // The paper the header, the body, the footer and the details stand on.
    QWidget *page() const { return m_page; }
    // The height of everything the scroll area scrolls through, the whole article's included.
    int contentHeight() const;
    ArticleBody *body() const { return m_body; }
    const ArticleHeader *header() const { return m_header; }
    ActionButton *footerButton() const { return m_footer; }
    // "Open in Browser" under the unreadable message; absent when there is no web address.
    ActionButton *browserButton() const { return m_browser; }

    // Marks an unread clip read and a read clip unread.
    void toggleRead();
    void openInBrowser();

signals:
    // The shown clip, the state or the progress changed.
    void changed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void load();
    void fail();
    void setArticle(const Article &article);
    void setPieces(quint64 generation, SharedSegments pieces);
    void setAgain();
    // How far down the scroller stands, as a share of its range.
    double scrolledShare() const;
    qreal textWidth() const;
    void takePage(ArticleSetter::Page page);
    void takeClip(const std::optional<Clip> &clip);
    void refresh();
    void updateProgress();
    bool pageSettled() const;
    int pageHeight() const;
    int bodyTop() const;
    // How much of the article the body's window leaves out.
    int hiddenBody() const;
    // Lays out the page with the body's window and spans the scroller over the content.
    void placePage();
    // Shows the content from this height down.
    void showFrom(int value);
    int contentTop(const QWidget *widget) const;
    // Scrolls the least that brings this part of the content into view.
    void showPart(int top, int height);
    void placeBar();
    void recolour();

    LibraryStore &m_store;
    const LibraryEdits &m_edits;
    Clip m_initial;
    std::optional<Clip> m_live;
    ReaderEnvironment m_environment;
    std::optional<Article> m_article;
    bool m_failed = false;
    double m_progress = 0;
    bool m_baselineTaken = false;
    bool m_readAsked = false;
    // Only the first answer of a load, and none after a hide, is applied.
    quint64 m_generation = 0;
    QFuture<Article> m_call;
    QFuture<void> m_timer;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    ArticleHeader *m_header = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_unreadable = nullptr;
    ActionButton *m_browser = nullptr;
    ArticleBody *m_body = nullptr;
    PictureLoads *m_pictures = nullptr;
    ArticleSetter *m_setter = nullptr;
    QTimer m_relayout;
    // The article's segments, kept to set it again in another appearance.
    SharedSegments m_segments;
    Appearance m_appearance = Appearance::Light;
    // Where the article was read up to, as a share of the page, while it is set again.
    std::optional<double> m_keptShare;
    QList<QLabel *> m_notes;
    QWidget *m_rule = nullptr;
    QWidget *m_footerRow = nullptr;
    ActionButton *m_footer = nullptr;
    QWidget *m_bar = nullptr;
    std::unique_ptr<DatabaseObservation> m_observation;
    QMetaObject::Connection m_focusFollow;
};
