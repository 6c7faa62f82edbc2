// The test server's class, as its clients bind it early.
#pragma once

#include <string>

#include "com/Activation.h"
#include "com/ErrorInfo.h"

namespace comtest {

inline constexpr com::CLSID kWidgetClass{
    0x3C2E6A10, 0x8F41, 0x4B7D, {0x9A, 0x55, 0x0E, 0x1D, 0x2C, 0x3B, 0x4A, 0x01}};
inline constexpr com::IID kWidgetInterface{
    0x3C2E6A11, 0x8F41, 0x4B7D, {0x9A, 0x55, 0x0E, 0x1D, 0x2C, 0x3B, 0x4A, 0x01}};
inline constexpr com::GUID kWidgetTypeLib{
    0x3C2E6A12, 0x8F41, 0x4B7D, {0x9A, 0x55, 0x0E, 0x1D, 0x2C, 0x3B, 0x4A, 0x01}};
inline constexpr const char* kWidgetProgId = "ComTestServer.Widget.1";
inline constexpr const char* kWidgetVersionIndependentProgId = "ComTestServer.Widget";

class IWidget : public virtual com::IUnknown {
  public:
    // Answers E_FAIL with an error object of that description and source "Widget".
    virtual com::HRESULT Fail(const std::string& description) = 0;
};

}  // namespace comtest
