#pragma once

#include <type_traits>

#include "syntax/string_pool.h"

// The value of a scene token or grammar symbol. Which member holds it depends on the symbol:
// NUMBER its float, STRING its text in the scanner's string pool, truthValue 0 or 1.
struct SceneValue {
    float number;
    int truth;
    PooledString string;
};

// The parser moves its value stack with memcpy when it grows.
static_assert(std::is_trivially_copyable_v<SceneValue>);
