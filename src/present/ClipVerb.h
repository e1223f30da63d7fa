#pragma once

#include "clips/Clip.h"
#include "clips/SkillRepoRef.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

class AddressDetector;

// An action that can be taken on one clip, with the lists of actions each clip offers
// and their labels and symbol names. Nothing here performs an action: the hosts do.
class ClipVerb
{
    Q_DECLARE_TR_FUNCTIONS(ClipVerb)

public:
    // In the order in which their numbers feed the hash.
    enum class Action {
        Primary,        // paste the clip into the front application, or copy it
        Open,           // open the link with its default handler
        CopyText,       // put a text made from the clip on the clipboard
        MarkdownLink,   // put a Markdown link to the clip's link on the clipboard
        Maps,           // open an address found in the clip in a map
        Compose,        // hand a "mailto:", "tel:" or "sms:" address to the desktop
        InstallSkill,   // install the skills repository the clip points to
        Read,           // open the clip's page in the reader
        ToggleRead,     // mark the clip read, or unread
        Keep,           // keep a clip an agent saved, so that it does not expire
        Pin,            // pin or unpin the clip
        Share,          // share the clip
        RevealInFinder, // show the clip's files in the file manager
        Delete          // delete the clip
    };

    // A verb without a payload: primary, read, toggleRead, keep, pin, share,
    // revealInFinder, delete.
    explicit ClipVerb(Action action);
    // host: the link's host as written (ClipDisplay::host), which the label follows.
    static ClipVerb open(QUrl url, QString host);
    // label is the label as shown.
    static ClipVerb copyText(QString label, QString text);
    static ClipVerb markdownLink(QString text);
    static ClipVerb maps(QUrl url);
    static ClipVerb compose(QString label, QString symbol, QUrl url);
    static ClipVerb installSkill(SkillRepoRef repository);

    Action action() const { return m_action; }
    // Of open, maps and compose.
    const QUrl &url() const { return m_url; }
    // Of copyText and compose.
    const QString &givenLabel() const { return m_label; }
    // Of copyText and markdownLink: the text that goes on the clipboard.
    const QString &text() const { return m_text; }
    // Of compose.
    const QString &givenSymbol() const { return m_symbol; }
    // Of installSkill.
    const SkillRepoRef &repository() const { return m_repository; }

    // Tells apart the verbs of one list: "primary", "open-<link>", "copy-<label>", "md",
    // "maps", "compose-<label>", "install", "read", "toggleRead", "keep", "pin", "share",
    // "finder", "delete".
    QString id() const;

    // The verbs a clip offers besides its primary action, in display order; every list
    // ends with pin, share and delete, and a secret clip offers delete alone. onMac admits
    // the desktop's own verbs (install a skills repository, show files in the file
    // manager): true on the desktop. Without an address detector no map verb is offered.
    static QList<ClipVerb> secondary(const Clip &clip, bool onMac,
                                     const AddressDetector *addressDetector = nullptr);
    // The label of the primary action: copyOnly in hosts that only put the clip on the
    // clipboard, false where the host pastes it into the front application.
    static QString primaryLabel(const Clip &clip, bool copyOnly);
    static QString label(const ClipVerb &verb, const Clip &clip, bool copyOnly);
    // The name of the verb's symbol in the icon table.
    static QString symbol(const ClipVerb &verb, const Clip &clip);

    friend bool operator==(const ClipVerb &, const ClipVerb &) = default;

private:
    Action m_action = Action::Primary;
    QUrl m_url;
    QString m_host;
    QString m_label;
    QString m_text;
    QString m_symbol;
    SkillRepoRef m_repository;
};

// The action's number, then the payload of that action in order.
size_t qHash(const ClipVerb &verb, size_t seed = 0);
