// What the parts of MainLogicManager (input and tools, level set-up, the mirror) share.
#pragma once

#include "game/rules/ListUtil.h"

#include <cstddef>
#include <cstdint>

namespace mainlogic {

inline std::size_t Ix(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

// Every random draw of a level comes from the one process-wide source.
inline PuzzleRandom& Random() {
    return ListUtil::Generator();
}

}  // namespace mainlogic
