#pragma once

// Why the last pass could not read the session token although it is kept: the keyring that
// holds it is locked, or is there and does not answer (or answers with an error). None when
// the pass was not held up by the keyring.
enum class KeyringWait { None, Locked, Silent };
