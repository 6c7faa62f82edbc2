// The commands behind the tree's context menus: adding, attaching, detaching, renaming and
// deleting items. Each reads the selection when it runs, changes the stores in memory and
// redraws the view; nothing is written to disk here.
//
// New IVI items are named by the store and offered for renaming at once; when the rename
// does not happen the item is taken back by the name the store gave it.
#include <variant>

#include "com/ComError.h"
#include "com/Text.h"
#include "frmConfigTags.h"
#include "panel/frmConfig.h"
#include "panel/frmKeyEdit.h"
#include "store/IviConfig.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Menu.h"
#include "ui/MessageBox.h"
#include "ui/TreeView.h"

namespace panel {

namespace {

constexpr std::int32_t kAddVisaResourceFailed = 5003;
constexpr std::int32_t kRenameFailed = 5005;
constexpr std::int32_t kAddItemFailed = 5010;
constexpr std::int32_t kReferencedByOthers = 5012;
// The store's error for an item that other items refer to.
constexpr std::int32_t kCannotRemoveReferenced = static_cast<std::int32_t>(0x80040206);

// New items with the panel's fixed defaults; the store makes the name.
std::string AddInstrument(store::IviConfig& ivi) {
    return ivi.AddNewInstrument("", "", "", "", "", "", "", "", false, true, true, true, true,
                                false, true, true, true);
}

std::string AddDriver(store::IviConfig& ivi, const std::string& className = "") {
    return ivi.AddNewDriver("", "", "", "", "", false, className);
}

std::string AddHardware(store::IviConfig& ivi) {
    return ivi.AddNewHardware("", "", "");
}

std::string AddLogicalName(store::IviConfig& ivi, const std::string& instrument) {
    std::string logicalName, description;
    return ivi.AddLogicalNames(instrument, logicalName, description);
}

// Sets the instrument's reference of that upper-cased type word; false for another word.
bool AttachComponent(store::IviConfig& ivi, const std::string& typeWord,
                     const std::string& instrument, const std::string& item) {
    if (typeWord == "DRIVER") {
        ivi.AttachDriver(instrument, item);
    } else if (typeWord == "HARDWARE") {
        ivi.AttachHardware(instrument, item);
    } else if (typeWord == "DEFAULTSETUP") {
        ivi.AttachDefaultSetup(instrument, item);
    } else {
        return false;
    }
    return true;
}

// Ties the instrument to the item that a node below it stands for, by the item's kind.
void AttachInstrumentTo(store::IviConfig& ivi, const std::string& instrument,
                        const std::string& parentTag) {
    switch (store::GetSectionTypeCode(parentTag)) {
        case store::Kind_Driver:
            ivi.AttachDriver(instrument, parentTag);
            break;
        case store::Kind_LogicalName:
            ivi.AttachLogicalNames(instrument, OwnNameOf(parentTag));
            break;
        case store::Kind_Hardware:
            ivi.AttachHardware(instrument, parentTag);
            break;
        case store::Kind_DefaultSetup:
            ivi.AttachDefaultSetup(instrument, parentTag);
            break;
        default:
            break;
    }
}

// Removes an item that a failed command had added; a logical name with its mapping line.
void TakeBack(store::IviConfig& ivi, const std::string& added) {
    try {
        if (store::GetSectionTypeCode(added) == store::Kind_LogicalName)
            ivi.RemoveLogicalName("", OwnNameOf(added));
        else
            ivi.RemoveSection(added, false);
    } catch (const com::ComError&) {
        // The command's own failure is the one reported.
    }
}

// Runs the link that follows an add; when it fails the added item goes again, so nothing
// is left half made.
template <typename Link>
void LinkOrTakeBack(store::IviConfig& ivi, const std::string& added, Link&& link) {
    try {
        link();
    } catch (const com::ComError&) {
        TakeBack(ivi, added);
        throw;
    }
}

}  // namespace

void frmConfig::RunTreeCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
        try {
            RefreshView();
        } catch (const com::ComError&) {
            // The tree stays as it was drawn.
        }
    }
}

bool frmConfig::DoRename(const std::string& itemName) {
    try {
        std::string name = itemName;
        if (name.empty()) {
            const ui::Node* node = SelectedTreeNode();
            if (!node)
                throw com::ComError::Runtime(91);
            name = node->Tag().ToString();
        }
        std::string typeWord, ownName;
        store::SplitSectionName(name, typeWord, ownName);
        // The editor shows the kind's name and takes the new own name as typed; the store
        // decides what a name may hold.
        std::string label = store::GetViewItemName(typeWord);
        frmKeyEdit::PlainValue value = ownName;
        if (!KeyEditor().KeyEdit(label, value, false))
            return false;
        Ivi().ChangeName(name, typeWord + "->" + std::get<std::string>(value));
        RefreshView();
        return true;
    } catch (const com::ComError& e) {
        Message(store::StoreText(kRenameFailed) + "\r\n\r\n" + e.Description(), ui::Buttons::OKOnly,
                CurrentHelpContext());
        return false;
    }
}

