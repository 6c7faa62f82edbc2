// The COM object of TNFixer: IReinstaller bound early or late, over the plain exports.
#pragma once

#include <memory>

#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "fixer/IReinstaller.h"

namespace fixer {

class Reinstaller : public IReinstaller,
                    public com::ISupportErrorInfo,
                    public com::IDispatch,
                    public std::enable_shared_from_this<Reinstaller> {
  public:
    Reinstaller();
    ~Reinstaller() override;
    Reinstaller(const Reinstaller&) = delete;
    Reinstaller& operator=(const Reinstaller&) = delete;

    com::HRESULT FixIVIDriverDependencies(const std::string& prefix) override;
    com::HRESULT GetVersionResourceValue(const std::string& file, const std::string& field,
                                         std::string* value) override;
    com::HRESULT InterfaceSupportsErrorInfo(const com::IID& iid) override;
    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override;

    // Objects alive in this process, for DllCanUnloadNow.
    static int LiveObjects();

  private:
    // What a late-bound caller raises for a failing answer.
    void RaiseOnFailure(com::HRESULT hr);

    com::DispatchTable dispatch_;
};

}  // namespace fixer
