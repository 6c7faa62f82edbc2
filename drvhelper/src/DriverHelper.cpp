/*
 * Asks an IVI-C driver library which instrument models it supports and reports driver failures as
 * an HRESULT with matching error info on the thread. GetSupportedModels does the work: it loads
 * the library, looks up entry points built from the caller's prefix, queries without a session
 * and, if that does not return zero, opens a simulated session and queries again. Library and
 * Session release what they hold in their destructors, so early returns need no cleanup.
 * Late-bound callers reach the same method through Invoke and the dispatch table, where a failing
 * HRESULT becomes an exception.
 */
#include "DriverHelper.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "win/Loader.h"
#include "win/Resources.h"

namespace drvhelper {

namespace {

// The IVI-C entry points, with VISA's scalar types.
using ViStatus = std::int32_t;
using ViSession = std::uint32_t;
using ViAttr = std::uint32_t;
using ViInt32 = std::int32_t;
using ViBoolean = std::uint16_t;
using GetAttributeViStringProc = ViStatus (*)(ViSession vi, const char* repCapIdentifier,
                                              ViAttr attribute, ViInt32 bufferSize, char* value);
using InitWithOptionsProc = ViStatus (*)(const char* resourceName, ViBoolean idQuery,
                                         ViBoolean reset, const char* optionString, ViSession* vi);
using CloseProc = ViStatus (*)(ViSession vi);

constexpr ViAttr IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS = 1050327;
constexpr std::size_t kModelBuffer = 1024;
constexpr std::size_t kMaxDescription = 511;

// String ids in the module's resources, passed to SetErrorDescription. Two of them go with
// TVCL_E_FUNCTIONNOTFOUND, so only the text tells which entry point is missing.
enum Description {
    kDriverNotFound = 101,
    kNoGetAttribute = 102,
    kNoInitWithOptions = 103,
    kNoSupportedModels = 104,
    kInitFailed = 105,
};

std::atomic<int> liveObjects{0};

// The thread's error info with the text of that string, no source and no interface.
void SetErrorDescription(int id) {
    std::string text = win::Resources("TVCLHelper").Text(id);
    if (text.size() > kMaxDescription)
        text.resize(kMaxDescription);
    com::ErrorInfo info;
    info.description = std::move(text);
    com::SetErrorInfo(std::move(info));
}

com::HRESULT Fail(com::HRESULT hr, int description) {
    SetErrorDescription(description);
    return hr;
}

// Owns the loaded module. A pointer obtained from Entry can be called only while this object
// lives, and callers test it for null because a driver need not export every function.
class Library {
  public:
    explicit Library(const std::string& name) : module_(win::LoadLibrary(name)) {}
    ~Library() {
        if (module_)
            win::FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    explicit operator bool() const { return module_ != nullptr; }
    template <typename F>
    F Entry(const std::string& name) const {
        return win::GetProc<F>(module_, name.c_str());
    }

  private:
    win::HMODULE module_;
};

// Closes the simulated session, when the driver can, before the library goes.
class Session {
  public:
    explicit Session(CloseProc close) : close_(close) {}
    ~Session() {
        // A zero handle means no session was stored. A driver whose initialisation returned a
        // warning may still have stored one, and it is closed here as well.
        if (close_ && vi_ != 0)
            close_(vi_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ViSession* Address() { return &vi_; }
    ViSession Handle() const { return vi_; }

  private:
    CloseProc close_;
    ViSession vi_ = 0;
};

}  // namespace

DriverHelper::DriverHelper() {
    ++liveObjects;
    dispatch_.Member(
        "GetSupportedModels", com::InvokeKind::Method, {{"DriverPrefix"}, {"DriverDLL"}},
        [this](std::vector<com::Variant>& args) {
            // Clears what an earlier call left on this thread, so a failure that sets no
            // description of its own, such as E_OUTOFMEMORY, is not raised with an old text.
            com::SetErrorInfo(std::nullopt);
            std::string models;
            RaiseOnFailure(GetSupportedModels(args[0].ToString(), args[1].ToString(), &models));
            return com::Variant(models);
        });
}

DriverHelper::~DriverHelper() {
    --liveObjects;
}

void DriverHelper::RaiseOnFailure(com::HRESULT hr) {
    if (com::FAILED(hr)) {
        // weak_from_this().lock() gives null rather than throwing when no shared_ptr owns the
        // object.
        throw com::ErrorFromHResult(hr, weak_from_this().lock(), IID_IDriverHelper);
    }
}

int DriverHelper::LiveObjects() {
    return liveObjects;
}

com::HRESULT DriverHelper::GetSupportedModels(const std::string& driverPrefix,
                                              const std::string& driverDll, std::string* result) {
    if (!result)
        return com::E_POINTER;
    // Cleared before the first step that can fail, so an error leaves an empty string and not an
    // old list.
    result->clear();
    std::vector<char> buffer;
    try {
        buffer.assign(kModelBuffer, '\0');
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    }
    // The driver may fill all but the last byte, which keeps the text terminated.
    const ViInt32 room = static_cast<ViInt32>(kModelBuffer - 1);
    const std::string getAttribute = driverPrefix + "_GetAttributeViString";
    const std::string initWithOptions = driverPrefix + "_InitWithOptions";

    // An empty name names no driver: nothing is loaded for it.
    if (driverDll.empty())
        return Fail(TVCL_E_DRIVERNOTFOUND, kDriverNotFound);
    const Library library(driverDll);
    if (!library)
        return Fail(TVCL_E_DRIVERNOTFOUND, kDriverNotFound);
    const auto get = library.Entry<GetAttributeViStringProc>(getAttribute);
    if (!get)
        return Fail(TVCL_E_FUNCTIONNOTFOUND, kNoGetAttribute);

    // Many drivers answer without a session; any other status, warnings too, asks again
    // on a simulated one.
    if (get(0, "", IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, room, buffer.data()) != 0) {
        const auto init = library.Entry<InitWithOptionsProc>(initWithOptions);
        if (!init)
            return Fail(TVCL_E_FUNCTIONNOTFOUND, kNoInitWithOptions);
        // Declared after library and so destroyed before it: the close function must run while the
        // driver is still loaded. A driver without that entry gives null, and closing is skipped.
        Session session(library.Entry<CloseProc>(driverPrefix + "_close"));
        if (init("", 0, 0, "Simulate=1", session.Address()) != 0) {
            return Fail(TVCL_E_INITDRIVERFAILED, kInitFailed);
        }
        // The first query may have left text behind; without the wipe, a second query that
        // succeeds but writes nothing would return it.
        std::fill(buffer.begin(), buffer.end(), '\0');
        if (get(session.Handle(), "", IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, room, buffer.data()) !=
            0) {
            return Fail(TVCL_E_NOSUPPORTEDMODELS, kNoSupportedModels);
        }
    }
    try {
        *result = std::string(buffer.data());
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    }
    return com::S_OK;
}

com::HRESULT DriverHelper::InterfaceSupportsErrorInfo(const com::IID& iid) {
    return iid == IID_IDriverHelper ? com::S_OK : com::S_FALSE;
}

com::Variant DriverHelper::Invoke(const std::string& member, com::InvokeKind kind,
                                  std::vector<com::Variant> positional,
                                  std::vector<com::NamedArg> named) {
    return dispatch_.Invoke(member, kind, std::move(positional), std::move(named));
}

}  // namespace drvhelper
