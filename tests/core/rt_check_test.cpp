// RT_CHECK: in checked builds a broken invariant ends the process with the
// file, line and message on standard error; elsewhere the condition is not
// even evaluated.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include "runtime/core/rt_check.h"

namespace {

int evaluations = 0;

bool counted(bool holds) {
    ++evaluations;
    return holds;
}

TEST(RtCheck, ConditionIsEvaluatedOnlyInCheckedBuilds) {
    evaluations = 0;
    RT_CHECK(counted(true), "a check that holds");
    EXPECT_EQ(evaluations, RT_CHECKED ? 1 : 0);
    // Compiled out, not even a failing condition is evaluated.
    if (!RT_CHECKED) {
        RT_CHECK(counted(false), "a check that fails");
        EXPECT_EQ(evaluations, 0);
    }
}

// A check that fails, on the line after fail_line.
constexpr int fail_line = __LINE__ + 1;
void fail_a_check() { RT_CHECK(counted(false), "the rule under test"); }

TEST(RtCheck, FailedCheckWritesWhereAndWhatAndAborts) {
    if (!RT_CHECKED) GTEST_SKIP() << "the runtime's checks are compiled out of this build (no TOL_CHECKED)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fail_a_check(), ::testing::KilledBySignal(SIGABRT),
                "rt_check_test\\.cpp:" + std::to_string(fail_line) + ": runtime invariant broken: the rule under test");
}

}  // namespace
