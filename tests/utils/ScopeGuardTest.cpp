/*
 * Checks two scope guards. ScopeGuard runs its action when its scope ends, whether normally or by
 * exception, unless Dismiss was called first. OnFailure runs only when the scope is left by an
 * exception, and an exception thrown by its own action is dropped so the original one still
 * reaches the caller.
 */
#include "utils/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScopeGuard, RunsOnEveryExitUnlessDismissed)
{
    int runs = 0;
    {
        utils::ScopeGuard guard([&] { ++runs; });
    }
    EXPECT_THROW(
        {
            utils::ScopeGuard guard([&] { ++runs; });
            throw std::runtime_error("x");
        },
        std::runtime_error);
    {
        utils::ScopeGuard guard([&] { ++runs; });
        guard.Dismiss();
    }
    EXPECT_EQ(runs, 2);
}

TEST(OnFailure, RunsOnlyWhenLeftByAnExceptionWhichGoesOnUnchanged)
{
    int runs = 0;
    {
        utils::OnFailure undo([&] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
    try {
        utils::OnFailure undo([&] {
            ++runs;
            throw std::logic_error("clean-up failed too");
        });
        throw std::runtime_error("first");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(runs, 1);
}

} // namespace
