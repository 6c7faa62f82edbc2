/*
 * Turns a ProgID or CLSID into a live object and writes or removes the registry keys that make
 * this possible. Creation resolves the ProgID to a CLSID, looks for a factory registered in this
 * process, and otherwise loads the library named under InprocServer32 and asks it for a factory.
 * Server libraries use the other half: they answer factory requests from a table of served classes
 * and register that table under their own file path. The process-wide factory map is the shared
 * state here, guarded by its own mutex.
 */
#include "com/Activation.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "win/Environment.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace com {

namespace {

using win::HKEY;
using win::HKEY_CLASSES_ROOT;

class FunctionFactory : public IClassFactory {
  public:
    explicit FunctionFactory(std::function<ObjectPtr()> make) : make_(std::move(make)) {}
    HRESULT CreateInstance(ObjectPtr* object) override {
        if (!object)
            return E_POINTER;
        *object = make_();
        // A callable that yields null is reported as a failure, so a success code implies an
        // object. Exceptions from the callable are not caught here.
        return *object ? S_OK : E_OUTOFMEMORY;
    }

  private:
    std::function<ObjectPtr()> make_;
};

struct ProcessClasses {
    std::mutex lock;
    std::map<CLSID, ClassFactoryPtr> factories;
};
ProcessClasses& Classes() {
    // Built on first use, so a class can be registered from a static initialiser in another source
    // file regardless of initialisation order.
    static ProcessClasses classes;
    return classes;
}

// Hands out a shared pointer copied under the lock. The factory therefore survives a concurrent
// RevokeClassObject, and it runs after the lock is released, so an object's construction may
// itself activate or register classes without deadlock.
ClassFactoryPtr ProcessFactory(const CLSID& clsid) {
    auto& classes = Classes();
    std::lock_guard guard(classes.lock);
    auto it = classes.factories.find(clsid);
    return it == classes.factories.end() ? nullptr : it->second;
}

std::string ClassKey(const CLSID& clsid) {
    return "CLSID\\" + FormatGuid(clsid);
}

// A text value of an HKCR key, or nullopt when the key or value is missing or not text.
std::optional<std::string> ReadText(const std::string& path, const std::string& name = "") {
    HKEY key = 0;
    if (win::RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, win::KEY_QUERY_VALUE, &key) !=
        win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    win::RegValue value;
    const win::LONG rc = win::RegQueryValue(key, name, &value);
    // Closed before the result is examined, so the early return below leaves no open key.
    win::RegCloseKey(key);
    if (rc != win::ERROR_SUCCESS ||
        (value.type != win::REG_SZ && value.type != win::REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::string text(value.data.begin(), value.data.end());
    // Registry text is commonly stored with its terminating null, as WriteText does. It must go
    // before the text is parsed as a GUID or used as a path.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return value.type == win::REG_EXPAND_SZ ? win::ExpandEnvironment(text) : text;
}

// Any failure to open counts as absent, including a refused access.
bool KeyExists(const std::string& path) {
    HKEY key = 0;
    if (win::RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, win::KEY_QUERY_VALUE, &key) !=
        win::ERROR_SUCCESS) {
        return false;
    }
    win::RegCloseKey(key);
    return true;
}

// Creates HKCR\path and sets its text value `name` (the default for ""); false on failure.
bool WriteText(const std::string& path, const std::string& name, const std::string& text) {
    HKEY key = 0;
    if (win::RegCreateKeyEx(HKEY_CLASSES_ROOT, path, win::REG_OPTION_NON_VOLATILE, win::KEY_WRITE,
                            &key, nullptr) != win::ERROR_SUCCESS) {
        return false;
    }
    // The terminator is part of the stored size: "Apartment" is written as 10 bytes, and ReadText
    // strips the last one again.
    const std::string data = text + '\0';
    const win::LONG rc =
        win::RegSetValueEx(key, name, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.data()),
                           static_cast<win::DWORD>(data.size()));
    win::RegCloseKey(key);
    return rc == win::ERROR_SUCCESS;
}

// Makes a key whose mere presence carries the meaning, such as Programmable. A key that already
// exists is opened, so registering again succeeds.
bool CreateKey(const std::string& path) {
    HKEY key = 0;
    if (win::RegCreateKeyEx(HKEY_CLASSES_ROOT, path, win::REG_OPTION_NON_VOLATILE, win::KEY_WRITE,
                            &key, nullptr) != win::ERROR_SUCCESS) {
        return false;
    }
    win::RegCloseKey(key);
    return true;
}

// Removes HKCR\path with its subkeys; a key that is not there is no failure.
bool RemoveTree(const std::string& path) {
    const win::LONG rc = win::RegDeleteTree(HKEY_CLASSES_ROOT, path);
    return rc == win::ERROR_SUCCESS || rc == win::ERROR_FILE_NOT_FOUND;
}

// The CLSID a ProgID key names: through CurVer first (the version-independent ProgID
// names its current version), then its own CLSID key. Depth guards a CurVer loop.
std::optional<CLSID> ProgIdClass(const std::string& progId, int depth) {
    // A ProgID is one key name: a path would reach into other parts of HKCR.
    if (progId.empty() || progId.find('\\') != std::string::npos || depth > 8 ||
        !KeyExists(progId)) {
        return std::nullopt;
    }
    if (auto curVer = ReadText(progId + "\\CurVer"); curVer && !curVer->empty()) {
        // If the current version does not resolve, control falls through to this key's own CLSID.
        // Depths 0 to 8 are followed, so a ProgID whose CurVer names itself is visited nine times
        // and then answers from its own CLSID key.
        if (auto clsid = ProgIdClass(*curVer, depth + 1))
            return clsid;
    }
    if (auto text = ReadText(progId + "\\CLSID"))
        return ParseGuid(*text);
    return std::nullopt;
}

// Precondition: c.typeLib holds a value. Both callers test it first.
std::string TypeLibKey(const ClassRegistration& c) {
    return "TypeLib\\" + FormatGuid(*c.typeLib);
}

// Writes the class key, then the ProgIDs, type library and interfaces. The "ok &&" chain skips
// each later write once one has failed; keys already written stay in place.
bool RegisterClass(const ClassRegistration& c, const std::string& serverPath) {
    const std::string key = ClassKey(c.clsid);
    const std::string clsidText = FormatGuid(c.clsid);
    bool ok = WriteText(key, "", c.description);
    if (c.localServer) {
        ok = ok && WriteText(key + "\\LocalServer32", "", serverPath);
    } else {
        ok = ok && WriteText(key + "\\InprocServer32", "", serverPath);
        if (!c.threadingModel.empty()) {
            ok = ok && WriteText(key + "\\InprocServer32", "ThreadingModel", c.threadingModel);
        }
    }
    if (!c.progId.empty())
        ok = ok && WriteText(key + "\\ProgID", "", c.progId);
    if (!c.versionIndependentProgId.empty()) {
        ok = ok && WriteText(key + "\\VersionIndependentProgID", "", c.versionIndependentProgId);
    }
    if (c.programmable)
        ok = ok && CreateKey(key + "\\Programmable");
    if (c.typeLib)
        ok = ok && WriteText(key + "\\TypeLib", "", FormatGuid(*c.typeLib));

    if (!c.progId.empty()) {
        ok = ok && WriteText(c.progId, "", c.description);
        ok = ok && WriteText(c.progId + "\\CLSID", "", clsidText);
    }
    // The unversioned name gets both CLSID and CurVer, so ProgIdClass can still resolve it when
    // the versioned key is gone.
    if (!c.versionIndependentProgId.empty()) {
        ok = ok && WriteText(c.versionIndependentProgId, "", c.description);
        ok = ok && WriteText(c.versionIndependentProgId + "\\CLSID", "", clsidText);
        if (!c.progId.empty()) {
            ok = ok && WriteText(c.versionIndependentProgId + "\\CurVer", "", c.progId);
        }
    }
    if (c.typeLib && !c.typeLibHelp.empty()) {
        ok = ok && WriteText(TypeLibKey(c) + "\\" + c.typeLibVersion, "", c.typeLibHelp);
    }
    for (const InterfaceRegistration& i : c.interfaces) {
        const std::string ikey = "Interface\\" + FormatGuid(i.iid);
        ok = ok && WriteText(ikey, "", i.name);
        if (c.typeLib) {
            ok = ok && WriteText(ikey + "\\TypeLib", "", FormatGuid(*c.typeLib));
            ok = ok && WriteText(ikey + "\\TypeLib", "Version", c.typeLibVersion);
        }
    }
    return ok;
}

// A ProgID key goes only while it still names this class: another server may have taken
// the name over since.
bool RemoveProgId(const std::string& progId, const CLSID& clsid) {
    if (progId.empty() || !KeyExists(progId))
        return true;
    // Only a readable CLSID of a different class protects the key. A missing or malformed one does
    // not, and the key is removed. Leaving another class's key alone counts as success.
    if (auto text = ReadText(progId + "\\CLSID")) {
        if (auto named = ParseGuid(*text); named && *named != clsid)
            return true;
    }
    return RemoveTree(progId);
}

bool UnregisterClass(const ClassRegistration& c) {
    const std::string key = ClassKey(c.clsid);
    // A class served both in-process and by a program keeps its other server's
    // registration: only this server's key goes, and the rest with the last server.
    if (!RemoveTree(key + (c.localServer ? "\\LocalServer32" : "\\InprocServer32")))
        return false;
    if (KeyExists(key + "\\InprocServer32") || KeyExists(key + "\\LocalServer32"))
        return true;
    // Here the removal stands to the left of "&& ok", so each step runs even after an earlier one
    // failed, and the failure is still reported. Swapping the operands would stop the cleanup at
    // the first error.
    bool ok = RemoveTree(key);
    ok = RemoveProgId(c.progId, c.clsid) && ok;
    ok = RemoveProgId(c.versionIndependentProgId, c.clsid) && ok;
    for (const InterfaceRegistration& i : c.interfaces) {
        ok = RemoveTree("Interface\\" + FormatGuid(i.iid)) && ok;
    }
    if (c.typeLib && !c.typeLibHelp.empty())
        ok = RemoveTree(TypeLibKey(c)) && ok;
    return ok;
}

}  // namespace

