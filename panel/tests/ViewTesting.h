// A bench for the IVI view's tests: a machine folder holding one IVI and one VISA
// configuration whose items use each other in every way the views draw, a shown form with
// a tree, its image list and an attribute list, the stores read from the folder and the
// view bound to both controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "store/IviConfig.h"
#include "store/VisaConfig.h"
#include "testing/TestMachine.h"
#include "testing/UiDriver.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"
#include "win/Registry.h"

namespace view_testing {

// Four instruments: Scope and Scope2 share their hardware (and Scope2's name begins with
// Scope's), Scope2 names the driver in other letter case, Meter has an empty Driver key and
// no DefaultSetup key, Odd a reference without "->". Spare hardware names its resource
// under a key in small letters; Ghost's resource is missing from the VISA file.
inline const char* const kIviIni =
    "; bench configuration\r\n"
    "[IviLogicalNames]\r\n"
    "MyScope = VInstr->Scope\r\n"
    "Lost = VInstr->Gone\r\n"
    "DrvName = Driver->ScopeDrv\r\n"
    "Second = vinstr->scope2\r\n"
    "[LogicalName->MyScope]\r\n"
    "Description = Front scope\r\n"
    "[LogicalName->Loose]\r\n"
    "Description = Unmapped\r\n"
    "[VInstr->Scope]\r\n"
    "Description = Bench scope\r\n"
    "Hardware = Hardware->Gpib5\r\n"
    "Driver = Driver->ScopeDrv\r\n"
    "DefaultSetup = \r\n"
    "[VInstr->Scope2]\r\n"
    "Description = Second scope\r\n"
    "Hardware = Hardware->Gpib5\r\n"
    "Driver = driver->scopedrv\r\n"
    "DefaultSetup = DefaultSetup->Fast\r\n"
    "[VInstr->Meter]\r\n"
    "Driver = \r\n"
    "Hardware = Hardware->Serial1\r\n"
    "; cached\r\n"
    "Cache = True\r\n"
    "\r\n"
    "Spy = False\r\n"
    "[VInstr->Odd]\r\n"
    "Driver = NoArrow\r\n"
    "[Driver->ScopeDrv]\r\n"
    "Description = Scope driver\r\n"
    "Prefix = sd\r\n"
    "Class = Scope\r\n"
    "[Driver->Spare]\r\n"
    "Description = Unused\r\n"
    "Class = Class->Scope\r\n"
    "[Class->Scope]\r\n"
    "Description = Scopes\r\n"
    "[Class->Empty]\r\n"
    "Description = No drivers\r\n"
    "[DefaultSetup->Fast]\r\n"
    "Range = 10\r\n"
    "[DefaultSetup->Idle]\r\n"
    "[Hardware->Gpib5]\r\n"
    "Description = GPIB bench\r\n"
    "ResourceDesc = GPIB0::5::INSTR\r\n"
    "[Hardware->Serial1]\r\n"
    "Description = Serial port\r\n"
    "ResourceDesc = ASRL1::INSTR\r\n"
    "[Hardware->Spare]\r\n"
    "resourcedesc = GPIB0::5::INSTR\r\n"
    "[Hardware->Ghost]\r\n"
    "ResourceDesc = GPIB0::9::INSTR\r\n";

inline const char* const kVisaConf =
    "[GPIB-RSRC-ALIAS]\r\n"
    "NumOfResources = 2\r\n"
    "Name0 = GPIB0::5::INSTR\r\n"
    "Alias0 = scope\r\n"
    "Enabled0 = 1\r\n"
    "Static0 = 1\r\n"
    "Name1 = GPIB0::7::INSTR\r\n"
    "Alias1 = \r\n"
    "Enabled1 = 0\r\n"
    "Static1 = 0\r\n"
    "[ASRL-RSRC-ALIAS]\r\n"
    "NumOfResources = 1\r\n"
    "Name0 = ASRL1::INSTR\r\n"
    "Alias0 = \r\n"
    "Enabled0 = 1\r\n"
    "Static0 = 1\r\n"
    "SystemName0 = \"COM1\"\r\n"
    "BaudRate0 = 9600\r\n"
    "DataBits0 = 8\r\n"
    "Parity0 = 0\r\n"
    "StopBits0 = 10\r\n"
    "FlowCtrl0 = 0\r\n"
    "[TCPIP-RSRCS]\r\n"
    "NumOfResources = 0\r\n";

inline const std::vector<std::string> kImageKeys = {"Close",    "Open",        "Driver",
                                                    "Hardware", "Visa",        "DefaultSetup",
                                                    "VInstr",   "LogicalName", "Class"};

struct BenchOptions {
    const char* iviIni = kIviIni;  // null: no IVI file, an empty store
    bool visa = true;              // false: the configuration has no VISA store
    bool list = true;              // false: no attribute list is bound
};

class ViewBench {
  public:
    explicit ViewBench(const BenchOptions& options = {}) {
        machine.WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
        if (options.iviIni)
            machine.WriteFile("drives/c/VXIPNP/winNT/niivi/ivi.ini", options.iviIni);
        machine.WriteFile("drives/c/VXIPNP/winNT/nivisa/visaconf.ini", kVisaConf);
        InstallDriver("sd", "1.2");

        form = std::make_shared<ui::Form>("frmView");
        form->Load();
        auto images = form->Add<ui::ImageList>("imgIviConfig");
        for (const std::string& key : kImageKeys)
            images->ListImages().Add(key, ui::Picture{});
        tree = form->Add<ui::TreeView>("tvTree");
        tree->Move(0, 0, 4000, 6000);
        tree->ImageList(images);
        list = form->Add<ui::ListView>("lvAttributes");
        list->Move(4000, 0, 6000, 6000);
        form->Show();

        ivi = std::make_shared<store::IviConfig>();
        if (options.visa)
            ivi->VisaConfig(std::make_shared<store::VisaConfig>());
        view = std::make_shared<panel::IviConfigView>(ivi);
        view->DisplayView(tree);
        if (options.list)
            view->ValueView(list);
    }

