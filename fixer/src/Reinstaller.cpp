/*
 * Offers the dependency fixer and the version lookup as a COM object. Early-bound callers use the
 * methods directly and get HRESULTs; late-bound calls go through a dispatch table filled in the
 * constructor, whose handlers call the same methods and turn failures into exceptions. A
 * process-wide count of instances tells the module whether it may be unloaded.
 */
#include "Reinstaller.h"

#include <atomic>

#include "DependencyFixer.h"
#include "Files.h"
#include "VersionResource.h"
#include "win/Registry.h"

namespace fixer {

namespace {

// Atomic because objects may be created and destroyed on different threads.
std::atomic<int> liveObjects{0};

}  // namespace

Reinstaller::Reinstaller() {
    ++liveObjects;
    using Kind = com::InvokeKind;
    // The handlers capture this, which works because the table is a member and the class cannot be
    // copied. Argument indexes follow the order of the parameter names declared for each member.
    dispatch_
        .Member("FixIVIDriverDependencies", Kind::Method, {{"Prefix"}},
                [this](std::vector<com::Variant>& args) {
                    // Clears error information left by an earlier call, which could otherwise be
                    // taken for this one's.
                    com::SetErrorInfo(std::nullopt);
                    RaiseOnFailure(FixIVIDriverDependencies(args[0].ToString()));
                    return com::Variant();
                })
        .Member("GetVersionResourceValue", Kind::Method, {{"pfile"}, {"pfield"}},
                [this](std::vector<com::Variant>& args) {
                    com::SetErrorInfo(std::nullopt);
                    std::string value;
                    // S_FALSE is not a failure, so a late-bound caller whose text was too long
                    // gets an empty string and no exception.
                    RaiseOnFailure(
                        GetVersionResourceValue(args[0].ToString(), args[1].ToString(), &value));
                    return com::Variant(value);
                });
}

Reinstaller::~Reinstaller() {
    --liveObjects;
}

int Reinstaller::LiveObjects() {
    return liveObjects;
}

// This class sets no error info (the slot was cleared before the call): the bare HRESULT.
void Reinstaller::RaiseOnFailure(com::HRESULT hr) {
    // weak_from_this().lock() gives null for an object without a shared owner, where
    // shared_from_this would throw.
    if (com::FAILED(hr))
        throw com::ErrorFromHResult(hr, weak_from_this().lock(), IID_IReinstaller);
}

com::HRESULT Reinstaller::FixIVIDriverDependencies(const std::string& prefix) {
    return FixDriverRequiredFiles(win::HKEY_LOCAL_MACHINE, kInstalledDriversKey, prefix.c_str());
}

com::HRESULT Reinstaller::GetVersionResourceValue(const std::string& file, const std::string& field,
                                                  std::string* value) {
    if (!value)
        return com::E_POINTER;
    // The buffer includes the terminator, so values up to 259 characters fit. A longer one answers
    // S_FALSE and leaves *value empty.
    char text[kMaxPath] = {};
    win::DWORD length = sizeof text;
    // The namespace must be spelled out: inside the class the bare name finds the member function,
    // which takes other arguments.
    const com::HRESULT hr =
        fixer::GetVersionResourceValue(file.c_str(), field.c_str(), text, &length);
    *value = hr == com::S_OK ? std::string(text) : std::string();
    return hr;
}

com::HRESULT Reinstaller::InterfaceSupportsErrorInfo(const com::IID& iid) {
    return iid == IID_IReinstaller ? com::S_OK : com::S_FALSE;
}

com::Variant Reinstaller::Invoke(const std::string& member, com::InvokeKind kind,
                                 std::vector<com::Variant> positional,
                                 std::vector<com::NamedArg> named) {
    return dispatch_.Invoke(member, kind, std::move(positional), std::move(named));
}

}  // namespace fixer
