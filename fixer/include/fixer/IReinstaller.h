// TNFixer's creatable class Reinstaller and its dual interface IReinstaller.
#pragma once

#include <string>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Variant.h"

namespace fixer {

inline constexpr com::CLSID CLSID_Reinstaller{
    0x5456BD90, 0x073D, 0x11D5, {0x9D, 0xF7, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x77}};
inline constexpr com::IID IID_IReinstaller{
    0x5456BD8F, 0x073D, 0x11D5, {0x9D, 0xF7, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x77}};
inline constexpr com::GUID LIBID_TNFIXERLib{
    0x5456BD81, 0x073D, 0x11D5, {0x9D, 0xF7, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x77}};

// Late-bound members: "FixIVIDriverDependencies" (Prefix) and "GetVersionResourceValue"
// (pfile, pfield) returning the text; a failing HRESULT is raised with its number.
class IReinstaller : public virtual com::IUnknown {
  public:
    // Refreshes the support files listed for the installed-driver entry (a driver prefix,
    // or "TVIOLayer"): S_OK, S_FALSE when the entry lists none, E_INVALIDARG for an empty
    // prefix or an over-long key path.
    virtual com::HRESULT FixIVIDriverDependencies(const std::string& prefix) = 0;
    // A version text of a file; *value is empty unless the answer is S_OK.
    virtual com::HRESULT GetVersionResourceValue(const std::string& file, const std::string& field,
                                                 std::string* value) = 0;
};

}  // namespace fixer
