// A server library with one class: early-bound IWidget with error info, and a late-bound
// Execute(configurator, Parent) that answers what it was given.
#include "ComTestServer.h"

#include "com/Dispatch.h"
#include "win/Dll.h"

namespace {

using namespace com;

// One object answers both kinds of client: early-bound callers use IWidget directly, late-bound
// ones go through Invoke and the table. ISupportErrorInfo lets a caller check that the error
// object left by Fail may be used.
class Widget : public comtest::IWidget, public ISupportErrorInfo, public IDispatch {
  public:
    Widget() {
        table_.Member("Execute", InvokeKind::Method, {{"Configurator", true}, {"Parent", true}},
                      [](std::vector<Variant>& args) {
                          // Both parameters are optional, so an omitted one has to be turned into
                          // a word before the texts are joined. Passing just Parent "wnd" gives
                          // "missing/wnd".
                          auto text = [](const Variant& v) {
                              return v.IsMissing() ? std::string("missing") : v.ToString();
                          };
                          return Variant(text(args[0]) + "/" + text(args[1]));
                      });
    }
    HRESULT Fail(const std::string& description) override {
        SetErrorInfo(ErrorInfo{description, "Widget", comtest::kWidgetInterface, "", 0});
        return E_FAIL;
    }
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override {
        return iid == comtest::kWidgetInterface ? S_OK : S_FALSE;
    }
    Variant Invoke(const std::string& member, InvokeKind kind, std::vector<Variant> positional,
                   std::vector<NamedArg> named) override {
        return table_.Invoke(member, kind, std::move(positional), std::move(named));
    }

  private:
    DispatchTable table_;
};

// Registering and unregistering share this description, so what is removed matches what was
// written.
std::vector<ClassRegistration> Registration() {
    ClassRegistration c;
    c.clsid = comtest::kWidgetClass;
    c.description = "Widget Class";
    c.progId = comtest::kWidgetProgId;
    c.versionIndependentProgId = comtest::kWidgetVersionIndependentProgId;
    c.typeLib = comtest::kWidgetTypeLib;
    c.interfaces = {{comtest::kWidgetInterface, "IWidget"}};
    return {c};
}

}  // namespace

TVIO_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, ClassFactoryPtr* factory) {
    // For a foreign class the caller's factory is left untouched.
    if (clsid != comtest::kWidgetClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    *factory = MakeClassFactory([] { return std::make_shared<Widget>(); });
    return S_OK;
}

// S_FALSE means that the library is not ready to be unloaded.
TVIO_EXPORT HRESULT DllCanUnloadNow() {
    return S_FALSE;
}

TVIO_EXPORT HRESULT DllRegisterServer() {
    // The function's own address identifies the module it lives in, so the path that gets
    // registered is that of the library actually loaded.
    return RegisterServer(Registration(),
                          ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
}

TVIO_EXPORT HRESULT DllUnregisterServer() {
    return UnregisterServer(Registration());
}