ClassFactoryPtr MakeClassFactory(std::function<ObjectPtr()> make) {
    return std::make_shared<FunctionFactory>(std::move(make));
}

HRESULT CLSIDFromProgID(const std::string& progId, CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    // On failure the caller's clsid is left as it was.
    auto found = ProgIdClass(progId, 0);
    if (!found)
        return REGDB_E_CLASSNOTREG;
    *clsid = *found;
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, ObjectPtr* object) {
    if (!object)
        return E_POINTER;
    // Cleared first, so an early return cannot leave the caller holding an old object.
    object->reset();
    // A factory found here bypasses the registry and the loader. A null factory registered for the
    // class acts like none and leads on to the registry.
    ClassFactoryPtr factory = ProcessFactory(clsid);
    if (!factory) {
        // Only in-process servers can be loaded: a class served by a program alone is
        // not available here.
        auto path = ReadText(ClassKey(clsid) + "\\InprocServer32");
        // A missing key or value means the class is not registered, while an empty path means it
        // is registered without a usable library.
        if (!path)
            return REGDB_E_CLASSNOTREG;
        if (path->empty())
            return CO_E_DLLNOTFOUND;
        // Loaded once and kept: servers are not unloaded while the process runs.
        win::HMODULE module = win::LoadLibrary(*path);
        if (!module)
            return CO_E_DLLNOTFOUND;
        auto getClassObject = win::GetProc<DllGetClassObjectProc>(module, "DllGetClassObject");
        if (!getClassObject)
            return CO_E_ERRORINDLL;
        const HRESULT hr = getClassObject(clsid, &factory);
        if (FAILED(hr))
            return hr;
        // A server may report success yet leave the factory null; without this check the call
        // below would dereference it.
        if (!factory)
            return E_UNEXPECTED;
    }
    const HRESULT hr = factory->CreateInstance(object);
    if (FAILED(hr)) {
        object->reset();
        return hr;
    }
    // Other success codes, such as S_FALSE, pass through unchanged, but only together with an
    // object.
    return *object ? hr : E_UNEXPECTED;
}

