// Helpers shared by the wizard's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "com/Activation.h"
#include "com/ComError.h"
#include "com/Text.h"
#include "store/CConfigTree.h"
#include "store/CTolvanerConfigurator.h"
#include "testing/TestMachine.h"
#include "win/Loader.h"
#include "wizard/CConfigurator.h"
#include "wizard/CSettings.h"
#include "wizard/modWizard.h"

namespace wizard_testing {

inline com::ComError Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e;
    }
    return com::ComError(0, "", "nothing raised");
}

// A machine folder whose VXIplug&play root is C:\VXIPNP\ with the wizard's fixture
// configuration (or the texts given), the configuration library and the driver helper
// registered, and a fresh wizard model.
class WizardMachine : public testing_support::TestMachine {
  public:
    static constexpr const char* kIviConf = "VXIPNP/winNT/niivi/ivi.ini";
    static constexpr const char* kVisaConf = "VXIPNP/winNT/nivisa/visaconf.ini";

    WizardMachine() : WizardMachine(Fixture("ivi.ini"), Fixture("visaconf.ini")) {}
    WizardMachine(const std::string& ivi, const std::string& visa) {
        WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
        WriteFile(std::string("drives/c/") + kIviConf, ivi);
        WriteFile(std::string("drives/c/") + kVisaConf, visa);
        Register("tvstore.dll");
        Register("TVCLHelper.dll");
        wizard::SetWizardModel(std::make_shared<wizard::CConfigurator>());
    }
    ~WizardMachine() { wizard::SetWizardModel(nullptr); }

    static std::string Fixture(const std::string& name) {
        return testing_support::ReadAll(std::string(WIZARD_FIXTURES) + "/" + name);
    }

    // The model, given a configurator of the test's own, initialised.
    std::shared_ptr<wizard::CConfigurator> Model() {
        const auto model = wizard::WizardModel();
        if (model->State() == wizard::CConfigurator::State_New) {
            configurator = std::make_shared<store::CTolvanerConfigurator>();
            model->Configurator(configurator);
            model->Initialize();
        }
        return model;
    }

    std::shared_ptr<store::CTolvanerConfigurator> configurator;

  private:
    static void Register(const char* library) {
        const auto server = win::LoadLibrary(library);
        if (!server)
            throw std::runtime_error(std::string("cannot load ") + library);
        const auto registerServer =
            win::GetProc<com::DllRegisterServerProc>(server, "DllRegisterServer");
        if (!registerServer || registerServer() != com::S_OK)
            throw std::runtime_error(std::string("cannot register ") + library);
    }
};

// A bag of the name/value pairs, initialised without a node.
inline wizard::CSettingsPtr Bag(
    std::initializer_list<std::pair<std::string, std::string>> settings) {
    const auto bag = wizard::CSettings::New();
    for (const auto& [name, value] : settings)
        bag->Create(name, value);
    return bag;
}

// The bag as "name=value" lines, in order.
inline std::string Text(const wizard::CSettingsPtr& bag) {
    std::string out;
    for (const auto& setting : bag->NewEnum())
        out += setting->Name() + "=" + setting->Value() + "\n";
    return out;
}

// An item node as a view tree names it, with an attribute tree of the pairs.
inline store::CConfigTree::Ptr Node(
    const store::CConfigTree::Ptr& parent, const std::string& name,
    std::initializer_list<std::pair<std::string, std::string>> attributes) {
    const auto values = store::CConfigTree::Create();
    for (const auto& [key, value] : attributes)
        values->Add(key, com::Variant(value));
    return parent->Add(name, com::Variant(com::ObjectPtr(values)));
}

// The direct child of that name (without regard to case), or null.
inline store::CConfigTree::Ptr Child(const store::CConfigTree::Ptr& node, const std::string& name) {
    for (std::int32_t i = 1; node && i <= node->ChildCount(); ++i) {
        if (com::SameText(node->ChildAt(i)->Name(), name))
            return node->ChildAt(i);
    }
    return nullptr;
}

// A view tree as text: one line per node in pre-order, two blanks of indent per level,
// the node's name, then the leaves of its value tree as "@name=value".
inline void Dump(const store::CConfigTree& node, std::string& out, std::size_t indent = 0) {
    out += std::string(indent, ' ') + node.Name() + "\n";
    if (const auto values =
            node.Value().IsObject() ? node.Value().ToObjectAs<store::CConfigTree>() : nullptr) {
        for (std::int32_t i = 1; i <= values->ChildCount(); ++i) {
            const auto& leaf = *values->ChildAt(i);
            out += std::string(indent + 2, ' ') + "@" + leaf.Name() + "=" +
                   leaf.Value().ToString() + "\n";
        }
    }
    for (std::int32_t i = 1; i <= node.ChildCount(); ++i)
        Dump(*node.ChildAt(i), out, indent + 2);
}
inline std::string Dump(const store::CConfigTree::Ptr& tree) {
    std::string out;
    if (tree)
        Dump(*tree, out);
    return out;
}

// The operation node's entries under a node, dumped; "" when it has none.
inline std::string Operations(const store::CConfigTree::Ptr& node) {
    const auto operation = wizard::FindOperationNode(node);
    return operation ? Dump(operation) : "";
}

}  // namespace wizard_testing
