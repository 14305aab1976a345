// Start-up pieces: the executable's directory as working directory, the
// clock base aligned to the next calendar second, the command-line string.
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include "core_fixture.h"
#include "platform/plat_process.h"
#include "platform/plat_time.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/core/timing.h"

namespace {

// Each case pairs a path with the result of rt_executable_directory. Only a slash separates
// components, so colons and backslashes stay inside the directory name. A path whose only slash is
// the leading one gives the root "/", and a path with no slash comes back whole.
TEST(ExecutableDirectory, CutsAtTheLastSlash) {
    struct Case {
        const char* path;
        const char* directory;
    };
    const Case cases[] = {
        {"/usr/local/bin/tolmerand", "/usr/local/bin"},
        {"/tolmerand", "/"},
        {"/opt/a:b/tolmerand", "/opt/a:b"},
        {"/opt/games/x:y", "/opt/games"},  // a colon is an ordinary character here
        {"/opt/back\\slash/t", "/opt/back\\slash"},
        {"tolmerand", "tolmerand"},  // no directory part: chdir fails, nothing changes
    };
    for (const Case& c : cases) EXPECT_EQ(rt_executable_directory(c.path), c.directory) << c.path;
}

// Returns the process's current working directory, or an empty string if getcwd fails, so a
// failure shows up as a mismatch in the comparison rather than as a crash.
std::string current_directory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

TEST(WorkingDirectory, BecomesTheExecutablesFolder) {
    char exe[PATH_MAX];
    ASSERT_GT(plat_executable_path(exe, sizeof exe), 0u);
    std::string folder = rt_executable_directory(exe);
    // Moving to the root first proves that rt_set_working_directory really changes the directory,
    // instead of passing because the test already ran in the executable's folder.
    ASSERT_EQ(chdir("/"), 0);
    rt_set_working_directory();
    EXPECT_EQ(current_directory(), folder);
    // TOL_BINARY_DIR and "/tests" are adjacent string literals, joined at compile time into one
    // path.
    EXPECT_EQ(folder, TOL_BINARY_DIR "/tests") << "the test executable lives in the build's tests folder";
}

TEST(WorkingDirectory, AFailedChangeLeavesItAsItWas) {
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_FALSE(plat_change_directory("tolmerand-no-such-directory"));
    // The root set just before is still the working directory, since plat_change_directory
    // reported failure.
    EXPECT_EQ(current_directory(), "/");
}

class ClockBaseTest : public CoreTest {};

TEST_F(ClockBaseTest, AlignsToTheStartOfTheNextSecond) {
    struct Case {
        int h, m, s, ms;
        int64_t waited_ms;
        int64_t time_of_day_ms;
    };
    // Each case puts the monotonic clock at 5,000,000 ms and the wall clock at h:m:s.ms. The wait
    // is 1000 - ms, or a full 1000 at .000. For example, 12:34:56.300 waits 700 ms, so clock_ms is
    // 5,000,700 and time_of_day_ms is 12:34:57, which is 45,297,000 ms. After 23:59:59 the next
    // second wraps to 0.
    const Case cases[] = {
        {12, 34, 56, 300, 700, (12 * 3600 + 34 * 60 + 57) * 1000LL},
        {12, 34, 56, 999, 1, (12 * 3600 + 34 * 60 + 57) * 1000LL},
        {12, 34, 56, 0, 1000, (12 * 3600 + 34 * 60 + 57) * 1000LL},  // at a whole second: waits a whole one
        {23, 59, 59, 500, 500, 0},                                    // the next second is midnight
        {0, 0, 0, 10, 990, 1000},
    };
    for (const Case& c : cases) {
        fake_clock_install(5000000);
        fake_clock_set_time_of_day(c.h, c.m, c.s, c.ms);
        rt_fix_clock_base();
        EXPECT_EQ(rt_clock_base.clock_ms, 5000000 + c.waited_ms) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
        EXPECT_EQ(rt_clock_base.time_of_day_ms, c.time_of_day_ms) << c.h << ":" << c.m << ":" << c.s;
        // The cast matches the 32-bit unsigned result of rt_time_of_day_ms to the 64-bit case
        // value.
        EXPECT_EQ(rt_time_of_day_ms(), static_cast<uint32_t>(c.time_of_day_ms));
    }
}

TEST_F(ClockBaseTest, TwoStartsWithinOneSecondBothWaitForTheNext) {
    fake_clock_set_time_of_day(8, 0, 0, 100);
    rt_fix_clock_base();
    EXPECT_EQ(rt_clock_base.time_of_day_ms, 8 * 3600000 + 1000);
    int64_t first = rt_clock_base.clock_ms;
    fake_clock_set_time_of_day(8, 0, 0, 600);  // a second start half a second later, in another process
    rt_fix_clock_base();
    EXPECT_EQ(rt_clock_base.time_of_day_ms, 8 * 3600000 + 1000);
    // Setting the time of day leaves the monotonic clock where the first wait ended. The second
    // start, at .600, waits 400 ms to reach the same 8:00:01, so its base is 400 ms later.
    EXPECT_EQ(rt_clock_base.clock_ms - first, 400);
}

TEST_F(ClockBaseTest, AnInvalidCalendarGivesTimeOfDayZeroWithoutWaiting) {
    fake_clock_set_time_of_day(12, 0, 0, 300);
    fake_clock_set_calendar_invalid(true);
    int64_t start = fake_clock_now();
    rt_fix_clock_base();
    EXPECT_EQ(rt_clock_base.time_of_day_ms, 0);
    // With no valid calendar there is no second to align to, so the 700 ms left in the second are
    // not waited out.
    EXPECT_LE(rt_clock_base.clock_ms - start, 1) << "one reading of the calendar, no wait";
}

TEST_F(ClockBaseTest, ALocalTimeThatCannotBeFoundGivesZero) {
    fake_clock_set_time_of_day(12, 0, 0, 300);
    fake_clock_set_local_time_fails(true);
    int64_t start = fake_clock_now();
    rt_fix_clock_base();
    EXPECT_EQ(rt_clock_base.time_of_day_ms, 0);
    // Only the local-time conversion fails here, so the calendar second is still known. The 700 ms
    // wait still happens, and only the time of day falls back to zero.
    EXPECT_EQ(rt_clock_base.clock_ms - start, 700) << "still aligned to the second";
}

// Known instants in fixed time zones: 1,641,636,000 is 10:00:00 UTC on
// 8 January 2022. (ctest runs each test in a process of its own, so TZ
// changes nothing else.)
TEST(RealClock, LocalTimeOfDayFollowsTheTimeZone) {
    struct Case {
        const char* tz;
        int64_t calendar;
        int hours, minutes, seconds;
    };
    const Case cases[] = {
        {"UTC0", 1641636000, 10, 0, 0},
        {"UTC0", 1641636000 + 13 * 3600 + 59 * 60 + 59, 23, 59, 59},
        {"EST5", 1641636000, 5, 0, 0},
        {"<+0130>-1:30", 1641636000 + 45, 11, 30, 45},
        {"<-12>12", 1641636000, 22, 0, 0},  // the day before
    };
    for (const Case& c : cases) {
        // tzset makes the C library reread TZ before each conversion. In POSIX TZ strings an
        // offset is positive west of UTC. So EST5 is five hours behind, "<+0130>-1:30" is one and
        // a half hours ahead, and "<-12>12" is twelve hours behind, which lands on the previous
        // day.
        setenv("TZ", c.tz, 1);
        tzset();
        int h = -1, m = -1, s = -1;
        ASSERT_TRUE(plat_local_time_of_day(c.calendar, &h, &m, &s)) << c.tz;
        EXPECT_EQ(h, c.hours) << c.tz << " " << c.calendar;
        EXPECT_EQ(m, c.minutes) << c.tz << " " << c.calendar;
        EXPECT_EQ(s, c.seconds) << c.tz << " " << c.calendar;
    }
    int h = -1, m = -1, s = -1;
    // A calendar value of -1 is reported as a failure, not converted.
    EXPECT_FALSE(plat_local_time_of_day(-1, &h, &m, &s));
}

TEST(RealClock, MillisecondClockIsMonotonicAndSleepsLastAtLeastTheirTime) {
    int64_t a = plat_clock_ms();
    plat_sleep_ms(20);
    int64_t b = plat_clock_ms();
    EXPECT_GE(b - a, 20) << "a sleep never ends early";
    // Zero and negative lengths must return. The check after them only requires that the clock has
    // not gone backwards.
    plat_sleep_ms(0);
    plat_sleep_ms(-5);  // a negative sleep only yields
    EXPECT_GE(plat_clock_ms(), b);
}

TEST(CommandLine, ArgumentsAfterTheProgramNameJoinedBySpaces) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // The separator is added even around empty arguments, so the "" between "b c" and "d" yields
    // two spaces. An argument with a space is copied unquoted. An argc of 0 gives an empty line,
    // as does the program name alone.
    const Case cases[] = {
        {{"tolmerand"}, ""},
        {{"tolmerand", "one"}, "one"},
        {{"tolmerand", "a", "b c", "", "d"}, "a b c  d"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // The c_str pointers stay valid while c.args lives. The const_cast only fits them into the
        // char* array that argv needs.
        for (const std::string& s : c.args) argv.push_back(const_cast<char*>(s.c_str()));
        // The terminating null pointer mirrors the argv that main receives.
        argv.push_back(nullptr);
        rt_build_command_line(static_cast<int>(c.args.size()), argv.data());
        EXPECT_STREQ(rt_command_line(), c.expected);
    }
}

}  // namespace
