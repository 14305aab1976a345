// What the fuzz targets share (see fuzz_support.h).
#include "fuzz/fuzz_support.h"
#include <cstdio>
#include <cstdlib>
#include "platform/plat_process.h"
#include "platform/plat_time.h"

uint8_t fuzz_byte(FuzzBytes& in) {
    // Once the input is used up, returns 0 without moving.
    if (in.size == 0) return 0;
    --in.size;
    return *in.data++;
}

uint32_t fuzz_below(FuzzBytes& in, uint32_t limit) {
    uint32_t v = fuzz_byte(in);
    // Limits above 256 read two bytes, high byte first: with limit 1000, bytes 0x03 0xE8 give 1000
    // % 1000 = 0.
    if (limit > 256) v = (v << 8) | fuzz_byte(in);
    return v % limit;
}

uint64_t fuzz_u64(FuzzBytes& in) {
    uint64_t v = 0;
    // Reads high byte first, with missing bytes as zeros: if only 0x01 0x02 are left, the result
    // is 0x0102 shifted left by 48.
    for (int i = 0; i < 8; ++i) v = (v << 8) | fuzz_byte(in);
    return v;
}

std::string fuzz_string(FuzzBytes& in, size_t max_len) {
    // The length byte is taken modulo max_len + 1 and then cut to what remains: with max_len 10, a
    // byte of 25 gives 3.
    size_t len = fuzz_byte(in) % (max_len + 1);
    if (len > in.size) len = in.size;
    std::string s(reinterpret_cast<const char*>(in.data), len);
    in.data += len;
    in.size -= len;
    return s;
}

void fuzz_fail(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz_%s: property broken: %s\n", target, what.c_str());
    std::abort();
}

namespace {

void (*sleep_callback)() = nullptr;

// The sleep's length is ignored.
void no_sleep(int32_t) {
    if (sleep_callback) sleep_callback();
}

void exit_aborts(int status) {
    std::fprintf(stderr, "the runtime ended the process with status %d\n", status);
    std::abort();
}

// Only the sleep hook is given; the other three are null.
const PlatClockHooks NO_SLEEP = {nullptr, nullptr, nullptr, no_sleep};

}  // namespace

void fuzz_quiet_platform(void (*on_sleep)()) {
    sleep_callback = on_sleep;
    plat_set_clock_hooks(&NO_SLEEP);
    plat_set_exit_hook(exit_aborts);
}
