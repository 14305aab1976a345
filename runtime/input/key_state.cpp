// The keyboard's shared state and its primitive operations (see key_state_internal.h
// for which thread writes what and how it is guarded).
#include "runtime/input/key_state_internal.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include "platform/plat_builtins.h"
#include "runtime/core/conv_memory.h"
#include "runtime/input/keyboard.h"

// Codes in arrival order; the display and frame threads push them under input_key_state_mutex and
// key_queue_pop takes them on the program thread.
KeyHitQueue input_key_hit_queue;
HeldKeyList input_held_keys;
std::mutex input_key_state_mutex;

namespace {

// The hardware make and break codes (this file only).
ScanCodeBuffer scan_code_buffer{{}, 0, 0, -1};

// Gives atomic loads and stores with explicit memory orders on one byte of rt_conv_memory, so a
// program reading the BIOS data area sees whole bytes while another thread writes them.
PlatAtomicRef<uint8_t> conv_byte(uint32_t offset) { return PlatAtomicRef<uint8_t>(rt_conv_memory[offset]); }

// Linear search that callers run with the mutex held; the list holds only the keys down at once,
// so it stays short. Returns -1 when the code is absent.
int32_t held_index_locked(int32_t code) {
    for (int32_t i = 0; i < input_held_keys.count; i++)
        if (input_held_keys.codes[i] == code) return i;
    return -1;
}

// A head or tail outside the ring (a program may poke the words) counts as
// the first slot, so entries never land outside the ring's 32 bytes.
uint8_t ring_offset(uint8_t offset) {
    // Examples: 40 stays 40; 61 (odd), 62 (past the end) and 10 (before the start) all become 30.
    return offset < KEY_RING_FIRST || offset >= KEY_RING_END || (offset & 1) ? KEY_RING_FIRST : offset;
}

// Each entry is two bytes, and 60 wraps: 60 + 2 = 62 >= 62 gives 30. That makes 16 slots, one
// always left empty so a full ring differs from an empty one.
uint8_t ring_advance(uint8_t offset) {
    uint8_t next = static_cast<uint8_t>(offset + 2);
    return next >= KEY_RING_END ? KEY_RING_FIRST : next;
}

}  // namespace

bool key_held_contains_locked(int32_t code) { return held_index_locked(code) >= 0; }

// A code already listed is ignored, so count is the number of distinct held keys.
void key_held_add_locked(int32_t code) {
    if (held_index_locked(code) >= 0) return;
    if (input_held_keys.count == input_held_keys.capacity) {
        // The list grows one element at a time; it only ever holds the keys
        // that are down at once. Without memory the key is not listed.
        void* grown = std::realloc(input_held_keys.codes, sizeof(int32_t) * (input_held_keys.capacity + 1));
        if (!grown) return;
        input_held_keys.codes = static_cast<int32_t*>(grown);
        input_held_keys.capacity++;
    }
    input_held_keys.codes[input_held_keys.count++] = code;
}

// memmove closes the gap so the remaining codes keep their order of first press; an unlisted code
// is ignored.
void key_held_remove_locked(int32_t code) {
    int32_t i = held_index_locked(code);
    if (i < 0) return;
    std::memmove(input_held_keys.codes + i, input_held_keys.codes + i + 1,
                 sizeof(int32_t) * (input_held_keys.count - i - 1));
    input_held_keys.count--;
}

// The mask wraps because the size, 8192, is a power of two. read == write means empty, so at most
// 8191 codes are kept; when one more arrives, read is advanced first, dropping the oldest.
void key_queue_push_locked(int32_t code) {
    uint32_t next = (input_key_hit_queue.write + 1) & KEY_HIT_QUEUE_MASK;
    if (next == input_key_hit_queue.read)
        input_key_hit_queue.read = (input_key_hit_queue.read + 1) & KEY_HIT_QUEUE_MASK;
    input_key_hit_queue.codes[input_key_hit_queue.write] = code;
    input_key_hit_queue.write = next;
}

int32_t key_queue_pop() {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    if (input_key_hit_queue.read == input_key_hit_queue.write) return 0;
    const int32_t code = input_key_hit_queue.codes[input_key_hit_queue.read];
    input_key_hit_queue.read = (input_key_hit_queue.read + 1) & KEY_HIT_QUEUE_MASK;
    return code;
}

// last survives reads, so only a byte equal to the one just appended is dropped. Press and release
// alternate make and break codes, and both are kept. When all 256 bytes are in use, the oldest is
// discarded to make room.
void key_scan_append_locked(uint8_t byte) {
    ScanCodeBuffer& b = scan_code_buffer;
    if (b.last == byte) return;  // auto-repeat of the same make code
    b.last = byte;
    if (b.count == SCAN_CODE_BUFFER_SIZE) {
        b.start = (b.start + 1) % SCAN_CODE_BUFFER_SIZE;
        b.count--;
    }
    b.bytes[(b.start + b.count) % SCAN_CODE_BUFFER_SIZE] = byte;
    b.count++;
}

