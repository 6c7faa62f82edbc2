// The error that every raised failure travels as: number, source, description, help file
// and help context, as an error object of the automation runtime carries them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace com {

using HRESULT = std::int32_t;

// An HRESULT written as its unsigned hexadecimal form (0x80040200) as the signed number.
constexpr HRESULT Hr(std::uint32_t value) {
    return static_cast<HRESULT>(value);
}

class ComError : public std::runtime_error {
  public:
    ComError(std::int32_t number, std::string source, std::string description,
             std::string helpFile = "", std::int32_t helpContext = 0);

    // A runtime error (5, 9, 13, 91, 94, 424, 429, 438, 448, 449, 457, ...) with its standard
    // description.
    static ComError Runtime(std::int32_t number, std::string source = "");

    std::int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }
    const std::string& HelpFile() const { return helpFile_; }
    std::int32_t HelpContext() const { return helpContext_; }

  private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
    std::string helpFile_;
    std::int32_t helpContext_;
};

// The runtime's standard description of an error number; "Application-defined or
// object-defined error" for numbers it does not know.
std::string RuntimeErrorDescription(std::int32_t number);

}  // namespace com
