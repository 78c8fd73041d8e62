#pragma once

#include <type_traits>

#include "syntax/string_pool.h"

// The value of a geometry token or grammar symbol: NUMBER its float, STRING its text in the
// scanner's string pool.
struct GeometryValue {
    float number;
    PooledString string;
};

// The parser moves its value stack with memcpy when it grows.
static_assert(std::is_trivially_copyable_v<GeometryValue>);
