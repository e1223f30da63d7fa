/*
 * Defines the six log channels Log.h declares, each named by the common prefix plus its area, so
 * logging rules can switch one area on or off.
 */
#include "base/Log.h"

namespace Log {
Q_LOGGING_CATEGORY(store, "com.marrowfield.clip.store")
Q_LOGGING_CATEGORY(ui, "com.marrowfield.clip.ui")
Q_LOGGING_CATEGORY(sync, "com.marrowfield.clip.sync")
Q_LOGGING_CATEGORY(selftest, "com.marrowfield.clip.selftest")
Q_LOGGING_CATEGORY(classify, "com.marrowfield.clip.classify")
Q_LOGGING_CATEGORY(skills, "com.marrowfield.clip.skills")
} // namespace Log
