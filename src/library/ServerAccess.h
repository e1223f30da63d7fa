#pragma once

#include "api/APIClient.h"

#include <functional>
#include <optional>

// A fresh client for the configured server, or nothing without one; never cached.
using ServerAccess = std::function<std::optional<APIClient>()>;
