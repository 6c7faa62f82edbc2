// The per-thread error-info slot, as SetErrorInfo / GetErrorInfo, and ISupportErrorInfo.
#pragma once

#include <optional>
#include <string>

#include "com/ComError.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Variant.h"

namespace com {

struct ErrorInfo {
    std::string description;
    std::string source;
    GUID guid;  // the interface that raised it
    std::string helpFile;
    std::int32_t helpContext = 0;
};

// Sets (or, with nullopt, clears) the calling thread's error object.
void SetErrorInfo(std::optional<ErrorInfo> info);
// Takes the calling thread's error object: the slot is empty afterwards.
std::optional<ErrorInfo> GetErrorInfo();

// An object that says for which of its interfaces it sets error info.
class ISupportErrorInfo : public virtual IUnknown {
  public:
    // S_OK when the interface sets error info, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;
};

// What a caller of an early-bound member that answered a failing HRESULT raises: the
// thread's error object when the callee supports error info for that interface, else the
// bare HRESULT with its standard text.
ComError ErrorFromHResult(HRESULT hr, const ObjectPtr& callee, const IID& iid);

}  // namespace com
