/*
 * Turns clip verbs into effects. menu lists the primary label first, then each secondary verb
 * except Share, with Delete carrying a divider and marked destructive. run sends a verb to the URL
 * opener, the clipboard, the host's callbacks, the library edits or the file revealer. Copies and
 * the primary action end in flash, which sets the view state's copied flash and has the clock
 * clear it after flashTime. Verbs on a clip whose listed text is cut read the whole clip from the
 * store first.
 */
#include "ui/librarywindow/model/ClipActionRunner.h"

#include "base/Log.h"
#include "capture/PasteboardWatcher.h"
#include "library/LibraryEdits.h"
#include "platform/FileRevealer.h"
#include "platform/UrlOpener.h"
#include "store/LibraryStore.h"
#include "ui/librarywindow/model/LibraryViewState.h"

#include <QDir>

ClipActionRunner::ClipActionRunner(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

ClipActionRunner::~ClipActionRunner() = default;

QList<ClipActionRunner::MenuEntry> ClipActionRunner::menu(const Clip &clip)
{
    // The primary entry carries no verb, which marks it as the primary action.
    QList<MenuEntry> entries{{ClipVerb::primaryLabel(clip, true), std::nullopt}};
    for (const ClipVerb &verb : ClipVerb::secondary(clip, true)) {
        if (verb.action() == ClipVerb::Action::Share)
            continue;
        const bool deletes = verb.action() == ClipVerb::Action::Delete;
        // The same flag sets both the divider and the destructive mark, so only Delete gets them.
        entries.append({ClipVerb::label(verb, clip, true), verb, deletes, deletes});
    }
    return entries;
}

void ClipActionRunner::run(const ClipVerb &verb, const Clip &clip)
{
    const LibraryEdits &edits = m_services.state.parts().edits;
    switch (verb.action()) {
    case ClipVerb::Action::Primary:
        activate(clip);
        break;
    case ClipVerb::Action::Open:
    // No map verb is offered; should one arrive, only a web address would open.
    case ClipVerb::Action::Maps:
        m_services.opener.openLink(verb.url());
        break;
    case ClipVerb::Action::Compose:
        m_services.opener.openCompose(verb.url());
        break;
    case ClipVerb::Action::CopyText:
    case ClipVerb::Action::MarkdownLink:
        // When the whole clip cannot be read, nothing is copied and no flash shows.
        if (const std::optional<QString> text = wholeText(verb, clip)) {
            copy(*text);
            flash(clip.id);
        }
        break;
    case ClipVerb::Action::InstallSkill:
        // The host callbacks may be empty; the verb then does nothing.
        if (m_services.onInstallSkill)
            m_services.onInstallSkill(verb.repository());
        break;
    case ClipVerb::Action::Read:
        if (m_services.openReader)
            m_services.openReader(clip.id);
        break;
    case ClipVerb::Action::ToggleRead:
        edits.setRead(clip, !clip.readAt.has_value());
        break;
    case ClipVerb::Action::Keep:
        edits.keep(clip);
        break;
    case ClipVerb::Action::Pin:
        edits.togglePin(clip);
        break;
    case ClipVerb::Action::Share:
        break;
    case ClipVerb::Action::RevealInFinder:
        reveal(clip);
        break;
    case ClipVerb::Action::Delete:
        // The selection is cleared before the clip it may point to is deleted.
        m_services.state.setSelected(std::nullopt);
        edits.deleteClip(clip);
        break;
    }
}

void ClipActionRunner::activate(const Clip &clip)
{
    // When the host reports failure there is no flash, and a sensitive clip is kept.
    if (!m_services.onActivate(clip))
        return;
    flash(clip.id);
    // Only now is the secret on the clipboard, so deleting it loses nothing.
    if (clip.sensitive)
        m_services.state.parts().edits.deleteClip(clip);
}

void ClipActionRunner::flash(const QUuid &clip)
{
    m_services.state.setCopiedFlash(clip);
    const quint64 number = m_nextFlash++;
    // The returned wait is kept under its own number until its callback runs and removes that
    // entry; the flash is cleared only if it still shows this clip, so a newer flash for another
    // clip stays.
    m_flashes.insert(number, m_services.clock.after(flashTime, [this, number, clip] {
        if (m_services.state.copiedFlash() == clip)
            m_services.state.setCopiedFlash(std::nullopt);
        m_flashes.remove(number);
    }));
}

void ClipActionRunner::copy(const QString &text)
{
    PasteboardWatcher::write(m_services.clipboard, text, std::nullopt);
}

std::optional<Clip> ClipActionRunner::whole(const Clip &clip)
{
    // value_or turns an empty outcome from logged into no clip as well, so callers see one kind of
    // failure.
    return logged("whole clip",
                  [this, &clip] { return m_services.state.parts().store.whole(clip); })
        .value_or(std::nullopt);
}

std::optional<QString> ClipActionRunner::wholeText(const ClipVerb &verb, const Clip &clip)
{
    // An uncut clip's verb already holds the full text.
    if (!clip.cut)
        return verb.text();
    const std::optional<Clip> read = whole(clip);
    if (!read)
        return std::nullopt;
    for (const ClipVerb &candidate : ClipVerb::secondary(*read, true)) {
        // The verb is matched in the whole clip by action and given label; with no match the
        // listed verb's text is used.
        if (candidate.action() == verb.action() && candidate.givenLabel() == verb.givenLabel())
            return candidate.text();
    }
    return verb.text();
}

void ClipActionRunner::reveal(const Clip &listed)
{
    const std::optional<Clip> clip = whole(listed);
    if (!clip)
        return;
    QStringList paths;
    // Each non-empty line of a file clip's text is taken as one path.
    for (const QString &piece : clip->text.split(u'\n', Qt::SkipEmptyParts)) {
        // A relative path names nothing the file manager could find.
        if (QDir::isAbsolutePath(piece))
            paths.append(piece);
    }
    if (paths.isEmpty()) {
        qCInfo(Log::ui, "a file clip without an absolute path has nothing to show");
        return;
    }
    m_services.revealer.reveal(paths);
}

#include "moc_ClipActionRunner.cpp"
