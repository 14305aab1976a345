// Raising errors, the message and critical-code tables, the error dialog's
// caption and text, and the answers Yes and No.
#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include "tests/support/test_front_end.h"
#include "core_fixture.h"
#include "runtime/core/errors.h"
#include "runtime/lifecycle/threads.h"
#include "platform/plat_keys.h"

namespace {

// One expected row of the message table: the code given to rt_error_message and the text it must
// return.
struct MessageRow {
    ErrorCode code;
    const char* text;  // null: no row, reported as "Unprintable error"
};

// Checks rt_error_message code by code, covering neighbours of defined codes, codes the dialog
// never prints, and 0 and -1. Each of these must return null.
TEST(ErrorTable, MessagesByCode) {
    const MessageRow rows[] = {
        {1, "NEXT without FOR"},
        {3, "RETURN without GOSUB"},
        {5, "Illegal function call"},
        {6, "Overflow"},
        {9, "Subscript out of range"},
        {10, "Duplicate definition"},
        {11, nullptr},  // critical, never shown by the dialog
        {12, "Illegal in direct mode"},
        {14, "Out of string space"},
        {15, nullptr},
        {16, "String formula too complex"},
        {20, "RESUME without error"},
        {21, nullptr},
        {24, "Device timeout"},
        {27, "Out of paper"},
        {29, "WHILE without WEND"},
        {30, "WEND without WHILE"},
        {33, "Duplicate label"},
        {35, "Subprogram not defined"},
        {37, "Argument-count mismatch"},
        {38, "Array not defined"},
        {40, "Variable required"},
        {50, "FIELD overflow"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {59, "Bad record length"},
        {60, nullptr},
        {61, "Disk full"},
        {64, "Bad file name"},
        {65, nullptr},
        {67, "Too many files"},
        {69, "Communication-buffer overflow"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {77, nullptr},
        {258, "Invalid handle"},
        {262, "Function unavailable in TARNO"},
        {300, "Memory region out of range"},
        {304, "Source and destination memory regions out of range"},
        {307, "Memory already freed"},
        {312, "Source and destination memory not initialized"},
        {313, "Source and destination memory have been freed"},
        {314, nullptr},
        {0, nullptr},
        {-1, nullptr},
    };
    // Rows are checked one at a time, and streaming the code into the failure message names the
    // row that failed.
    for (const MessageRow& row : rows) {
        const char* text = rt_error_message(row.code);
        if (row.text == nullptr) {
            EXPECT_EQ(text, nullptr) << "code " << row.code;
        } else {
            // ASSERT stops this row before EXPECT_STREQ could compare the expected text against a
            // null pointer.
            ASSERT_NE(text, nullptr) << "code " << row.code;
            EXPECT_STREQ(text, row.text) << "code " << row.code;
        }
    }
}

// One expected row for rt_error_critical: whether the code is critical, and the text and caption
// it must fill in when it is.
struct CriticalRow {
    ErrorCode code;
    const char* text;     // null: not critical
    const char* caption;
};

// The out-of-memory rows put a number into the caption: 257 gives #1, 502 gives #2 and 518 gives
// #18. 501 and 519, just outside the 502 to 518 rows, are not critical. 300 is listed as not
// critical here even though the dialog later reports it as critical.
TEST(ErrorTable, CriticalCodesWithTextAndCaption) {
    const CriticalRow rows[] = {
        {11, "Division by zero", "Critical Error"},
        {256, "Out of stack space", "Critical Error"},
        {257, "Out of memory", "Critical Error #1"},
        {259, "Cannot find dynamic library file", "Critical Error"},
        {260, "Sub/Function does not exist in dynamic library", "Critical Error"},
        {261, "Sub/Function does not exist in dynamic library", "Critical Error"},
        {263, "Paths/Filename illegal in TARNO", "Critical Error"},
        {270, "_GL command called outside of SUB _GL's scope", "Critical Error"},
        {271, "END/SYSTEM called within SUB _GL's scope", "Critical Error"},
        {502, "Out of memory", "Critical Error #2"},
        {504, "Out of memory", "Critical Error #4"},
        {510, "Out of memory", "Critical Error #10"},
        {518, "Out of memory", "Critical Error #18"},
        {258, nullptr, nullptr},
        {262, nullptr, nullptr},
        {300, nullptr, nullptr},  // critical only when the dialog reports it
        {501, nullptr, nullptr},
        {519, nullptr, nullptr},
        {5, nullptr, nullptr},
    };
    for (const CriticalRow& row : rows) {
        const char* text = nullptr;
        // The caption buffer starts non-empty, so a critical call that never writes it fails the
        // comparison. 32 bytes hold the longest caption tested, "Critical Error #18".
        char caption[32] = "untouched";
        bool critical = rt_error_critical(row.code, &text, caption);
        EXPECT_EQ(critical, row.text != nullptr) << "code " << row.code;
        // Text and caption are compared only for critical rows; for other codes the test ignores
        // what the call left in them.
        if (critical && row.text) {
            EXPECT_STREQ(text, row.text) << "code " << row.code;
            EXPECT_STREQ(caption, row.caption) << "code " << row.code;
        }
    }
}

// The fixture gives each raising test CoreTest's reset control record, fake clock and harness
// hooks.
class RaiseError : public CoreTest {};

// Only the first code is kept until the check. Raising 9 stores 9 and sets check_requested to 1,
// and a later 13 leaves 9 in place.
TEST_F(RaiseError, FirstErrorWinsAndRequestsTheCheck) {
    rt_error(9);
    EXPECT_EQ(rt_control.error_pending, 9);
    EXPECT_EQ(rt_control.check_requested, 1);
    rt_error(13);
    EXPECT_EQ(rt_control.error_pending, 9) << "a second error before the check is lost";
}

// Every tested code below one, down to -70000, is stored as 5.
TEST_F(RaiseError, CodesBelowOneBecomeIllegalFunctionCall) {
    for (ErrorCode code : {0, -1, -70000}) {
        // The record is reset for each code; otherwise the 5 from the previous pass would win as
        // the first error and hide a failure.
        reset_runtime_control();
        rt_error(code);
        EXPECT_EQ(rt_control.error_pending, 5) << "code " << code;
        EXPECT_EQ(rt_control.check_requested, 1) << "code " << code;
    }
}

// Code 1000 has no message text, yet it is held as pending, and raising it alone opens no message
// box.
TEST_F(RaiseError, OrdinaryCodesWithoutAMessageAreStillHeld) {
    rt_error(1000);
    EXPECT_EQ(rt_control.error_pending, 1000);
    EXPECT_TRUE(harness_msgbox_calls().empty());
}

class ErrorDialog : public CoreTest {};

// Each case raises an error and then runs the statement check, which shows one Yes/No box. Code 0
// is captioned #5, and code 15, which has no text, shows "Unprintable error".
TEST_F(ErrorDialog, CaptionAndTextOfAnOrdinaryError) {
    struct Case {
        ErrorCode code;
        uint32_t line;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {9, 54, "Unhandled Error #9", "Line:54\nSubscript out of range\nContinue?"},
        {0, 7, "Unhandled Error #5", "Line:7\nIllegal function call\nContinue?"},
        {258, 4294967295u, "Unhandled Error #258", "Line:4294967295\nInvalid handle\nContinue?"},
        {15, 0, "Unhandled Error #15", "Line:0\nUnprintable error\nContinue?"},
    };
    // Boxes accumulate across cases, so n is the number of boxes expected so far.
    size_t n = 0;
    for (const Case& c : cases) {
        harness_expect_msgbox();  // answered Yes
        rt_error(c.code);
        rt_check_statement(c.line);
        ++n;
        auto calls = harness_msgbox_calls();
        ASSERT_EQ(calls.size(), n);
        EXPECT_EQ(calls.back().caption, c.caption);
        EXPECT_EQ(calls.back().text, c.text);
        EXPECT_EQ(calls.back().buttons, PLAT_MB_YES_NO);
        // Even after Yes, the line of the error stays recorded in error_line.
        EXPECT_EQ(rt_control.error_line, c.line);
        EXPECT_EQ(rt_control.error_pending, 0) << "Yes clears the error";
        EXPECT_EQ(rt_control.check_requested, 0);
    }
}

// A box that cannot be shown counts as Yes: the error is cleared and no exit is requested.
TEST_F(ErrorDialog, ABoxThatCannotBeShownCountsAsYes) {
    harness_queue_msgbox_answer(PLAT_MB_FAILED);
    rt_error(6);
    rt_check_statement(12);
    EXPECT_EQ(rt_control.error_pending, 0);
    EXPECT_EQ(rt_control.exit_requested, 0);
}

// The raising runs on a detached thread because after No the thread parks and never returns. The
// test waits for bit 0 of parked, then checks the exit request and the error still pending.
TEST_F(ErrorDialog, NoAsksForTheExitAndParksTheProgramThread) {
    harness_queue_msgbox_answer(PLAT_MB_RESULT_NO);
    std::atomic<bool> returned{false};
    harness_run_detached([&returned] {
        rt_error(9);
        rt_check_statement(54);
        returned = true;
    }, "program");
    // harness_wait_until gives up after its own limit; ASSERT then ends the test rather than
    // reading a state that was never reached.
    ASSERT_TRUE(harness_wait_until([] { return (rt_control.parked & 1) != 0; }));
    EXPECT_EQ(rt_control.exit_requested, 1);
    EXPECT_EQ(rt_control.error_pending, 9) << "the error is left pending when the program ends";
    EXPECT_FALSE(returned);
}

// When check_requested is set but no error is pending, the check only clears the request and opens
// no box.
TEST_F(ErrorDialog, NoErrorMeansNoDialog) {
    rt_control.check_requested = 1;
    rt_check_statement(3);
    EXPECT_EQ(rt_control.check_requested, 0);
    EXPECT_TRUE(harness_msgbox_calls().empty());
}

// Error 300 to 313 reported by the dialog: an OK box without "Continue?",
// then the end of the process with status 0.
TEST_F(ErrorDialog, MemoryRegionErrorsAreCriticalWhenReported) {
    // The check ends the process, so it runs detached and harness_wait_exit returns the exit
    // status.
    harness_expect_msgbox();
    harness_run_detached([] {
        rt_error(300);
        rt_check_statement(21);
    }, "program");
    ASSERT_EQ(harness_wait_exit(), 0);
    auto calls = harness_msgbox_calls();
    ASSERT_EQ(calls.size(), 1u);
    // Unlike codes 11 or 256, this caption carries the code, #300, and the text has no
    // "Continue?".
    EXPECT_EQ(calls[0].caption, "Critical Error #300");
    EXPECT_EQ(calls[0].text, "Line:21\nMemory region out of range");
    EXPECT_EQ(calls[0].buttons, PLAT_MB_OK);
}

// Critical codes end the process at once with status 0 from the raising
// thread; the caption and text also reach standard error.
struct CriticalExit {
    // One death-test case: the code to raise, and a pattern that standard error must match.
    ErrorCode code;
    const char* stderr_pattern;
};

// Lets gtest print a parameter as its code in failure messages.
void PrintTo(const CriticalExit& c, std::ostream* os) { *os << "code " << c.code; }

class CriticalErrorDeath : public ::testing::TestWithParam<CriticalExit> {};

TEST_P(CriticalErrorDeath, EndsTheProcessWithStatusZero) {
    // The threadsafe style re-executes the test binary for the death test instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CriticalExit& c = GetParam();
    // The stub box answers OK at once. The fputs runs only if rt_error returns; the statement then
    // ends without dying, and the test fails with that line on standard error.
    EXPECT_EXIT(
        {
            test_set_message_box([](const char*, const char*, PlatMsgBoxButtons) { return PLAT_MB_RESULT_OK; });
            rt_error(c.code);
            std::fputs("rt_error returned\n", stderr);
        },
        ::testing::ExitedWithCode(0), c.stderr_pattern);
}

INSTANTIATE_TEST_SUITE_P(Codes, CriticalErrorDeath,
                         ::testing::Values(CriticalExit{11, "Critical Error\n  Division by zero"},
                                           CriticalExit{256, "Critical Error\n  Out of stack space"},
                                           CriticalExit{257, "Critical Error #1\n  Out of memory"},
                                           CriticalExit{263, "Critical Error\n  Paths/Filename illegal in TARNO"},
                                           CriticalExit{502, "Critical Error #2\n  Out of memory"},
                                           CriticalExit{518, "Critical Error #18\n  Out of memory"}),
                         [](const ::testing::TestParamInfo<CriticalExit>& info) {
                             // Builds test names from the codes, e.g. Code257, so each case can be
                             // picked out by name.
                             return "Code" + std::to_string(info.param.code);
                         });

// rt_fatal ends the process with status 0 even when its box fails, and the caption still reaches
// standard error.
TEST(CriticalErrorExit, ABoxThatCannotBeShownStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test_set_message_box([](const char*, const char*, PlatMsgBoxButtons) { return PLAT_MB_FAILED; });
            rt_fatal("Out of memory", "Critical Error #4");
        },
        ::testing::ExitedWithCode(0), "Critical Error #4");
}

class FloatingPointFault : public CoreTest {};

// The program thread's SIGFPE handler raises error 11, which is critical.
TEST_F(FloatingPointFault, RaisesDivisionByZeroAndEndsWithStatusZero) {
    // rt_program_entry raises SIGFPE inside rt_program_thread_main, whose handler turns the fault
    // into the critical error 11.
    harness_expect_msgbox();
    rt_program_entry = [] { std::raise(SIGFPE); };
    harness_run_detached(rt_program_thread_main, "program");
    ASSERT_EQ(harness_wait_exit(), 0);
    auto calls = harness_msgbox_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "Critical Error");
    EXPECT_EQ(calls[0].text, "Division by zero");
}

