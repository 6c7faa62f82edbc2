// The COM object of TVCLHelper: asks an IVI-C driver library for its instrument models.
#pragma once

#include <memory>

#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "drvhelper/IDriverHelper.h"

namespace drvhelper {

class DriverHelper : public IDriverHelper,
                     public com::ISupportErrorInfo,
                     public com::IDispatch,
                     public std::enable_shared_from_this<DriverHelper> {
  public:
    DriverHelper();
    ~DriverHelper() override;
    DriverHelper(const DriverHelper&) = delete;
    DriverHelper& operator=(const DriverHelper&) = delete;

    com::HRESULT GetSupportedModels(const std::string& driverPrefix, const std::string& driverDll,
                                    std::string* result) override;
    com::HRESULT InterfaceSupportsErrorInfo(const com::IID& iid) override;
    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override;

    // Objects alive in this process, for DllCanUnloadNow.
    static int LiveObjects();

  private:
    // What a late-bound caller raises for a failing answer: the description set with it.
    void RaiseOnFailure(com::HRESULT hr);

    com::DispatchTable dispatch_;
};

}  // namespace drvhelper
