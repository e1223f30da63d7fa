/*
 * Defines the server's logging category that its header declares.
 */
#include "server/core/ServerLog.h"

Q_LOGGING_CATEGORY(serverLog, "com.marrowfield.clip.server")
