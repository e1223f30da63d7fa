#pragma once

#include <functional>

// Runs the body as the unprivileged user "nobody" when this process is root (as in CI),
// since root reads, writes and deletes past the very permissions such a case is about. The
// body then runs in a forked child with a TestHome of its own, and its failures fail the
// calling test. Otherwise the body runs right here.
void runUnprivileged(const std::function<void()> &body);
