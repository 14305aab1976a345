// The variable types line input fills, for the line-input fuzz targets.
#pragma once
#include <cstdint>
#include "runtime/input/line_input.h"

constexpr uint32_t FUZZ_INPUT_TYPES[] = {
    8,
    16,
    32,
    64,
    8 | INPUT_TYPE_UNSIGNED,
    16 | INPUT_TYPE_UNSIGNED,
    32 | INPUT_TYPE_UNSIGNED,
    64 | INPUT_TYPE_UNSIGNED,
    32 | INPUT_TYPE_FLOAT,
    64 | INPUT_TYPE_FLOAT,
    256 | INPUT_TYPE_FLOAT,
    INPUT_TYPE_STRING,
};
constexpr uint32_t FUZZ_INPUT_TYPE_COUNT = sizeof FUZZ_INPUT_TYPES / sizeof FUZZ_INPUT_TYPES[0];
// Variables a line is checked against, at most.
constexpr int32_t FUZZ_MAX_TARGETS = 3;
