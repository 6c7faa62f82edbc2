// The main window's attribute list: selection, help context and status text, the attribute
// popup with Edit, Add and Delete, the editing of one attribute with the choices it calls
// for, and the choice menus filled through the scratch list.
#include <optional>

#include "com/ComError.h"
#include "frmConfigTags.h"
#include "panel/CHelp.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "panel/frmKeyEdit.h"
#include "panel/frmSelectDriver.h"
#include "store/IviConfig.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/ListBox.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/Node.h"
#include "win/Text.h"

namespace panel {

namespace {

constexpr std::int32_t kRemoveAttributeFailed = 5006;

// The help context of the list without a selected row, by the selected item's kind.
std::int32_t ListHelpContext(std::int32_t kind) {
    switch (kind) {
        case store::Kind_VInstr:
            return 20;
        case store::Kind_Driver:
            return 34;
        case store::Kind_LogicalName:
            return 19;
        case store::Kind_Hardware:
            return 36;
        case store::Kind_DefaultSetup:
            return 37;
        case store::Kind_Class:
            return 35;
        case store::Kind_Visa:
            return 38;
    }
    return 10;
}

// One step of a sequence that goes on when a step fails.
template <typename F>
void Skipping(F&& step) {
    try {
        step();
    } catch (const com::ComError&) {
        // Passed over; the next step runs.
    }
}

}  // namespace

void frmConfig::CreateAttributeControls() {
    auto popup = AddMenu("mnuRemoveAttr", "Attribute");
    popup->Visible(false);
    popup->Add("mnuEditKey", "&Edit")->OnClick.Connect([this](ui::Menu&) {
        lvAttributes_DblClick();
    });
    popup->Add("mnuAddKey", "&Add")->OnClick.Connect([this](ui::Menu&) {
        AddAttributeWithEditor();
    });
    popup->Add("mnuRemoveKey", "&Delete")->OnClick.Connect([this](ui::Menu&) {
        mnuRemoveKey_Click();
    });

    auto list = Get<ui::ListView>("lvAttributes");
    list->OnDblClick.Connect([this] { lvAttributes_DblClick(); });
    list->OnGotFocus.Connect([this] { lvAttributes_GotFocus(); });
    list->OnItemClick.Connect([this](ui::ListItem& item) { lvAttributes_ItemClick(item); });
    list->OnMouseDown.Connect([this](int button, int shift, float x, float y) {
        lvAttributes_MouseDown(button, shift, x, y);
    });
    list->OnMouseMove.Connect([this](int button, int shift, float x, float y) {
        lvAttributes_MouseMove(button, shift, x, y);
    });
    list->OnMouseUp.Connect([this](int button, int shift, float x, float y) {
        lvAttributes_MouseUp(button, shift, x, y);
    });
}

frmKeyEdit& frmConfig::KeyEditor() {
    if (!keyEditor_)
        keyEditor_ = std::make_shared<frmKeyEdit>(this);
    keyEditor_->HelpFile(helpFile_);
    keyEditor_->HelpHandler([this](std::int32_t context) {
        if (help_)
            help_->ShowTopicByContextID(context);
    });
    return *keyEditor_;
}

frmSelectDriver& frmConfig::SelectDriverForm() {
    if (!selectDriver_)
        selectDriver_ = std::make_shared<frmSelectDriver>();
    if (!selectDriver_->IsLoaded())
        selectDriver_->Load();
    return *selectDriver_;
}

void frmConfig::UnloadSelectDriverForm() {
    if (selectDriver_)
        selectDriver_->Unload();
}

void frmConfig::FillChoicesMenu(const std::string& menuArray, const std::string& typeWord) {
    std::int32_t lowest = -1;
    for (const ui::Menu* element : MenuArray(menuArray)) {
        if (lowest < 0 || element->Index() < lowest)
            lowest = element->Index();
    }
    if (lowest < 0)
        GetMenu(menuArray);  // raises: there is no such menu array
    for (const ui::Menu* element : MenuArray(menuArray)) {
        if (element->Index() > lowest)
            UnloadMenu(menuArray, element->Index());
    }
    ui::ListBox& names = SelectDriverForm().List1();
    names.Clear();
    for (const std::string& name : Ivi().ListAllAvailable(typeWord))
        names.AddItem(name);
    for (int i = 0; i < names.ListCount(); ++i) {
        ui::Menu& element = LoadMenu(menuArray, lowest + 1 + i);
        // The caption is the item's name, read back by the command: "&" is no access key.
        element.Caption(names.List(i));
        element.UseMnemonic(false);
        element.Checked(false);
        element.Enabled(true);
        element.Visible(true);
    }
}

void frmConfig::SelectAttributeItem(ui::ListItem* row) {
    auto list = Get<ui::ListView>("lvAttributes");
    if (ui::ListItem* selected = list->SelectedItem())
        selected->Selected(false);
    if (row)
        row->Selected(false);
    list->SelectedItem(row);
}

bool frmConfig::EditAttribute(const store::KeyPtr& key, bool& visaResourceAdded) {
    visaResourceAdded = false;
    if (!key || key->ValueType() == store::ValueType_Derived)
        return false;

    std::string tag;
    std::int32_t kind = store::Kind_None;
    Skipping([&] {
        ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        tag = node->Tag().ToString();
        kind = store::GetSectionTypeCode(TypeWordOf(tag));
    });
    const std::string keyName = win::UpperAscii(key->Name());
    const bool simulation =
        (kind == store::Kind_VInstr || kind == store::Kind_Class) && keyName == "SIMULATIONVINSTR";

    // The choices, and the instrument reference shown by its own name while it is edited.
    std::optional<store::TextCollection> choices;
    const std::string originalValue = key->Value();
    const bool originalDirty = key->IsDirty();
    Skipping([&] {
        if (simulation) {
            choices = Ivi().GetSimulationVInstrChoices();
            if (!originalValue.empty()) {
                key->Value(win::UpperAscii(TypeWordOf(originalValue)) == "VINSTR"
                               ? OwnNameOf(originalValue)
                               : std::string());
            }
        } else if (kind == store::Kind_Hardware && keyName == "RESOURCEDESC") {
            choices = Ivi().GetResourceChoices();
        } else if (kind == store::Kind_Visa) {
            const store::IviConfig& ivi = Ivi();
            if (keyName == "BAUDRATE") {
                choices = ivi.GetBaudRateChoices();
            } else if (keyName == "DATABITS") {
                choices = ivi.GetDataBitsChoices();
            } else if (keyName == "PARITY") {
                choices = ivi.GetParityChoices();
            } else if (keyName == "STOPBITS") {
                choices = ivi.GetStopBitsChoices();
            } else if (keyName == "FLOWCTRL") {
                choices = ivi.GetFlowControlChoices();
            }
        }
    });

    bool confirmed = false;
    Skipping([&] { confirmed = KeyEditor().KeyEdit(key, choices ? &*choices : nullptr, false); });

    // The follow-up changes run after Cancel too, except where said.
    Skipping([&] {
        if (!simulation)
            return;
        if (!confirmed) {
            // Cancel leaves the reference exactly as it was: the bare name shown, or the
            // empty text shown for a value of another kind, must not replace it.
            key->Value(originalValue);
            key->IsDirty(originalDirty);
        } else if (!key->Value().empty()) {
            key->Value(store::GetViewItemKey(store::Kind_VInstr) + "->" + key->Value());
        }
    });
    Skipping([&] {
        if (kind == store::Kind_Driver && keyName == "PREFIX")
            key->ClassifyBySectionType(store::Kind_Driver);
    });
    if (kind == store::Kind_Hardware) {
        visaResourceAdded = confirmed && keyName == "RESOURCEDESC";
        if (visaResourceAdded) {
            // The store that refuses (an invalid or existing resource) changes nothing.
            Skipping([&] {
                std::string resource, description;
                Ivi().ReadHardwareRescource(tag, resource, description);
                if (!visaConfig_)
                    throw com::ComError::Runtime(91);
                visaConfig_->AddNewVisaResource(resource, description);
            });
        }
    }
    Skipping([&] {
        if (kind != store::Kind_Visa)
            return;
        if (!visaConfig_)
            throw com::ComError::Runtime(91);
        visaConfig_->ChangeKeyValue(OwnNameOf(tag), key->Name(), key->Value());
    });
    return confirmed && key->IsDirty();
}

void frmConfig::lvAttributes_DblClick() {
    try {
        auto list = Get<ui::ListView>("lvAttributes");
        ui::ListItem* row = list->SelectedItem();
        if (!row)
            return;
        const store::KeyPtr key = IviConfigView::RowKey(*row);
        if (!key)
            return;
        const auto keepRow = row->shared_from_this();
        bool refresh = false;
        if (EditAttribute(key, refresh)) {
            if (row->Owner() == list.get()) {
                row->Text(key->Name());
                row->SubItems(1, key->Value());
            }
            View().SyncView();
        }
        if (refresh)
            RefreshView();
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

// The help context: the selected row's key's, else the selected item kind's; a step that
// fails leaves it as it was.
void frmConfig::lvAttributes_GotFocus() {
    try {
        auto list = Get<ui::ListView>("lvAttributes");
        if (const ui::ListItem* row = list->SelectedItem()) {
            const store::KeyPtr key = IviConfigView::RowKey(*row);
            if (key && key->context() > 0)
                helpContext_ = key->context();
            return;
        }
        if (const ui::Node* node = SelectedTreeNode())
            helpContext_ = ListHelpContext(store::GetSectionTypeCode(node->Tag().ToString()));
    } catch (const com::ComError&) {
        // The help context stays as it was.
    }
}

void frmConfig::lvAttributes_ItemClick(ui::ListItem& item) {
    Skipping([&] { SelectAttributeItem(&item); });
    lvAttributes_GotFocus();
}

void frmConfig::lvAttributes_MouseDown(int /*button*/, int /*shift*/, float x, float y) {
    Skipping([&] { SelectAttributeItem(Get<ui::ListView>("lvAttributes")->HitTest(x, y)); });
    lvAttributes_GotFocus();
}

// The status bar names the selected item; a held button drags the selection along.
void frmConfig::lvAttributes_MouseMove(int button, int /*shift*/, float x, float y) {
    ui::ListItem* row = nullptr;
    Skipping([&] { row = Get<ui::ListView>("lvAttributes")->HitTest(x, y); });
    Skipping([&] {
        std::string text;
        const ui::Node* node = SelectedTreeNode();
        if (row && node) {
            std::string typeWord, ownName;
            store::SplitSectionName(node->Tag().ToString(), typeWord, ownName);
            if (store::GetSectionTypeCode(typeWord) != store::Kind_None && !ownName.empty())
                text = store::GetViewItemName(typeWord) + ", " + ownName + ", attribute";
        }
        ShowFeedback(text);
    });
    if (button != 0) {
        bool moved = false;
        Skipping([&] {
            if (row != Get<ui::ListView>("lvAttributes")->SelectedItem()) {
                SelectAttributeItem(row);
                moved = true;
            }
        });
        if (moved)
            lvAttributes_GotFocus();
    }
}

// The popup opens for a right click on the selected row (or on no row while none is
// selected), and only while the window holds the edit lock. Attributes are added only to
// default setups; derived values are never edited or deleted from the list.
void frmConfig::lvAttributes_MouseUp(int button, int /*shift*/, float x, float y) {
    try {
        if (button != ui::MouseButton::Right || !editLockView_)
            return;
        auto list = Get<ui::ListView>("lvAttributes");
        ui::ListItem* row = list->HitTest(x, y);
        if (row != list->SelectedItem())
            return;
        std::string typeWord;
        if (const ui::Node* node = SelectedTreeNode())
            typeWord = win::UpperAscii(TypeWordOf(node->Tag().ToString()));
        const store::KeyPtr key = row ? IviConfigView::RowKey(*row) : nullptr;
        const bool defaultSetup = typeWord == "DEFAULTSETUP";
        const bool editable = key && key->ValueType() != store::ValueType_Derived;
        GetMenu("mnuEditKey").Enabled(editable);
        GetMenu("mnuAddKey").Enabled(defaultSetup && !key);
        GetMenu("mnuRemoveKey").Enabled(editable && (defaultSetup || !key->FixedName()));
        PopupMenu(GetMenu("mnuRemoveAttr"));
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

// A new free attribute of the selected item, named and valued in the editor; it is added
// as confirmed, also when left as it was.
void frmConfig::AddAttributeWithEditor() {
    try {
        auto key = std::make_shared<store::Key>();
        key->rawData("NewName=NewValue");
        key->ValueType(store::ValueType_Unclassified);
        if (!KeyEditor().KeyEdit(key, nullptr, false))
            return;
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        Ivi().AddAttribute(node->Tag().ToString(), key);
        RefreshView();
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

// Only a default setup's attributes can be removed; no confirmation is asked.
void frmConfig::mnuRemoveKey_Click() {
    try {
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        const std::string tag = node->Tag().ToString();
        if (win::UpperAscii(TypeWordOf(tag)) != "DEFAULTSETUP") {
            Message(kRemoveAttributeFailed, ui::Buttons::OKOnly, 10);
            return;
        }
        const ui::ListItem* row = Get<ui::ListView>("lvAttributes")->SelectedItem();
        if (!row)
            return;
        Ivi().RemoveAttribute(tag, row->Text());
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

}  // namespace panel
