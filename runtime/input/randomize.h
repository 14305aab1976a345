// The seed statement of the random generator (the generator itself is in core).
#pragma once
#include <cstdint>

// mode 1: seed given; 3: reproducible reseed; anything else: ask the user.
void rt_randomize(double seed, int32_t mode);
