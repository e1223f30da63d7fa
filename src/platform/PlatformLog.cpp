/*
 * Defines the category that PlatformLog.h declares for the platform layer.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(platformLog, "com.marrowfield.clip.platform")
