/*
 * Tests the account-deletion model: who counts as signed in, the busy flag while the deletion call
 * runs, and the message each failure leaves. The model takes a factory that returns a Task. Each
 * test feeds it a QFuture that the test completes by hand, then spins the event loop so the
 * coroutine can finish.
 */
#include "ui/settings/model/AccountDeletion.h"

#include "api/SyncError.h"
#include "common/QtPrinters.h"
#include "library/LibraryNotErased.h"
#include "store/DatabaseError.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adapts a QFuture into the Task the model expects. The task completes, or rethrows, when the
// future does.
Task<void> waitFor(QFuture<void> future)
{
    co_await future;
}

// Runs several event-loop passes so the coroutine's continuation and the model's follow-up work
// both run.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(AccountLayoutTest, OnlyANamedAccountCountsAsSignedIn)
{
    // Only a non-anonymous account counts as signed in, whether or not it has an e-mail address.
    EXPECT_FALSE(AccountDeletion::signedIn(std::nullopt));
    EXPECT_FALSE(AccountDeletion::signedIn(AccountInfo{.email = u"a@b.c"_s, .anonymous = true}));
    EXPECT_TRUE(AccountDeletion::signedIn(AccountInfo{.email = std::nullopt, .anonymous = false}));
    EXPECT_TRUE(AccountDeletion::signedIn(AccountInfo{.email = u"a@b.c"_s, .anonymous = false}));
}

TEST(AccountDeletionTest, BusyWhileTheModelWorksThenIdleWithoutMessage)
{
    QPromise<void> server;
    int calls = 0;
    AccountDeletion deletion([&] {
        ++calls;
        return waitFor(server.future());
    });
    server.start();
    deletion.start();
    EXPECT_TRUE(deletion.isBusy());
    // A second start while busy is ignored, so the factory still ran only once.
    deletion.start();
    EXPECT_EQ(calls, 1);
    server.finish();
    settle();
    EXPECT_FALSE(deletion.isBusy());
    EXPECT_TRUE(deletion.error().isEmpty());
}

TEST(AccountDeletionTest, EachFailureHasItsMessageAndTheNextAttemptClearsIt)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString message;
    } cases[] = {
        {"server refused", std::make_exception_ptr(SyncError::http(500, {})),
         u"Could not delete the account. Nothing was removed — try again in a minute."_s},
        {"no engine", std::make_exception_ptr(SyncError::noToken()),
         u"Could not delete the account. Nothing was removed — try again in a minute."_s},
        {"library kept", std::make_exception_ptr(LibraryNotErased()),
         u"Your account was deleted, but the library on this device could not be erased."_s},
    };
    for (const auto &c : cases) {
        QFuture<void> answer;
        // answer is captured by reference, so each start uses whichever future was assigned just
        // before it.
        AccountDeletion deletion([&] { return waitFor(answer); });
        QPromise<void> failed;
        failed.start();
        // Both sync failures share the "nothing was removed" message. A library that could not be
        // erased gets its own message.
        failed.setException(c.error);
        failed.finish();
        answer = failed.future();
        deletion.start();
        settle();
        EXPECT_FALSE(deletion.isBusy()) << c.name;
        EXPECT_EQ(deletion.error(), c.message) << c.name;

        QPromise<void> pending;
        pending.start();
        answer = pending.future();
        // Starting again clears the previous error at once, and a successful finish leaves it
        // clear.
        deletion.start();
        EXPECT_TRUE(deletion.isBusy()) << c.name;
        EXPECT_TRUE(deletion.error().isEmpty()) << c.name;
        pending.finish();
        settle();
        EXPECT_TRUE(deletion.error().isEmpty()) << c.name;
    }
}

} // namespace
