// A last-in first-out list of values (the wizard window's Back history).
#pragma once

#include <cstdint>
#include <vector>

#include "com/Variant.h"

namespace wizard {

class CStack {
  public:
    // A copy of the value (an object by reference).
    void Push(const com::Variant& value);
    // Removes and answers the top value; raises 9 on an empty stack.
    com::Variant Pop();
    // The top value, Empty on an empty stack.
    com::Variant Peek() const;
    std::int32_t Count() const { return static_cast<std::int32_t>(values_.size()); }

  private:
    std::vector<com::Variant> values_;
};

}  // namespace wizard
