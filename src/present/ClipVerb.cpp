/*
 * Builds the actions offered for a clip and resolves their labels and symbols. A ClipVerb holds an
 * action plus only the fields that action needs, set by the factory functions; id() and qHash()
 * are derived from those fields. secondary() assembles the list for one clip, while label() and
 * symbol() are asked separately and read the clip's current state, so a Pin verb reads Pin or
 * Unpin without being rebuilt.
 */
#include "present/ClipVerb.h"

#include "base/TextLength.h"
#include "platform/AddressDetector.h"
#include "present/ClipColor.h"
#include "present/ClipDisplay.h"
#include "present/PromptParams.h"
#include "present/TextHelpers.h"

#include <QHashFunctions>

namespace {

// Longer texts are not searched for an address: the search runs on every redraw.
constexpr qsizetype addressSearchLimit = 300;

// What a URL query may hold unescaped besides letters, digits and "-._~".
const QByteArray queryAllowed = QByteArrayLiteral("!$&'()*+,;=:@/?");

// label() tests whether the host contains this text, so any host containing it, such as a
// subdomain, gets the GitHub label.
const QString gitHubHost = QStringLiteral("github.com");

// Strict parsing yields nothing for malformed text, and each caller then leaves its verb out.
std::optional<QUrl> parsedUrl(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The numbers (of any script) and plus signs of a phone number, in order.
QString dialledCharacters(const QString &text)
{
    QString dialled;
    // Walking code points keeps characters outside the basic plane whole, and isNumber accepts
    // digits of any script; everything else is dropped, so "+1 (555) 010-0199" becomes
    // "+15550100199".
    for (const char32_t codePoint : text.toUcs4()) {
        if (codePoint == U'+' || QChar::isNumber(codePoint))
            dialled += QString::fromUcs4(&codePoint, 1);
    }
    return dialled;
}

// The code fenced for Markdown, made in one allocation: the code may be a megabyte.
QString markdownBlock(const QString &language, QStringView code)
{
    const QStringView open = u"```", close = u"\n```";
    QString block;
    // The exact final size: fences, language, one newline and the code. For language "json" and 10
    // units of code that is 3 + 4 + 1 + 10 + 4 = 22.
    block.reserve(open.size() + language.size() + 1 + code.size() + close.size());
    block.append(open).append(language).append(u'\n').append(code).append(close);
    return block;
}

} // namespace

ClipVerb::ClipVerb(Action action)
    : m_action(action)
{}

ClipVerb ClipVerb::open(QUrl url, QString host)
{
    ClipVerb verb(Action::Open);
    verb.m_url = std::move(url);
    verb.m_host = std::move(host);
    return verb;
}

ClipVerb ClipVerb::copyText(QString label, QString text)
{
    ClipVerb verb(Action::CopyText);
    verb.m_label = std::move(label);
    verb.m_text = std::move(text);
    return verb;
}

ClipVerb ClipVerb::markdownLink(QString text)
{
    ClipVerb verb(Action::MarkdownLink);
    verb.m_text = std::move(text);
    return verb;
}

ClipVerb ClipVerb::maps(QUrl url)
{
    ClipVerb verb(Action::Maps);
    verb.m_url = std::move(url);
    return verb;
}

ClipVerb ClipVerb::compose(QString label, QString symbol, QUrl url)
{
    ClipVerb verb(Action::Compose);
    verb.m_label = std::move(label);
    verb.m_symbol = std::move(symbol);
    verb.m_url = std::move(url);
    return verb;
}

ClipVerb ClipVerb::installSkill(SkillRepoRef repository)
{
    ClipVerb verb(Action::InstallSkill);
    verb.m_repository = std::move(repository);
    return verb;
}

QString ClipVerb::id() const
{
    // Only the fields that tell two verbs of one action apart enter the id: an Open verb adds its
    // encoded URL, a copy or compose verb its label; actions without fields use a fixed word.
    switch (m_action) {
    case Action::Primary:
        return QStringLiteral("primary");
    case Action::Open:
        return QStringLiteral("open-") + m_url.toString(QUrl::FullyEncoded);
    case Action::CopyText:
        return QStringLiteral("copy-") + m_label;
    case Action::MarkdownLink:
        return QStringLiteral("md");
    case Action::Maps:
        return QStringLiteral("maps");
    case Action::Compose:
        return QStringLiteral("compose-") + m_label;
    case Action::InstallSkill:
        return QStringLiteral("install");
    case Action::Read:
        return QStringLiteral("read");
    case Action::ToggleRead:
        return QStringLiteral("toggleRead");
    case Action::Keep:
        return QStringLiteral("keep");
    case Action::Pin:
        return QStringLiteral("pin");
    case Action::Share:
        return QStringLiteral("share");
    case Action::RevealInFinder:
        return QStringLiteral("finder");
    case Action::Delete:
        return QStringLiteral("delete");
    }
    Q_UNREACHABLE();
    return {};
}

size_t qHash(const ClipVerb &verb, size_t seed)
{
    using Action = ClipVerb::Action;
    // The action is hashed first, then only the fields its factory sets. A copy verb also hashes
    // its text, which id() leaves out, so two copy verbs with one label share an id yet may hash
    // apart.
    const size_t action = qHash(int(verb.action()), seed);
    switch (verb.action()) {
    case Action::Open:
    case Action::Maps:
        return qHashMulti(action, verb.url());
    case Action::CopyText:
        return qHashMulti(action, verb.givenLabel(), verb.text());
    case Action::MarkdownLink:
        return qHashMulti(action, verb.text());
    case Action::Compose:
        return qHashMulti(action, verb.givenLabel(), verb.givenSymbol(), verb.url());
    case Action::InstallSkill:
        return qHashMulti(action, verb.repository());
    default:
        return action;
    }
}

QList<ClipVerb> ClipVerb::secondary(const Clip &clip, bool onMac,
                                    const AddressDetector *addressDetector)
{
    // A sensitive clip offers only Delete, no verb that would open, copy or otherwise expose its
    // text.
    if (clip.sensitive)
        return {ClipVerb(Action::Delete)};

    QList<ClipVerb> verbs;
    const std::optional<Collection> shelf = clip.shelf();
    if (clip.skillRepo && onMac)
        verbs.append(installSkill(*clip.skillRepo));
    // The reading verbs apply only to links on the Read shelf.
    if (clip.kind == ClipKind::Url && shelf == Collection::Read) {
        verbs.append(ClipVerb(Action::Read));
        verbs.append(ClipVerb(Action::ToggleRead));
    }

    // The trimmed text is copied only for the actions that hold it: a clip may be a megabyte.
    const QStringView trimmed = QStringView(clip.text).trimmed();
    std::optional<QString> copied;
    const auto text = [&]() -> const QString & {
        if (!copied)
            copied = trimmed.size() == clip.text.size() ? clip.text : trimmed.toString();
        return *copied;
    };
    switch (clip.kind) {
    case ClipKind::Url: {
        if (const auto url = parsedUrl(text()))
            verbs.append(open(*url, ClipDisplay::host(text()).value_or(QString())));
        const QString linkText = clip.title.value_or(ClipDisplay::bareURL(text()));
        verbs.append(markdownLink(u'[' + linkText + QStringLiteral("](") + text() + u')'));
        break;
    }
    case ClipKind::Email:
        if (const auto url = parsedUrl(QStringLiteral("mailto:") + text()))
            verbs.append(compose(tr("New email"), QStringLiteral("envelope"), *url));
        break;
    case ClipKind::Phone: {
        // Both tel: and sms: use the reduced number, and each verb is added only when its URL
        // parses.
        const QString number = dialledCharacters(text());
        if (const auto url = parsedUrl(QStringLiteral("tel:") + number))
            verbs.append(compose(tr("Call"), QStringLiteral("phone"), *url));
        if (const auto url = parsedUrl(QStringLiteral("sms:") + number))
            verbs.append(compose(tr("Message"), QStringLiteral("message"), *url));
        break;
    }
    case ClipKind::Color:
        // An unparsable colour adds nothing. The SwiftUI form prints each component with three
        // decimals, so 0.5 becomes "0.500".
        if (const auto color = ClipColor::parse(text())) {
            verbs.append(copyText(tr("Copy hex"), color->hex()));
            verbs.append(copyText(tr("Copy as CSS"), color->rgb()));
            verbs.append(copyText(tr("Copy as SwiftUI"),
                                  QString::asprintf("Color(red: %.3f, green: %.3f, blue: %.3f)",
                                                    color->red, color->green, color->blue)));
        }
        break;
    case ClipKind::Json:
    case ClipKind::Command:
    case ClipKind::Code: {
        // The first display tag, lower-cased, names the fence's language; with no tags the fence
        // has none. The block is built straight from the trimmed view, so text() is not needed
        // here.
        const QStringList topics = clip.displayTags();
        const QString language = topics.isEmpty() ? QString() : topics.first().toLower();
        verbs.append(copyText(tr("Copy as Markdown block"), markdownBlock(language, trimmed)));
        break;
    }
    case ClipKind::File:
        if (onMac)
            verbs.append(ClipVerb(Action::RevealInFinder));
        break;
    case ClipKind::Number:
    case ClipKind::Markdown:
    case ClipKind::Text:
    case ClipKind::Image:
        break;
    }

    // Only plain text or clips on the People shelf are searched, only with a detector, and only
    // when hasMoreCharactersThan does not report more than 299 characters; otherwise no Maps verb
    // appears.
    const bool mayHoldAddress = clip.kind == ClipKind::Text || shelf == Collection::People;
    if (mayHoldAddress && addressDetector &&
        !hasMoreCharactersThan(text(), addressSearchLimit - 1)) {
        if (const auto address = addressDetector->firstAddress(text())) {
            // Everything but letters, digits, "-._~" and queryAllowed is percent-encoded, so a
            // space becomes "%20"; the result is ASCII, so reading it as Latin-1 loses nothing.
            const QString query =
                QString::fromLatin1(QUrl::toPercentEncoding(*address, queryAllowed));
            if (const auto url = parsedUrl(QStringLiteral("maps://?q=") + query))
                verbs.append(maps(*url));
        }
    }

    // The parameter-free copy appears only on the Prompts shelf when the text holds parameters.
    if (shelf == Collection::Prompts && !PromptParams::of(text()).isEmpty())
        verbs.append(
            copyText(tr("Copy without parameters"), PromptParams::withoutParameters(text())));

    // Keep is offered for unkept agent clips; Pin, Share and Delete always close the list, in that
    // order.
    if (clip.origin == ClipOrigin::Agent && !clip.kept)
        verbs.append(ClipVerb(Action::Keep));
    verbs.append(ClipVerb(Action::Pin));
    verbs.append(ClipVerb(Action::Share));
    verbs.append(ClipVerb(Action::Delete));
    return verbs;
}

QString ClipVerb::primaryLabel(const Clip &clip, bool copyOnly)
{
    // Sensitivity overrides the kind; copyOnly picks the copy wording over the paste wording.
    if (clip.sensitive)
        return copyOnly ? tr("Copy once") : tr("Paste once");
    switch (clip.kind) {
    case ClipKind::Url:
        return copyOnly ? tr("Copy link") : tr("Paste link");
    case ClipKind::Image:
        return copyOnly ? tr("Copy image") : tr("Paste image");
    case ClipKind::File:
        return copyOnly ? tr("Copy files") : tr("Paste files");
    default:
        return copyOnly ? tr("Copy") : tr("Paste");
    }
}

QString ClipVerb::label(const ClipVerb &verb, const Clip &clip, bool copyOnly)
{
    // Labels are resolved against the clip as it is now, so ToggleRead and Pin change wording with
    // readAt and pinned, while copy and compose verbs show the label their factory stored.
    switch (verb.m_action) {
    case Action::Primary:
        return primaryLabel(clip, copyOnly);
    case Action::Open:
        return verb.m_host.contains(gitHubHost) ? tr("Open on GitHub") : tr("Open");
    case Action::CopyText:
    case Action::Compose:
        return verb.m_label;
    case Action::MarkdownLink:
        return copyOnly ? tr("Copy as Markdown") : tr("Paste as Markdown");
    case Action::Maps:
        return tr("Open in Maps");
    case Action::InstallSkill:
        return tr("Install on this Mac…");
    case Action::Read:
        return tr("Read in Quillmoor");
    case Action::ToggleRead:
        return clip.readAt ? tr("Mark as Unread") : tr("Mark as Read");
    case Action::Keep:
        return tr("Keep");
    case Action::Pin:
        return clip.pinned ? tr("Unpin") : tr("Pin");
    case Action::Share:
        return tr("Share");
    case Action::RevealInFinder:
        return tr("Show in Finder");
    case Action::Delete:
        return tr("Delete");
    }
    Q_UNREACHABLE();
    return {};
}

QString ClipVerb::symbol(const ClipVerb &verb, const Clip &clip)
{
    // Compose returns the symbol its factory stored; ToggleRead and Pin follow the clip's state as
    // in label().
    switch (verb.m_action) {
    case Action::Primary:
        return clip.kind == ClipKind::Url ? QStringLiteral("link") : QStringLiteral("doc.on.doc");
    case Action::Open:
        return QStringLiteral("arrow.up.right.square");
    case Action::CopyText:
        return QStringLiteral("doc.on.doc");
    case Action::MarkdownLink:
        return QStringLiteral("text.badge.plus");
    case Action::Maps:
        return QStringLiteral("map");
    case Action::Compose:
        return verb.m_symbol;
    case Action::InstallSkill:
        return QStringLiteral("laptopcomputer.and.arrow.down");
    case Action::Read:
        return QStringLiteral("book");
    case Action::ToggleRead:
        return clip.readAt ? QStringLiteral("circle") : QStringLiteral("checkmark.circle");
    case Action::Keep:
        return QStringLiteral("tray.and.arrow.down");
    case Action::Pin:
        return clip.pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin");
    case Action::Share:
        return QStringLiteral("square.and.arrow.up");
    case Action::RevealInFinder:
        return QStringLiteral("folder");
    case Action::Delete:
        return QStringLiteral("trash");
    }
    Q_UNREACHABLE();
    return {};
}
