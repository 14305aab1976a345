// What the fuzz targets share: reading typed values off the fuzzer's bytes,
// a failed property reported as a crash the fuzzer keeps, and a platform
// that neither sleeps nor ends the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The fuzzer's input, read from the front; reads past its end give zeros.
struct FuzzBytes {
    const uint8_t* data;
    size_t size;
};

uint8_t fuzz_byte(FuzzBytes& in);
// A number from 0 to limit - 1 (limit > 0).
uint32_t fuzz_below(FuzzBytes& in, uint32_t limit);
uint64_t fuzz_u64(FuzzBytes& in);
// Up to max_len bytes (the length read first).
std::string fuzz_string(FuzzBytes& in, size_t max_len);
inline bool fuzz_empty(const FuzzBytes& in) { return in.size == 0; }

// A broken property: prints what broke and aborts, which the fuzzer reports
// with the input that did it.
[[noreturn]] void fuzz_fail(const char* target, const std::string& what);

// Sleeps return at once (the bell, line input's key wait), calling on_sleep
// when given, and a process exit (a critical error) aborts, so the fuzzer
// sees it.
void fuzz_quiet_platform(void (*on_sleep)() = nullptr);
