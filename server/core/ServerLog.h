#pragma once

#include <QLoggingCategory>

// The server's log channel. Tokens, codes and e-mail addresses never reach it.
Q_DECLARE_LOGGING_CATEGORY(serverLog)
