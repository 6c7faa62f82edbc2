#include "com/ErrorInfo.h"

#include <map>

#include "com/HResult.h"

namespace com {

namespace {

thread_local std::optional<ErrorInfo> currentError;

// The runtime error a failing HRESULT stands for, or the HRESULT itself.
std::int32_t RuntimeNumberOf(HRESULT hr) {
    // FACILITY_CONTROL carries a runtime error number in its low word.
    if ((static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x800A0000u)
        return hr & 0xFFFF;
    switch (hr) {
        case E_OUTOFMEMORY:
            return 7;
        case E_INVALIDARG:
            return 5;
        case DISP_E_TYPEMISMATCH:
            return 13;
        case DISP_E_MEMBERNOTFOUND:
        case DISP_E_UNKNOWNNAME:
            return 438;
        case DISP_E_PARAMNOTFOUND:
            return 448;
        case DISP_E_PARAMNOTOPTIONAL:
            return 449;
        case DISP_E_BADPARAMCOUNT:
            return 450;
    }
    return hr;
}

// "Automation error" with the system's text of the HRESULT where it has one.
std::string AutomationErrorText(HRESULT hr) {
    static const std::map<HRESULT, std::string> texts = {
        {E_NOTIMPL, "Not implemented"},
        {E_NOINTERFACE, "No such interface supported"},
        {E_POINTER, "Invalid pointer"},
        {E_FAIL, "Unspecified error"},
        {E_UNEXPECTED, "Catastrophic failure"},
        {E_ACCESSDENIED, "Access is denied."},
        {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
        {REGDB_E_CLASSNOTREG, "Class not registered"},
        {STG_E_FILENOTFOUND, "The system cannot find the file specified."},
    };
    auto it = texts.find(hr);
    return it == texts.end() ? "Automation error" : "Automation error\n" + it->second;
}

}  // namespace

void SetErrorInfo(std::optional<ErrorInfo> info) {
    currentError = std::move(info);
}

std::optional<ErrorInfo> GetErrorInfo() {
    std::optional<ErrorInfo> taken = std::move(currentError);
    currentError.reset();
    return taken;
}

ComError ErrorFromHResult(HRESULT hr, const ObjectPtr& callee, const IID& iid) {
    // The slot is taken either way, so that a description left by this failure never
    // attaches itself to a later one.
    std::optional<ErrorInfo> info = GetErrorInfo();
    bool supported = false;
    if (auto support = std::dynamic_pointer_cast<ISupportErrorInfo>(callee)) {
        supported = support->InterfaceSupportsErrorInfo(iid) == S_OK;
    }
    const std::int32_t number = RuntimeNumberOf(hr);
    const std::string standard =
        number != hr ? RuntimeErrorDescription(number) : AutomationErrorText(hr);
    if (supported && info) {
        return ComError(number, info->source,
                        info->description.empty() ? standard : info->description, info->helpFile,
                        info->helpContext);
    }
    return ComError(number, "", standard);
}

}  // namespace com
