/*
 * Keeps values last in, first out. Push stores the dereferenced value; on an empty stack Pop
 * raises error 9, while Peek returns a default Variant.
 */
#include "wizard/CStack.h"

namespace wizard {

void CStack::Push(const com::Variant& value) {
    values_.push_back(value.Deref());
}

com::Variant CStack::Pop() {
    if (values_.empty())
        throw com::ComError::Runtime(9, "CStack");
    com::Variant top = values_.back();
    values_.pop_back();
    return top;
}

com::Variant CStack::Peek() const {
    return values_.empty() ? com::Variant() : values_.back();
}

}  // namespace wizard
