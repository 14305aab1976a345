// Waiting on a word until another thread wakes it: std::atomic's wait and
// notify, a futex on Linux.
#include "platform/plat_thread.h"

void plat_wait_word(std::atomic<uint32_t>* word, uint32_t expected) { word->wait(expected); }

void plat_wake_word(std::atomic<uint32_t>* word) { word->notify_all(); }
