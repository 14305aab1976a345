// The ImageTable: ScreenImage records addressed by index, with the free-index
// stack. Records live in fixed chunks of 4096 that are never moved or freed,
// so a pointer to a record (such as the display page the frame composer
// reads on another thread) stays valid while the table grows.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/screen/screen_image.h"
#include "runtime/screen/screen_internal.h"

namespace {

constexpr int32_t CHUNK_RECORDS = 4096;
constexpr int32_t MAX_CHUNKS = 8192;  // 33.5 million records
constexpr int32_t FREE_STACK_STEP = 4096;

// The first chunk exists from static initialisation; later ones are
// allocated on growth. Chunk pointers are published with release stores so a
// reader on another thread sees a fully zeroed chunk.
ScreenImage first_chunk[CHUNK_RECORDS];
std::atomic<ScreenImage*> chunks[MAX_CHUNKS] = {first_chunk};
int32_t capacity = CHUNK_RECORDS;
int32_t next_index = 0;

// The last write serial given (img_rows_written): serials never repeat, so
// an image freed and made again never matches a serial of its former self.
uint64_t last_write_serial = 0;

int32_t* free_stack = nullptr;
int32_t free_count = 0;
int32_t free_capacity = 0;

// Room for one more freed index; critical 503 when it cannot grow.
bool free_stack_reserve() {
    if (free_count < free_capacity) return true;
    size_t bytes = (static_cast<size_t>(free_capacity) + FREE_STACK_STEP) * sizeof(int32_t);
    auto* grown = static_cast<int32_t*>(std::realloc(free_stack, bytes));
    if (!grown) {
        rt_error(ERR_IMAGE_FREE_LIST_FULL);
        return false;
    }
    free_stack = grown;
    free_capacity += FREE_STACK_STEP;
    return true;
}

// 4096 more zeroed records; critical 502 when they cannot be had.
bool table_grow() {
    int32_t chunk = capacity / CHUNK_RECORDS;
    ScreenImage* block =
        chunk < MAX_CHUNKS ? static_cast<ScreenImage*>(std::calloc(CHUNK_RECORDS, sizeof(ScreenImage))) : nullptr;
    if (!block) {
        rt_error(ERR_IMAGE_TABLE_FULL);
        return false;
    }
    chunks[chunk].store(block, std::memory_order_release);
    capacity += CHUNK_RECORDS;
    return true;
}

// Marks rows first to end - 1 of a set.
void mark_rows(uint64_t* marks, int64_t first, int64_t end) {
    for (int64_t y = first; y < end;) {
        const size_t word = static_cast<size_t>(y) / ROW_MARK_BITS;
        const int64_t bit = y % ROW_MARK_BITS;
        const int64_t count = std::min<int64_t>(end - y, ROW_MARK_BITS - bit);
        const uint64_t run = count == ROW_MARK_BITS ? ~uint64_t{0} : ((uint64_t{1} << count) - 1);
        marks[word] |= run << bit;
        y += count;
    }
}

}  // namespace

void img_rows_written(ScreenImage* image, int64_t first, int64_t end) {
    first = std::max<int64_t>(first, 0);
    end = std::min<int64_t>(end, image->height);
    if (first >= end) return;
    image->write_serial = ++last_write_serial;
    if (image->rows_since_copy) mark_rows(image->rows_since_copy, first, end);
    if (image->rows_since_frame) mark_rows(image->rows_since_frame, first, end);
}

void img_alloc_row_marks(ScreenImage* image) {
    const size_t words = row_mark_words(image->height);
    auto* marks = static_cast<uint64_t*>(std::calloc(2 * words, sizeof(uint64_t)));
    if (!marks) return;  // the image's copies and frames are then compared whole
    image->rows_since_copy = marks;
    image->rows_since_frame = marks + words;
    mark_rows(image->rows_since_copy, 0, image->height);
    mark_rows(image->rows_since_frame, 0, image->height);
}

ScreenImage* img_get(int32_t index) {
    if (index < 0 || index >= capacity) return nullptr;
    ScreenImage* chunk = chunks[index / CHUNK_RECORDS].load(std::memory_order_acquire);
    return chunk ? &chunk[index % CHUNK_RECORDS] : nullptr;
}

int32_t img_new_index() {
    int32_t index;
    if (free_count > 0) {
        index = free_stack[--free_count];
    } else {
        if (next_index >= capacity && !table_grow()) return 0;
        index = next_index++;
    }
    img_get(index)->in_use = 1;
    return index;
}

int32_t img_free_index(int32_t index) {
    ScreenImage* image = img_get(index);
    if (!image || !image->in_use) return 0;
    if (!free_stack_reserve()) return 0;
    // The lock record of direct memory access and the sets of rows written
    // belong to the record.
    if (image->lock_id != 0) std::free(image->lock);
    std::free(image->rows_since_copy);  // both sets, in one block
    std::memset(static_cast<void*>(image), 0, sizeof *image);
    free_stack[free_count++] = index;
    return 1;
}

void img_release(int32_t index) {
    ScreenImage* image = img_get(index);
    if (!image || !image->in_use) return;
    if (image->flags & IMG_OWNS_DATA) std::free(image->data);
    if (image->flags & IMG_OWNS_PALETTE) std::free(image->palette);
    image->data = nullptr;
    image->palette = nullptr;
    image->flags &= ~(IMG_OWNS_DATA | IMG_OWNS_PALETTE);
    img_free_index(index);
}

bool img_handle_valid(int32_t handle) {
    if (handle >= 0) return false;
    int64_t index = -static_cast<int64_t>(handle);
    if (index >= next_index) return false;
    const ScreenImage* image = img_get(static_cast<int32_t>(index));
    return image && image->in_use;
}

int32_t img_next_index() { return next_index; }
int32_t img_capacity() { return capacity; }

void img_table_init() {
    page_reset();
    for (int32_t i = 0; i < next_index; ++i) img_release(i);
    for (int32_t c = 0; c < capacity / CHUNK_RECORDS; ++c)
        std::memset(static_cast<void*>(chunks[c].load()), 0, sizeof(ScreenImage) * CHUNK_RECORDS);
    next_index = 0;
    free_count = 0;
    // Indices 0 and 1 are taken and never valid: handles -0 and -1 name no image.
    img_get(img_new_index())->in_use = 0;
    img_get(img_new_index())->in_use = 0;
}

int32_t img_text_rows(const ScreenImage* image) {
    if (image->is_text) return image->height;
    int32_t fh = font_height_of(image->font);
    return fh > 0 ? image->height / fh : 0;
}

int32_t img_text_columns(const ScreenImage* image) {
    if (image->is_text) return image->width;
    int32_t fw = font_width_of(image->font);
    return fw > 0 ? image->width / fw : image->width;
}