// Returns 0 to 255 for a byte, so -1 cannot collide with data.
int32_t key_scan_read() {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    ScanCodeBuffer& b = scan_code_buffer;
    if (b.count == 0) return -1;
    uint8_t byte = b.bytes[b.start];
    b.start = (b.start + 1) % SCAN_CODE_BUFFER_SIZE;
    b.count--;
    return byte;
}

// Recomputes all three bytes from the held list. The lock states and insert mode count as held
// codes of their own. Bits 2, 5 and 6 of the second byte stay 0, and bit 4 of the third is always
// set. Callers hold the mutex.
void key_shift_flags_update_locked() {
    auto bit = [](int32_t code, int shift) { return key_held_contains_locked(code) ? 1u << shift : 0u; };
    auto either = [](int32_t a, int32_t b, int shift) {
        return key_held_contains_locked(a) || key_held_contains_locked(b) ? 1u << shift : 0u;
    };
    uint32_t flags0 = bit(KEY_RIGHT_SHIFT, 0) | bit(KEY_LEFT_SHIFT, 1) | either(KEY_RIGHT_CTRL, KEY_LEFT_CTRL, 2) |
                      either(KEY_RIGHT_ALT, KEY_LEFT_ALT, 3) | bit(KEY_SCROLL_LOCK_STATE, 4) |
                      bit(KEY_NUM_LOCK_STATE, 5) | bit(KEY_CAPS_LOCK_STATE, 6) | bit(KEY_INSERT_MODE, 7);
    uint32_t flags1 =
        bit(KEY_LEFT_CTRL, 0) | bit(KEY_LEFT_ALT, 1) | bit(KEY_PAUSE, 3) | bit(KEY_SCROLL_LOCK, 4) | bit(KEY_INSERT, 7);
    uint32_t flags2 = bit(KEY_RIGHT_CTRL, 0) | bit(KEY_RIGHT_ALT, 1) | (1u << 4);
    // Whole-byte stores; a program may read them at any time.
    conv_byte(BIOS_SHIFT_FLAGS_0).store(static_cast<uint8_t>(flags0), std::memory_order_relaxed);
    conv_byte(BIOS_SHIFT_FLAGS_1).store(static_cast<uint8_t>(flags1), std::memory_order_relaxed);
    conv_byte(BIOS_SHIFT_FLAGS_2).store(static_cast<uint8_t>(flags2), std::memory_order_relaxed);
}

// The acquire load of head pairs with key_ring_take's release, so a freed slot is only overwritten
// after its bytes were read. Example of a full ring: head 30, tail 60, next wraps to 30 == head,
// and the key is dropped.
bool key_ring_put(uint8_t character, uint8_t scan) {
    uint8_t head = ring_offset(conv_byte(BIOS_KEY_HEAD).load(std::memory_order_acquire));
    uint8_t tail = ring_offset(conv_byte(BIOS_KEY_TAIL).load(std::memory_order_relaxed));
    uint8_t next = ring_advance(tail);
    if (next == head) return false;
    rt_conv_memory[CONV_BIOS_DATA + tail] = character;
    rt_conv_memory[CONV_BIOS_DATA + tail + 1] = scan;
    conv_byte(BIOS_KEY_TAIL).store(next, std::memory_order_release);
    return true;
}

// The acquire load of tail pairs with key_ring_put's release, so both entry bytes are visible
// before they are read.
bool key_ring_take(uint8_t* character, uint8_t* scan) {
    uint8_t head = ring_offset(conv_byte(BIOS_KEY_HEAD).load(std::memory_order_relaxed));
    uint8_t tail = ring_offset(conv_byte(BIOS_KEY_TAIL).load(std::memory_order_acquire));
    if (head == tail) return false;
    *character = rt_conv_memory[CONV_BIOS_DATA + head];
    *scan = rt_conv_memory[CONV_BIOS_DATA + head + 1];
    conv_byte(BIOS_KEY_HEAD).store(ring_advance(head), std::memory_order_release);
    return true;
}

// The high bytes are zeroed before the low bytes are released, so a reader never sees a new low
// byte with an old high byte.
void key_ring_reset() {
    conv_byte(BIOS_KEY_HEAD + 1).store(0, std::memory_order_relaxed);
    conv_byte(BIOS_KEY_TAIL + 1).store(0, std::memory_order_relaxed);
    conv_byte(BIOS_KEY_HEAD).store(KEY_RING_FIRST, std::memory_order_release);
    conv_byte(BIOS_KEY_TAIL).store(KEY_RING_FIRST, std::memory_order_release);
}

// The held list keeps its allocated capacity; only count is cleared. The ring is reset here too,
// although its own access needs no lock.
void key_state_reset() {
    std::lock_guard<std::mutex> lock(input_key_state_mutex);
    input_key_hit_queue.read = input_key_hit_queue.write = 0;
    input_held_keys.count = 0;
    scan_code_buffer.start = scan_code_buffer.count = 0;
    scan_code_buffer.last = -1;
    key_ring_reset();
    for (uint32_t offset : {BIOS_SHIFT_FLAGS_0, BIOS_SHIFT_FLAGS_1, BIOS_SHIFT_FLAGS_2})
        conv_byte(offset).store(0, std::memory_order_relaxed);
}
