// Class activation by ProgID and CLSID through HKEY_CLASSES_ROOT and the library loader,
// and what an in-process server library exports.
//
// HKCR\<ProgID>\CLSID (or \CurVer to the versioned ProgID) names the class;
// HKCR\CLSID\{...}\InprocServer32 names the server library, which is loaded through the
// loader and asked for the class's factory with its exported DllGetClassObject. Servers are
// never unloaded while the process runs. Classes registered in the process itself
// (RegisterClassObject) are found first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Variant.h"

namespace com {

class IClassFactory {
  public:
    virtual ~IClassFactory() = default;
    virtual HRESULT CreateInstance(ObjectPtr* object) = 0;
};
using ClassFactoryPtr = std::shared_ptr<IClassFactory>;

// A factory over a callable that makes the object.
ClassFactoryPtr MakeClassFactory(std::function<ObjectPtr()> make);

// The exports of a server library (C symbols of these names, with these signatures).
using DllGetClassObjectProc = HRESULT (*)(const CLSID& clsid, ClassFactoryPtr* factory);
using DllCanUnloadNowProc = HRESULT (*)();
using DllRegisterServerProc = HRESULT (*)();
using DllUnregisterServerProc = HRESULT (*)();

// HRESULT forms: REGDB_E_CLASSNOTREG (no such class or ProgID, or a class served by a
// program only), CO_E_DLLNOTFOUND (library missing or refused to load), CO_E_ERRORINDLL
// (no DllGetClassObject), or what the factory answered. A ComError the object's
// construction raises passes through unchanged.
HRESULT CLSIDFromProgID(const std::string& progId, CLSID* clsid);
HRESULT CoCreateInstance(const CLSID& clsid, ObjectPtr* object);

// Raising forms, as CreateObject and New: any failure raises 429 with its standard text.
ObjectPtr CreateObject(const std::string& progId);
ObjectPtr CreateInstance(const CLSID& clsid);
template <typename T>
std::shared_ptr<T> CreateInstanceAs(const CLSID& clsid) {
    auto object = std::dynamic_pointer_cast<T>(CreateInstance(clsid));
    if (!object)
        throw ComError::Runtime(429);
    return object;
}

// A class served by this process itself, found before the registry.
void RegisterClassObject(const CLSID& clsid, ClassFactoryPtr factory);
void RevokeClassObject(const CLSID& clsid);

// What self-registration writes for one class, as a registry script would.
struct InterfaceRegistration {
    IID iid;
    std::string name;
};
struct ClassRegistration {
    CLSID clsid;
    std::string description;               // default value of HKCR\CLSID\{...}
    std::string progId;                    // "Lib.Class.1"; empty: none
    std::string versionIndependentProgId;  // "Lib.Class"; empty: none
    std::string threadingModel = "Apartment";
    std::optional<GUID> typeLib;
    std::string typeLibVersion = "1.0";
    std::string typeLibHelp;  // HKCR\TypeLib\{...}\<version> (default); empty: no key
    bool programmable = true;
    bool localServer = false;  // LocalServer32 (a program) instead of InprocServer32
    std::vector<InterfaceRegistration> interfaces;
};

// Writes the keys of the classes, with serverPath as the server's (Windows or native)
// path. Answers S_OK or SELFREG_E_CLASS.
HRESULT RegisterServer(const std::vector<ClassRegistration>& classes,
                       const std::string& serverPath);
// Removes what RegisterServer wrote. Answers S_OK or SELFREG_E_CLASS.
HRESULT UnregisterServer(const std::vector<ClassRegistration>& classes);

// One class an in-process server library serves: what it registers and how it is made.
struct ServedClass {
    ClassRegistration registration;
    std::function<ObjectPtr()> make;
};
// What a server library's DllGetClassObject, DllRegisterServer and DllUnregisterServer
// do for the classes it serves; self is an address inside the library, which names the
// file to register: one of a name no other library exports (a function of internal
// linkage), since an exported name may resolve to a library loaded before this one.
HRESULT GetServedClassObject(const std::vector<ServedClass>& classes, const CLSID& clsid,
                             ClassFactoryPtr* factory);
HRESULT RegisterServedClasses(const std::vector<ServedClass>& classes, const void* self);
HRESULT UnregisterServedClasses(const std::vector<ServedClass>& classes);

// The native path of the library or program that holds the given address (for a
// server's DllRegisterServer to name itself).
std::string ModulePathOf(const void* address);

}  // namespace com
