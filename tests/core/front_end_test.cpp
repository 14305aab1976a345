// The front-end record: a record that lacks any service is refused by
// rt_main before anything starts, the window and the terminal give every
// one, and a front end that cannot run says why through `open`, which
// rt_main prints before anything starts.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "runtime/core/front_end.h"
#include "runtime/lifecycle/runtime.h"
#include "runtime/terminal/term_front_end.h"
#include "runtime/window/window.h"
#include "tests/support/test_front_end.h"

namespace {

bool opened = false;
const char* open_records() {
    opened = true;
    return "tolmerand: this front end cannot run here\n";
}

TEST(FrontEnd, ARecordLackingAnyServiceIsIncomplete) {
    EXPECT_TRUE(rt_front_end_complete(test_front_end));
    const struct {
        const char* field;
        void (*clear)(RtFrontEnd&);
    } fields[] = {
        {"open", [](RtFrontEnd& f) { f.open = nullptr; }},
        {"message_box", [](RtFrontEnd& f) { f.message_box = nullptr; }},
        {"key_state", [](RtFrontEnd& f) { f.key_state = nullptr; }},
        {"run", [](RtFrontEnd& f) { f.run = nullptr; }},
        {"set_title", [](RtFrontEnd& f) { f.set_title = nullptr; }},
        {"show", [](RtFrontEnd& f) { f.show = nullptr; }},
        {"fullscreen", [](RtFrontEnd& f) { f.fullscreen = nullptr; }},
        {"resize_mode", [](RtFrontEnd& f) { f.resize_mode = nullptr; }},
    };
    for (const auto& field : fields) {
        RtFrontEnd front = test_front_end;
        field.clear(front);
        EXPECT_FALSE(rt_front_end_complete(front)) << field.field;
    }
}

TEST(FrontEnd, TheWindowAndTheTerminalAreComplete) {
    EXPECT_TRUE(rt_front_end_complete(rt_window_front_end));
    EXPECT_TRUE(rt_front_end_complete(rt_term_front_end));
}

// rt_main with the record, from a fresh start; its status, and what it
// wrote to standard error in err. The program must never start.
int run_main(const RtFrontEnd& front, std::string* err) {
    opened = false;
    ::testing::internal::CaptureStderr();
    char name[] = "tolmerand";
    char* argv[] = {name, nullptr};
    const int status = rt_main(
        1, argv, [] { std::abort(); }, front);
    *err = ::testing::internal::GetCapturedStderr();
    return status;
}

TEST(FrontEnd, RtMainRefusesAnIncompleteRecordBeforeOpeningIt) {
    RtFrontEnd front = test_front_end;
    front.open = open_records;
    front.fullscreen = nullptr;
    std::string err;
    EXPECT_EQ(run_main(front, &err), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(err, "tolmerand: the front end lacks a service it must provide\n");
    EXPECT_EQ(rt_front_end(), nullptr);
}

TEST(FrontEnd, RtMainPrintsTheReasonOpenGivesAndStartsNothing) {
    RtFrontEnd front = test_front_end;
    front.open = open_records;
    std::string err;
    EXPECT_EQ(run_main(front, &err), 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(err, "tolmerand: this front end cannot run here\n");
    EXPECT_EQ(rt_front_end(), nullptr) << "no front end is in use after a refusal";
}

}  // namespace
