// HRESULT values and helpers.
#pragma once

#include <cstdint>

#include "com/ComError.h"

namespace com {

inline constexpr HRESULT S_OK = 0;
// A success code despite its name: SUCCEEDED(S_FALSE) is true, so code that needs a yes or no
// answer must compare with S_OK.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = Hr(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = Hr(0x80004002u);
inline constexpr HRESULT E_POINTER = Hr(0x80004003u);
inline constexpr HRESULT E_FAIL = Hr(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = Hr(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = Hr(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = Hr(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = Hr(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = Hr(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Hr(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = Hr(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = Hr(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = Hr(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = Hr(0x800401F9u);
inline constexpr HRESULT SELFREG_E_CLASS = Hr(0x80040201u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = Hr(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = Hr(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = Hr(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = Hr(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = Hr(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = Hr(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = Hr(0x8002000Fu);
inline constexpr HRESULT STG_E_FILENOTFOUND = Hr(0x80030002u);

// The top bit of the 32-bit code marks failure, and after Hr it is the sign bit: E_FAIL,
// 0x80004005, is -2147467259, so a sign test is enough.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// FACILITY_WIN32 form of a Win32 error code; 0 stays 0.
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t code) {
    // Only the low 16 bits of the code are kept beneath the 0x8007 prefix: 5 becomes 0x80070005,
    // which equals E_ACCESSDENIED, and 0x57 becomes E_INVALIDARG.
    return code == 0 ? 0 : Hr((code & 0xFFFFu) | 0x80070000u);
}

}  // namespace com