// A fault on another of the runtime's threads is reported the same way, and
// only after that thread has left the signal handler: inside the handler
// SIGFPE would still be blocked.
std::atomic<int> fault_box_calls{0};
// Starts at -1, so a box that is never shown cannot pass for the 0 that sigismember returns when
// SIGFPE is not blocked.
std::atomic<int> fault_box_in_handler{-1};

// The key-state hook raises SIGFPE on the frame thread, and the message-box hook records whether
// SIGFPE is blocked while the box is shown.
TEST_F(FloatingPointFault, OnTheFrameThreadIsReportedAfterLeavingTheSignalHandler) {
    rt_control.auto_display.store(0);
    // The frame thread reads the lock keys every other pass: the fault comes from there.
    test_set_key_state([](PlatKeyParts) -> PlatKeyState {
        std::raise(SIGFPE);
        return PlatKeyState{};
    });
    test_set_message_box([](const char* text, const char*, PlatMsgBoxButtons) {
        sigset_t blocked;
        // With a null new set, pthread_sigmask only reads this thread's current mask into blocked.
        pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
        fault_box_in_handler.store(sigismember(&blocked, SIGFPE));
        // Only boxes with the division text are counted, so 1 means exactly one report of the
        // fault.
        if (std::strcmp(text, "Division by zero") == 0) fault_box_calls.fetch_add(1);
        return PLAT_MB_RESULT_OK;
    });
    harness_run_detached(rt_frame_thread_main, "frame");
    ASSERT_EQ(harness_wait_exit(), 0);
    // Exactly one box is expected, and the mask at that moment must not include SIGFPE.
    EXPECT_EQ(fault_box_calls.load(), 1);
    EXPECT_EQ(fault_box_in_handler.load(), 0) << "the error was raised inside the signal handler";
}

}  // namespace
