/*
 * Supplies the settings texts as functions that translate under the SettingsWords context, so the
 * catalog entries are keyed by the English wording below. Placeholders are filled after
 * translation, so the translated sentence decides where the inserted text goes.
 */
#include "ui/settings/model/SettingsWords.h"

#include <QCoreApplication>

namespace {

// A free function, so every text in the namespace shares one context without needing a QObject.
QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsWords", text);
}

} // namespace

namespace SettingsWords {

QString pressAShortcut()
{
    return tr("Press a shortcut…");
}

QString useAModifier()
{
    return tr("Use ⌘, ⌃ or ⌥ with a key.");
}

QString usedByAnotherApp(const QString &shortcut)
{
    return tr("%1 is used by another app. Try another.").arg(shortcut);
}

QString space()
{
    return tr("Space");
}

QString device()
{
    // Translated at first use and then kept, so a later language change does not reach this text
    // or here.
    static const QString text = tr("This Mac");
    return text;
}

QString here()
{
    static const QString text = tr("this Mac");
    return text;
}

QString eraseButton()
{
    return tr("Erase History on %1…").arg(device());
}

QString eraseFooter(bool syncs)
{
    // Each variant is a whole sentence, so translators can word each one freely.
    return syncs ? tr("Removes every clip from %1. Your library stays in your account and on "
                      "your other devices, and new copies keep syncing.")
                       .arg(here())
                 : tr("Removes every clip from %1, pictures included. Export first if you want "
                      "a copy.")
                       .arg(here());
}

QString eraseTitle()
{
    return tr("Erase history on %1?").arg(here());
}

QString eraseMessage(bool syncs)
{
    return syncs ? tr("Your account and other devices keep their clips.")
                 : tr("This can't be undone.");
}

QString deletionFailed()
{
    // Shown for any failure other than the library one, when the account is still there.
    return tr("Could not delete the account. Nothing was removed — try again in a minute.");
}

QString libraryNotErased()
{
    return tr("Your account was deleted, but the library on this device could not be erased.");
}

QString sessionEnded()
{
    return tr("Your session ended: the account was deleted or signed out elsewhere. The "
              "library stays on this device until you sign in.");
}

QString noShelf()
{
    return tr("No shelf");
}

} // namespace SettingsWords
