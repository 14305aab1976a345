// A front end for tests that run the runtime without a display: message
// boxes and the key state come from functions the test chooses, and the
// window statements are recorded.
#pragma once
#include <cstdint>
#include <string>
#include "platform/plat_keys.h"
#include "platform/plat_msgbox.h"
#include "runtime/core/front_end.h"

// Makes the test front end the one in use (rt_set_front_end).
void test_front_end_install();

// The message box answers with f (null: PLAT_MB_FAILED); installs the test front end.
void test_set_message_box(PlatMsgBoxFunc f);
// The key state is read from f (null: valid, every lock off and nothing
// held); installs the test front end.
void test_set_key_state(PlatKeyStateFunc f);

// The window statements the test front end received.
struct TestWindowCalls {
    std::string title;
    int32_t titles = 0;
    int32_t shows = 0, hides = 0;
    int32_t fullscreen_request = FULLSCREEN_NO_REQUEST;
    bool fullscreen_smooth = false;
    int32_t fullscreens = 0;
    int32_t resize_kind = 0, resize_value = 0;
};
TestWindowCalls test_window_calls();
void test_window_calls_clear();

// The test front end's record itself.
extern const RtFrontEnd test_front_end;
