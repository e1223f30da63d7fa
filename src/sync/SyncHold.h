#pragma once

// Why the library stays on this device and off the server until the user signs in or out:
// the account was deleted but the library here could not be erased, or the server refused
// the session of a signed-in account (deleted or revoked elsewhere).
enum class SyncHold { None, AccountDeleted, SessionEnded };
