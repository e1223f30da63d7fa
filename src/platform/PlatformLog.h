#pragma once

#include <QLoggingCategory>

// The platform layer's log channel, "com.marrowfield.clip.platform".
Q_DECLARE_LOGGING_CATEGORY(platformLog)
