/*
 * As root, forks and drops to nobody's ids, runs the body in the child with its own TestHome, and
 * turns the child's failures into its exit status for the parent to check.
 */
#include "Unprivileged.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used as both user and group when the user database has no "nobody" entry.
constexpr uid_t fallbackNobody = 65534;

int runChild(uid_t user, gid_t group, const std::function<void()> &body)
{
    // Groups must be dropped before the user: once setuid gives up root, setgroups and setgid are
    // no longer allowed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) {
        std::perror("dropping to nobody");
        return 2;
    }
    {
        const TestHome home;
        try {
            body();
        } catch (const std::exception &error) {
            ADD_FAILURE() << "unprivileged body threw: " << error.what();
        }
    }
    // Exit status 1 on any failure recorded in the child makes the parent's check fail.
    return testing::Test::HasFailure() ? 1 : 0;
}

} // namespace

void runUnprivileged(const std::function<void()> &body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    const struct passwd *nobody = ::getpwnam("nobody");
    const uid_t user = nobody != nullptr ? nobody->pw_uid : fallbackNobody;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : fallbackNobody;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        const int status = runChild(user, group, body);
        // _exit leaves out the exit handlers inherited from the parent, so output is flushed by
        // hand just before.
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the case failed as nobody (status " << status << ")";
}
