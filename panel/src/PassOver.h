// Sequences of steps where a step that fails is passed over and the next one runs.
#pragma once

#include <utility>

#include "com/ComError.h"

namespace panel {

template <typename F>
void PassOver(F&& step) {
    try {
        std::forward<F>(step)();
    } catch (const com::ComError&) {
        // Passed over: the next step runs.
    }
}

}  // namespace panel