bool frmConfig::DeleteItem(const std::string& itemName) {
    store::IviConfig& ivi = Ivi();
    if (store::GetSectionTypeCode(itemName) == store::Kind_LogicalName) {
        // A logical name is its mapping line as well as its item: both go.
        try {
            ivi.RemoveLogicalName("", OwnNameOf(itemName));
        } catch (const com::ComError& e) {
            Message(e.Description(), ui::Buttons::OKOnly, 1);
            return false;
        }
        RefreshView();
        return true;
    }
    try {
        ivi.RemoveSection(itemName, false);
        RefreshView();
        return true;
    } catch (const com::ComError& e) {
        if (e.Number() != kCannotRemoveReferenced) {
            Message(e.Description(), ui::Buttons::OKOnly, 1);
            return false;
        }
    }
    if (Message(kReferencedByOthers, ui::Buttons::YesNo, 1) != ui::Answer::Yes)
        return false;
    try {
        ivi.RemoveSection(itemName, true);
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
        return false;
    }
    RefreshView();
    return true;
}

void frmConfig::RenameNewItem(const std::string& itemName) {
    if (!DoRename(itemName))
        DeleteItem(itemName);
}

void frmConfig::RemoveSelectedLogicalName() {
    try {
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        Ivi().RemoveLogicalName("", OwnNameOf(node->Tag().ToString()));
        RefreshView();
    } catch (const com::ComError& e) {
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

void frmConfig::AddNewComponentToInstrument(const std::string& kindWord) {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const std::string instrument = node->Tag().ToString();
    const std::string typeWord = win::UpperAscii(kindWord);
    store::IviConfig& ivi = Ivi();
    std::string added;
    if (typeWord == "DRIVER") {
        added = AddDriver(ivi);
    } else if (typeWord == "HARDWARE") {
        added = AddHardware(ivi);
    } else {
        added = ivi.AddNewDefaultSetup("");
    }
    LinkOrTakeBack(ivi, added, [&] { AttachComponent(ivi, typeWord, instrument, added); });
    RefreshView();
}

void frmConfig::AttachChosenComponent(std::int32_t index, const std::string& kindWord) {
    const std::string typeWord = win::UpperAscii(kindWord);
    const char* menu = typeWord == "DRIVER"         ? "mnuInstrumentDriverChoices"
                       : typeWord == "HARDWARE"     ? "mnuInstrumentHardwareChoices"
                       : typeWord == "DEFAULTSETUP" ? "mnuInstrumentDefaultSetupChoices"
                                                    : nullptr;
    if (menu) {
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        AttachComponent(Ivi(), typeWord, node->Tag().ToString(), GetMenu(menu, index).Caption());
    }
    RefreshView();
}

void frmConfig::mnuRootsAdd_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    store::IviConfig& ivi = Ivi();
    std::string added;
    try {
        const std::string& word = tags.typeWord;
        if (word == "INSTRUMENTS") {
            added = AddInstrument(ivi);
        } else if (word == "DRIVERS") {
            added = AddDriver(ivi);
        } else if (word == "CLASS") {
            added = AddDriver(ivi, tags.ownName);
        } else if (word == "CLASSES") {
            added = ivi.AddNewClass("", "", "");
        } else if (word == "HARDWARES") {
            added = AddHardware(ivi);
        } else if (word == "DEFAULTSETUPS") {
            added = ivi.AddNewDefaultSetup("");
        } else if (word == "LOGICALNAMES") {
            // The view's root ties the new name to no instrument, an instrument's folder
            // to that instrument.
            added = AddLogicalName(ivi, tags.hasParent ? tags.parentTag : "");
        }
        RefreshView();
    } catch (const com::ComError&) {
        if (!added.empty())
            TakeBack(ivi, added);
        throw;
    }
    if (!added.empty())
        RenameNewItem(added);
}

void frmConfig::mnuSubComponentNew_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    const std::int32_t parentKind = tags.hasParent ? store::GetSectionTypeCode(tags.parentTag) : 0;
    store::IviConfig& ivi = Ivi();
    std::string added;
    const std::string& word = tags.typeWord;
    if (word == "DRIVER" || word == "HARDWARE" || word == "DEFAULTSETUP") {
        if (word == "DRIVER") {
            // Below a class the new driver is one of that class, so that it shows there.
            added =
                AddDriver(ivi, parentKind == store::Kind_Class ? OwnNameOf(tags.parentTag) : "");
        } else if (word == "HARDWARE") {
            added = AddHardware(ivi);
        } else {
            added = ivi.AddNewDefaultSetup("");
        }
        if (parentKind == store::Kind_VInstr) {
            LinkOrTakeBack(ivi, added, [&] { AttachComponent(ivi, word, tags.parentTag, added); });
        }
    } else if (word == "VINSTR") {
        added = AddInstrument(ivi);
        LinkOrTakeBack(ivi, added, [&] { AttachInstrumentTo(ivi, added, tags.parentTag); });
    } else {
        Message(kAddItemFailed, ui::Buttons::OKOnly, 1);
        return;
    }
    ivi.SetCurrentItem(added);
    RefreshView();
    RenameNewItem(added);
}