// The distinct HRESULTs of lookup and creation all collapse into error 429 here; call the HRESULT
// forms when the reason matters.
ObjectPtr CreateObject(const std::string& progId) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        throw ComError::Runtime(429);
    return CreateInstance(clsid);
}

ObjectPtr CreateInstance(const CLSID& clsid) {
    ObjectPtr object;
    if (FAILED(CoCreateInstance(clsid, &object)))
        throw ComError::Runtime(429);
    return object;
}

void RegisterClassObject(const CLSID& clsid, ClassFactoryPtr factory) {
    auto& classes = Classes();
    std::lock_guard guard(classes.lock);
    // A second registration for the same CLSID replaces the first.
    classes.factories[clsid] = std::move(factory);
}

void RevokeClassObject(const CLSID& clsid) {
    auto& classes = Classes();
    std::lock_guard guard(classes.lock);
    classes.factories.erase(clsid);
}

HRESULT RegisterServer(const std::vector<ClassRegistration>& classes,
                       const std::string& serverPath) {
    for (const ClassRegistration& c : classes) {
        // Stops at the first class that fails and does not undo the classes already registered.
        if (!RegisterClass(c, serverPath))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT UnregisterServer(const std::vector<ClassRegistration>& classes) {
    bool ok = true;
    // Unlike RegisterServer, this goes on after a failure, so one stuck class does not keep the
    // others registered.
    for (const ClassRegistration& c : classes)
        ok = UnregisterClass(c) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT GetServedClassObject(const std::vector<ServedClass>& classes, const CLSID& clsid,
                             ClassFactoryPtr* factory) {
    if (!factory)
        return E_POINTER;
    factory->reset();
    for (const ServedClass& c : classes) {
        // The new factory holds its own copy of the callable, so it does not depend on the table
        // staying alive.
        if (c.registration.clsid == clsid) {
            *factory = MakeClassFactory(c.make);
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

namespace {
std::vector<ClassRegistration> Registrations(const std::vector<ServedClass>& classes) {
    std::vector<ClassRegistration> out;
    for (const ServedClass& c : classes)
        out.push_back(c.registration);
    return out;
}
}  // namespace

HRESULT RegisterServedClasses(const std::vector<ServedClass>& classes, const void* self) {
    return RegisterServer(Registrations(classes), ModulePathOf(self));
}

HRESULT UnregisterServedClasses(const std::vector<ServedClass>& classes) {
    return UnregisterServer(Registrations(classes));
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    // dladdr1 finds the loaded module that contains the address and returns its link map entry. An
    // address in no module gives an empty path.
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) {
        return "";
    }
    std::error_code ec;
    // The program itself has no name of its own in the link map.
    if (!map->l_name || !*map->l_name) {
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? "" : self.string();
    }
    // Resolves symbolic links and relative parts, so the registered path does not depend on the
    // working directory. If that fails, the loader's own name is used.
    auto path = std::filesystem::weakly_canonical(map->l_name, ec);
    return ec ? std::string(map->l_name) : path.string();
}

}  // namespace com
