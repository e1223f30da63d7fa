#pragma once

#include <QString>

// The settings texts that rules choose, translated: the keys keep the original wording and
// the Linux catalog names this computer, Ctrl, Alt and Super where they differ.
namespace SettingsWords {

// The shortcut recorder.
QString pressAShortcut();
QString useAModifier();
QString usedByAnotherApp(const QString &shortcut);
QString space();

// This computer: starting a button's phrase, and inside a sentence.
QString device();
QString here();

// The erase section and its confirmation, by whether the library syncs.
QString eraseButton();
QString eraseFooter(bool syncs);
QString eraseTitle();
QString eraseMessage(bool syncs);

// The account tab's deletion failures.
QString deletionFailed();
QString libraryNotErased();
// The server ended the session of the signed-in account (deleted or revoked elsewhere).
QString sessionEnded();

// The export's heading for clips on no shelf.
QString noShelf();

} // namespace SettingsWords
