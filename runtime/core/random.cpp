// The 24-bit linear congruential random generator.
#include "platform/plat_builtins.h"
#include "runtime/core/control.h"
#include "runtime/core/timing.h"

uint32_t rt_rnd_state = 0x50000;
uint32_t rt_rnd_reset_value = 0x50000;

namespace {

constexpr uint32_t RND_MULTIPLIER = 0xFD43FD;
constexpr uint32_t RND_INCREMENT = 0xC39EC3;

}  // namespace

// Folds the high 32 bits of the double's bit pattern to 16 bits by XORing their two halves.
uint32_t rt_rnd_seed_bits(double seed) {
    auto h = static_cast<uint32_t>(plat_bit_cast<uint64_t>(seed) >> 32);
    return (h ^ (h >> 16)) & 0xFFFF;
}

float rt_rnd(float argument, int32_t argument_given) {
    if (rt_error_pending()) return 0;
    if (!argument_given) argument = 1;
    // A zero argument skips the step and returns the last value again.
    if (argument != 0) {
        if (argument < 0) {
            uint32_t b = plat_bit_cast<uint32_t>(argument);
            // A negative argument reseeds from its own float bits, so equal arguments restart the
            // same sequence.
            rt_rnd_state = (b & 0xFFFFFF) + (b >> 24);
        }
        rt_rnd_state = (rt_rnd_state * RND_MULTIPLIER + RND_INCREMENT) & 0xFFFFFF;
    }
    // The state stays below 2^24, so dividing by 16777216 gives a value in [0, 1).
    return static_cast<float>(rt_rnd_state / 16777216.0);
}
