// The edit token of one configurator: at most one token text is out at a time, and only
// that exact text brings it back.
#pragma once

#include <string>

#include "com/Guid.h"
#include "com/Variant.h"

namespace store {

// {57ED63D8-4342-4330-854F-1F566EE6D6E8}, default interface _CToken
// {ADC5C488-427D-4DCA-ACCD-92FA6F22AC5A}.
inline constexpr com::CLSID CLSID_CToken{
    0x57ED63D8, 0x4342, 0x4330, {0x85, 0x4F, 0x1F, 0x56, 0x6E, 0xE6, 0xD6, 0xE8}};
inline constexpr com::IID IID__CToken{
    0xADC5C488, 0x427D, 0x4DCA, {0xAC, 0xCD, 0x92, 0xFA, 0x6F, 0x22, 0xAC, 0x5A}};
inline constexpr const char* kCTokenProgId = "TolvanerConfigLib.CToken";

class CToken : public virtual com::IUnknown {
  public:
    CToken() = default;

    // True while no token is out.
    bool IsTokenAvailable() const { return token_.empty(); }
    // True when token is the one out (letter case counting), which is then back. With no
    // token out the empty text matches.
    bool ReturnToken(const std::string& token);
    // A new token, or the empty text while one is out.
    std::string GetToken();

  private:
    // A fixed braced GUID text followed by the current local date and time.
    static std::string NewTokenText();

    std::string token_;
};

}  // namespace store
