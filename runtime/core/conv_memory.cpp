// rt_conv_memory, the emulated real-mode memory block, and the segment of byte
// peek and poke.
#include "runtime/core/conv_memory.h"

#include <cstring>
#include "runtime/core/errors.h"

uint8_t rt_conv_memory[CONV_MEMORY_SIZE];

// Peek and poke start in the data block's segment.
uint16_t rt_peek_segment = CONV_DATA_BLOCK / 16;

void conv_memory_clear() { std::memset(rt_conv_memory, 0, sizeof rt_conv_memory); }

void rt_def_seg(int32_t segment) {
    if (segment < -65536 || segment > 65535) {
        rt_error(ERR_OVERFLOW);
        return;
    }
    rt_peek_segment = static_cast<uint16_t>(segment & 0xFFFF);
}
