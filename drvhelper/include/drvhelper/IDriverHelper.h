// TVCLHelper's creatable class DriverHelper and its dual interface IDriverHelper.
#pragma once

#include <string>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Variant.h"

namespace drvhelper {

inline constexpr com::CLSID CLSID_DriverHelper{
    0xD1526668, 0x6235, 0x40EF, {0xAF, 0xBF, 0x1D, 0xBE, 0x90, 0x17, 0x5D, 0x78}};
inline constexpr com::IID IID_IDriverHelper{
    0x6924BA3B, 0x8006, 0x405B, {0x9C, 0x97, 0xC4, 0x36, 0x7E, 0x05, 0x2F, 0xB4}};
inline constexpr com::GUID LIBID_TVCLHelperLib{
    0xF9C54A95, 0xCB4B, 0x437A, {0xBE, 0x08, 0xF1, 0x3D, 0x3B, 0x87, 0xA7, 0xAD}};

// The type library's DL_BooleanConstants: what GetSupportedModels answers on failure,
// with the thread's error info describing the case.
inline constexpr com::HRESULT TVCL_E_DRIVERNOTFOUND = com::Hr(0x80040201u);
inline constexpr com::HRESULT TVCL_E_FUNCTIONNOTFOUND = com::Hr(0x80040202u);
inline constexpr com::HRESULT TVCL_E_INITDRIVERFAILED = com::Hr(0x80040203u);
inline constexpr com::HRESULT TVCL_E_NOSUPPORTEDMODELS = com::Hr(0x80040204u);

// Late-bound member: "GetSupportedModels" (DriverPrefix, DriverDLL) returning the text.
class IDriverHelper : public virtual com::IUnknown {
  public:
    // Loads the IVI-C driver library DriverDLL and asks it, through the entry points named
    // by DriverPrefix, for the instrument models it supports (its own text, typically a
    // comma-separated list). The library is released before the call returns.
    virtual com::HRESULT GetSupportedModels(const std::string& driverPrefix,
                                            const std::string& driverDll, std::string* result) = 0;
};

}  // namespace drvhelper
