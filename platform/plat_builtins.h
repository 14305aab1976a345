// Atomic access to plain objects and bit casts through the compiler's
// builtins: the same code in the native and the web build, whose C++
// library (libc++ 13) has neither std::atomic_ref nor std::bit_cast.
#pragma once
#include <atomic>
#include <type_traits>

// The part of std::atomic_ref the runtime uses: atomic loads and stores of
// an object that is not a std::atomic (a byte of the emulated memory, a
// field of a record another thread reads).
template <typename T>
struct PlatAtomicRef {
    static_assert(std::is_trivially_copyable_v<T>);
    T* where;

    explicit PlatAtomicRef(T& object) : where(&object) {}
    T load(std::memory_order order = std::memory_order_seq_cst) const { return __atomic_load_n(where, builtin(order)); }
    void store(T value, std::memory_order order = std::memory_order_seq_cst) const {
        __atomic_store_n(where, value, builtin(order));
    }

private:
    static constexpr int builtin(std::memory_order order) {
        switch (order) {
            case std::memory_order_relaxed: return __ATOMIC_RELAXED;
            case std::memory_order_consume: return __ATOMIC_CONSUME;
            case std::memory_order_acquire: return __ATOMIC_ACQUIRE;
            case std::memory_order_release: return __ATOMIC_RELEASE;
            case std::memory_order_acq_rel: return __ATOMIC_ACQ_REL;
            default: return __ATOMIC_SEQ_CST;
        }
    }
};

// The bits of `from` read as a `To` of the same size.
template <typename To, typename From>
constexpr To plat_bit_cast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
