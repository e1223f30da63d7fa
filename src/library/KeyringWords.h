#pragma once

#include "sync/KeyringWait.h"

#include <QString>

// What the screens say while the session token is kept in a keyring that cannot give it now,
// all in the sign-in form's words: the form's advice, the tray panel's line and the library's
// notice. Empty for KeyringWait::None.
namespace KeyringWords {

QString advice(KeyringWait wait);
QString panelLine(KeyringWait wait);
QString libraryNotice(KeyringWait wait);

} // namespace KeyringWords
