/*
 * Maps each KeyringWait state to the sentence one screen shows for it: the sign-in form's advice,
 * the tray panel's line and the library's strip notice. Each function looks its text up with
 * QCoreApplication::translate under its own context (SignInForm, MenuPanel or OfflineStrip), so
 * the three sets of translations are kept apart.
 */
#include "library/KeyringWords.h"

#include <QCoreApplication>

namespace KeyringWords {

QString advice(KeyringWait wait)
{
    // Every enumerator is listed and there is no default case, so the compiler can flag one that
    // is left out. KeyringWait::None breaks out to an empty QString, here and in the two functions
    // below.
    switch (wait) {
    case KeyringWait::Locked:
        return QCoreApplication::translate("SignInForm",
                                           "Your keyring is locked. Unlock it, then try again.");
    case KeyringWait::Silent:
        return QCoreApplication::translate("SignInForm",
                                           "Your keyring isn't answering. Try again in a moment.");
    case KeyringWait::None:
        break;
    }
    return {};
}

QString panelLine(KeyringWait wait)
{
    switch (wait) {
    case KeyringWait::Locked:
        return QCoreApplication::translate("MenuPanel",
                                           "Keyring locked — sync waits until you unlock it");
    case KeyringWait::Silent:
        return QCoreApplication::translate(
            "MenuPanel", "Your keyring isn't answering — sync waits until it does");
    case KeyringWait::None:
        break;
    }
    return {};
}

QString libraryNotice(KeyringWait wait)
{
    switch (wait) {
    case KeyringWait::Locked:
        return QCoreApplication::translate(
            "OfflineStrip", "Your keyring is locked. Everything is safe on this device; sync "
                            "resumes once you unlock it.");
    case KeyringWait::Silent:
        return QCoreApplication::translate(
            "OfflineStrip", "Your keyring isn't answering. Everything is safe on this device; "
                            "sync resumes once it answers.");
    case KeyringWait::None:
        break;
    }
    return {};
}

} // namespace KeyringWords