    // The node whose full path is that (texts joined by "\"); fails the test when none is.
    ui::Node& At(const std::string& path) const {
        for (ui::Node* node : tree->Nodes().All()) {
            if (node->FullPath() == path)
                return *node;
        }
        ADD_FAILURE() << "no node " << path;
        throw std::logic_error("no node " + path);
    }

    // The user's click on the node, after opening the nodes above it.
    void Click(const std::string& path) {
        ui::Node& node = At(path);
        node.EnsureVisible();
        user.Click(node);
    }

    // One line per node in tree order: indentation by depth, text|tag|image, "+" when
    // expanded; a node whose key is not the next one of the drawing is marked "!key".
    std::string Dump() const {
        std::string out;
        int next = 0;
        std::function<void(const ui::Node&, int)> walk = [&](const ui::Node& node, int depth) {
            char key[16];
            std::snprintf(key, sizeof key, "_%06d", next++);
            out += std::string(static_cast<std::size_t>(2 * depth), ' ') + node.Text() + "|" +
                   node.Tag().ToString() + "|" + node.Image() + (node.Expanded() ? "+" : "") +
                   (node.Key() == key ? "" : " !key " + node.Key()) + "\n";
            for (const ui::Node* child : node.ChildNodes())
                walk(*child, depth + 1);
        };
        for (const ui::Node* root : tree->Nodes().Roots())
            walk(*root, 0);
        return out;
    }

    // The attribute rows as "Name=Value;..."; a row whose tag is not its key is marked.
    std::string Rows() const {
        std::string out;
        for (int i = 1; i <= list->ListItems().Count(); ++i) {
            const ui::ListItem& row = list->ListItems().Item(i);
            const store::KeyPtr key = panel::IviConfigView::RowKey(row);
            out += (out.empty() ? "" : ";") + row.Text() + "=" + row.SubItems(1);
            if (!key || key->Name() != row.Text() || key->Value() != row.SubItems(1))
                out += "!tag";
        }
        return out;
    }

    std::string SelectedPath() const {
        return tree->SelectedItem() ? tree->SelectedItem()->FullPath() : "(none)";
    }

    static void InstallDriver(const std::string& prefix, const std::string& version) {
        const std::string key =
            "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\" + prefix;
        win::HKEY handle = 0;
        ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, key, 0, win::KEY_ALL_ACCESS, &handle,
                                      nullptr),
                  win::ERROR_SUCCESS);
        const std::string data = version + '\0';
        win::RegSetValueEx(handle, "Version", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(data.data()),
                           static_cast<win::DWORD>(data.size()));
        win::RegCloseKey(handle);
    }

    testing_support::UiDriver user;
    testing_support::TestMachine machine;
    std::shared_ptr<ui::Form> form;
    std::shared_ptr<ui::TreeView> tree;
    std::shared_ptr<ui::ListView> list;
    std::shared_ptr<store::IviConfig> ivi;
    std::shared_ptr<panel::IviConfigView> view;
};

inline com::ComError Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e;
    }
    return com::ComError(0, "", "nothing raised");
}

}  // namespace view_testing