void frmConfig::mnuSubComponentChoices_Click(std::int32_t index) {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    const std::string chosen = GetMenu("mnuSubComponentChoices", index).Caption();
    const std::int32_t parentKind = tags.hasParent ? store::GetSectionTypeCode(tags.parentTag) : 0;
    store::IviConfig& ivi = Ivi();
    if (tags.typeWord == "VINSTR") {
        AttachInstrumentTo(ivi, chosen, tags.parentTag);
    } else if (tags.typeWord == "DRIVER" && parentKind == store::Kind_Class) {
        // A driver chosen below a class joins that class.
        ivi.ChangeKeyValue(chosen, "Class", OwnNameOf(tags.parentTag));
    } else if (parentKind == store::Kind_VInstr) {
        AttachComponent(ivi, tags.typeWord, tags.parentTag, chosen);
    }
    RefreshView();
}

void frmConfig::mnuSubComponentDetach_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    store::IviConfig& ivi = Ivi();
    if (tags.typeWord == "DRIVER" && store::GetSectionTypeCode(tags.parentTag) == store::Kind_Class)
        ivi.DetachDriver(tags.parentTag, tags.tag);
    else
        ivi.DetachNode(tags.tag, tags.hasParent ? tags.parentTag : "");
    RefreshView();
}

void frmConfig::mnuLogicalNameNodeNew_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    store::IviConfig& ivi = Ivi();
    ivi.DetachLogicalName(tags.grandparentTag, tags.ownName);
    const std::string added = AddLogicalName(ivi, tags.grandparentTag);
    RefreshView();
    // A cancelled rename keeps the new logical name under the store's name.
    DoRename(added);
}

void frmConfig::mnuLogicalNameNodeChoices_Click(std::int32_t index) {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    const std::string chosen = GetMenu("mnuLogicalNameNodeChoices", index).Caption();
    store::IviConfig& ivi = Ivi();
    ivi.DetachLogicalName(tags.grandparentTag, tags.ownName);
    ivi.AttachLogicalNames(tags.grandparentTag, OwnNameOf(chosen));
    RefreshView();
}

void frmConfig::mnuLogicalNameNodeDetach_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    Ivi().DetachLogicalName(tags.grandparentTag, tags.ownName);
    RefreshView();
}

void frmConfig::mnuLogicalNamesNodeNew_Click() {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    store::IviConfig& ivi = Ivi();
    const std::string added = AddInstrument(ivi);
    LinkOrTakeBack(ivi, added, [&] { ivi.AttachLogicalNames(added, tags.ownName); });
    ivi.SetCurrentItem(added);
    RefreshView();
    RenameNewItem(added);
}

void frmConfig::mnuLogicalNamesNodeChoices_Click(std::int32_t index) {
    const ui::Node* node = SelectedTreeNode();
    if (!node)
        throw com::ComError::Runtime(91);
    const NodeTags tags(*node);
    const std::string chosen = GetMenu("mnuLogicalNamesNodeChoices", index).Caption();
    store::IviConfig& ivi = Ivi();
    ivi.AttachLogicalNames(chosen, tags.ownName);
    ivi.SetCurrentItem(chosen);
    RefreshView();
}

// The editor opens again on the name as typed until the VISA store takes it or the user
// cancels; an editor that cannot open ends the loop too.
void frmConfig::mnuVISAAdd_Click() {
    std::string label;
    try {
        label = store::GetViewItemName(store::Kind_Visa);
    } catch (const com::ComError&) {
        Message(kAddVisaResourceFailed, ui::Buttons::OKOnly, 1);
        return;
    }
    std::string entered;
    for (;;) {
        std::string name = label;
        frmKeyEdit::PlainValue value = entered;
        bool confirmed = false;
        try {
            confirmed = KeyEditor().KeyEdit(name, value, false);
        } catch (const com::ComError& e) {
            Message(e.Description(), ui::Buttons::OKOnly, 1);
            break;
        }
        if (!confirmed)
            break;
        entered = std::get<std::string>(value);
        try {
            const std::string visaWord = store::GetViewItemKey(store::Kind_Visa);
            Ivi().AddNewVisaResource(visaWord + "->" + entered, "");
            // The VISA store keeps the name in its own letter case; the redraw selects the
            // node of exactly that name.
            if (visaConfig_) {
                for (const store::StringItem& resource : visaConfig_->Resources()) {
                    if (com::SameText(resource.StrItem, entered))
                        Ivi().SetCurrentItem(visaWord + "->" + resource.StrItem);
                }
            }
            break;
        } catch (const com::ComError& e) {
            Message(e.Description(), ui::Buttons::OKOnly, 1);
        }
        RefreshView();
    }
    RefreshView();
}

}  // namespace panel
