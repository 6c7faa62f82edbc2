// The stored attribute state of one session: each attribute keeps its value at its own
// width, which is also the width GetAttribute writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "visa/VisaTypes.h"

namespace passport {

enum class AttributeWidth { Bits8, Bits16, Bits32, Text };

class AttributeStore {
  public:
    // Defines (or redefines) an attribute with its width and initial value.
    void Define(ViAttr id, AttributeWidth width, std::uint32_t value);
    void DefineText(ViAttr id, std::string text);

    bool Has(ViAttr id) const;
    // The numeric value, cut to the attribute's width when stored; 0 for an unknown id.
    std::uint32_t Value(ViAttr id) const;
    void Value(ViAttr id, std::uint32_t value);
    const std::string& Text(ViAttr id) const;
    void Text(ViAttr id, std::string text);

    // Writes the value at its width (text with its terminator). VI_ERROR_NSUP_ATTR for an id
    // the store does not hold.
    ViStatus CopyOut(ViAttr id, void* out) const;

  private:
    struct Stored {
        AttributeWidth width = AttributeWidth::Bits16;
        std::uint32_t value = 0;
        std::string text;
    };
    static std::uint32_t Cut(AttributeWidth width, std::uint32_t value);

    std::map<ViAttr, Stored> stored_;
};

}  // namespace passport
