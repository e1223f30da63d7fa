/*
 * Puts an ArticleReader in a main window with a fixed toolbar holding two actions, which call the
 * reader's toggleRead and openInBrowser. refresh keeps their texts, icons and visibility in step
 * with the reader's shown clip. It runs on each changed signal from the reader and from the
 * appearance hook.
 */
#include "ui/reader/ReaderWindow.h"

#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/reader/ArticleReader.h"
#include "ui/reader/model/ReaderRules.h"

#include <QToolBar>

namespace {

// A 16-size symbol in the ink colour resolved for this window, drawn at the window's device pixel
// ratio; refresh and the appearance hook draw it again.
QIcon symbol(const QString &name, const QWidget *window)
{
    return QIcon(
        Symbols::pixmap(name, 16, Theme::ink.resolve(window), window->devicePixelRatioF()));
}

} // namespace

ReaderWindow::ReaderWindow(LibraryStore &store, const LibraryEdits &edits, const Clip &clip,
                           ReaderEnvironment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_reader(new ArticleReader(store, edits, clip, std::move(environment), this))
{
    setWindowTitle(QStringLiteral(" "));
    // The tool bar's buttons take the interface's face, not the desktop's.
    setFont(Theme::font(Theme::TextStyle::Body));
    setCentralWidget(m_reader);
    auto *tools = addToolBar(tr("Reader"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Starts with no text; refresh gives it its words and icon.
    m_read = tools->addAction(QString(), m_reader, &ArticleReader::toggleRead);
    m_browser = tools->addAction(tr("Open in Browser"), m_reader, &ArticleReader::openInBrowser);
    connect(m_reader, &ArticleReader::changed, this, &ReaderWindow::refresh);
    resize(720, 820);
    // The browser icon is drawn only here, and refresh redraws the read icon in the new
    // appearance.
    AppearanceHook::follow(this, [this] {
        m_browser->setIcon(symbol(QStringLiteral("safari"), this));
        refresh();
    });
}

void ReaderWindow::refresh()
{
    const Clip &clip = m_reader->shown();
    m_read->setText(clip.readAt ? tr("Mark as Unread") : tr("Mark as Read"));
    m_read->setIcon(symbol(clip.readAt ? QStringLiteral("checkmark.circle.fill")
                                       : QStringLiteral("checkmark.circle"),
                           this));
    // Hidden for a secret clip and for any text that is not an http or https address with a host.
    m_browser->setVisible(ReaderRules::browserUrl(clip).has_value());
}

#include "moc_ReaderWindow.cpp"
