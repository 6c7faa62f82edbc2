// The main window's own handling of the tree: the help context on focus and click, the
// status text under the pointer, and the six context menus a right click opens, with the
// states of their items and their choice lists.
#include "com/ComError.h"
#include "frmConfigTags.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/Menu.h"
#include "ui/TreeView.h"

namespace panel {

namespace {

// The instrument popup's three Add submenus, in the order they are prepared.
struct InstrumentComponent {
    // A name prefix as well: "New" and "Choices" are appended to it for the submenu's own items.
    const char* menu;
    const char* caption;
    // Passed on in this spelling to the add, attach and fill calls; NodeHasComponent ignores its
    // case.
    const char* kindWord;
};
// Both CreateTreeControls and PrepareInstrumentNodeMenu walk this table, so a new row is built and
// prepared without further changes there.
constexpr InstrumentComponent kInstrumentComponents[] = {
    {"mnuInstrumentDriver", "&Driver", "Driver"},
    {"mnuInstrumentHardware", "&Hardware", "Hardware"},
    {"mnuInstrumentDefaultSetup", "Default &Setup", "DefaultSetup"},
};

// The root popup's Add caption by the upper-cased type word of the node.
const char* RootsAddCaption(const std::string& typeWord) {
    // The words must be in upper case, because NodeTags upper-cases the word they are compared
    // with. CLASS is a single class and not a root, but it shares the popup because drivers are
    // added to it.
    static const struct {
        const char* typeWord;
        const char* caption;
    } captions[] = {
        {"CLASS", "Add Driver"},
        {"INSTRUMENTS", "Add Instrument"},
        {"DRIVERS", "Add Driver"},
        {"HARDWARES", "Add Hardware"},
        {"LOGICALNAMES", "Add Logical Name"},
        {"CLASSES", "Add Class"},
        {"DEFAULTSETUPS", "Add Default Setup"},
    };
    for (const auto& c : captions) {
        if (typeWord == c.typeWord)
            return c.caption;
    }
    // Null lets ShowTreeContextMenu go on to its remaining type words.
    return nullptr;
}

// The help context of a root, by its upper-cased type word; 0 for another node.
std::int32_t RootHelpContext(const std::string& typeWord) {
    // LOGICALNAMES is left out because its context depends on the view; tvTree_GotFocus decides
    // it.
    static const struct {
        const char* typeWord;
        std::int32_t context;
    } contexts[] = {
        {"INSTRUMENTS", 2101}, {"DRIVERS", 2102}, {"HARDWARES", 2104},
        {"CLASSES", 2106},     {"VISAS", 2107},
    };
    for (const auto& c : contexts) {
        if (typeWord == c.typeWord)
            return c.context;
    }
    return 0;
}

}  // namespace

// Builds the popups and connects the tree's events. ShowTreeContextMenu later finds the menus by
// the names given here, so a renamed item must be renamed there too.
void frmConfig::CreateTreeControls() {
    // Wraps a command so that it runs through RunTreeCommand, the common path for the tree
    // commands of these menus.
    const auto command = [this](std::function<void()> run) {
        return [this, run = std::move(run)](ui::Menu&) { RunTreeCommand(run); };
    };
    // The same for a menu array, where one handler serves all elements and the index tells which
    // choice was clicked.
    const auto arrayCommand = [this](std::function<void(std::int32_t)> run) {
        return [this, run = std::move(run)](ui::Menu& item) {
            const std::int32_t index = item.Index();
            RunTreeCommand([&run, index] { run(index); });
        };
    };
    // Looks the node up when the command runs, not when the menu is built. The right click has
    // selected its node by then, so this is the node the popup was opened on.
    const auto selectedTag = [this] {
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            throw com::ComError::Runtime(91);
        return node->Tag().ToString();
    };

    auto instrument = AddMenu("mnuInstrumentNode", "Instrument");
    // The popups are hidden top-level menus: they stay off the menu bar and are opened through
    // PopupMenu.
    instrument->Visible(false);
    auto add = instrument->Add("mnuInstrumentNodeAdd", "&Add");
    for (const InstrumentComponent& c : kInstrumentComponents) {
        // A string of its own, which the handlers below copy, so they do not depend on the loop
        // variable.
        const std::string kindWord = c.kindWord;
        auto submenu = add->Add(c.menu, c.caption);
        submenu->Add(std::string(c.menu) + "New", "&New")
            ->OnClick.Connect(command([this, kindWord] { AddNewComponentToInstrument(kindWord); }));
        // Elements loaded later take the separator's handler.
        submenu->Add(std::string(c.menu) + "Choices", "-", 0)
            ->OnClick.Connect(arrayCommand(
                [this, kindWord](std::int32_t index) { AttachChosenComponent(index, kindWord); }));
    }
    // Detach is never enabled in this popup and has no command.
    instrument->Add("mnuInstrumentNodeDetach", "D&etach");
    instrument->Add("mnuInstrumentNodeDelete", "&Delete")
        ->OnClick.Connect(command([this, selectedTag] { DeleteItem(selectedTag()); }));
    instrument->Add("mnuInstrumentNodeRename", "&Rename")->OnClick.Connect(command([this] {
        DoRename();
    }));

    // Shared by hardware, driver, default setup and VISA nodes, and by instruments outside their
    // own view. ShowTreeContextMenu sets the item states for each node.
    auto sub = AddMenu("mnuSubComponent", "Component");
    sub->Visible(false);
    auto change = sub->Add("mnuSubComponentChange", "A&ttach");
    change->Add("mnuSubComponentNew", "&New")->OnClick.Connect(command([this] {
        mnuSubComponentNew_Click();
    }));
    change->Add("mnuSubComponentChoices", "-", 0)
        ->OnClick.Connect(
            arrayCommand([this](std::int32_t index) { mnuSubComponentChoices_Click(index); }));
    sub->Add("mnuSubComponentDetach", "D&etach")->OnClick.Connect(command([this] {
        mnuSubComponentDetach_Click();
    }));
    sub->Add("mnuSubComponentDelete", "&Delete")->OnClick.Connect(command([this, selectedTag] {
        DeleteItem(selectedTag());
    }));
    sub->Add("mnuSubComponentRename", "&Rename")->OnClick.Connect(command([this] { DoRename(); }));

    auto roots = AddMenu("mnuRoots", "Roots");
    roots->Visible(false);
    // The caption is a placeholder; ShowTreeContextMenu replaces it with the one from
    // RootsAddCaption before the popup opens.
    roots->Add("mnuRootsAdd", "&Add")->OnClick.Connect(command([this] { mnuRootsAdd_Click(); }));

    // For a logical name shown outside its own view, where it can be exchanged or detached.
    auto logicalName = AddMenu("mnuLogicalNameNode", "Logical Name");
    logicalName->Visible(false);
    auto attach = logicalName->Add("mnuLogicalNameNodeChange", "A&ttach");
    attach->Add("mnuLogicalNameNodeNew", "&New")->OnClick.Connect(command([this] {
        mnuLogicalNameNodeNew_Click();
    }));
    attach->Add("mnuLogicalNameNodeChoices", "-", 0)
        ->OnClick.Connect(
            arrayCommand([this](std::int32_t index) { mnuLogicalNameNodeChoices_Click(index); }));
    logicalName->Add("mnuLogicalNameNodeDetach", "D&etach")->OnClick.Connect(command([this] {
        mnuLogicalNameNodeDetach_Click();
    }));
    // Delete is never enabled in this popup and has no command.
    logicalName->Add("mnuLogicalNameNodeDelete", "&Delete");
    logicalName->Add("mnuLogicalNameNodeRename", "&Rename")->OnClick.Connect(command([this] {
        DoRename();
    }));

    // For a single logical name in the logical-names view, despite the plural in its name. The
    // root of that view uses the Roots popup.
    auto logicalNames = AddMenu("mnuLogicalNamesNode", "Logical Names");
    logicalNames->Visible(false);
    auto addInstrument = logicalNames->Add("mnuLogicalNamesNodeAdd", "&Add Instrument");
    addInstrument->Add("mnuLogicalNamesNodeNew", "&New")->OnClick.Connect(command([this] {
        mnuLogicalNamesNodeNew_Click();
    }));
    addInstrument->Add("mnuLogicalNamesNodeChoices", "-", 0)
        ->OnClick.Connect(
            arrayCommand([this](std::int32_t index) { mnuLogicalNamesNodeChoices_Click(index); }));
    logicalNames->Add("mnuLogicalNamesNodeDelete", "&Delete")->OnClick.Connect(command([this] {
        RemoveSelectedLogicalName();
        // Redraws the tree after the removal, so that it no longer shows the old nodes.
        RefreshView();
    }));
    logicalNames->Add("mnuLogicalNamesNodeRename", "&Rename")->OnClick.Connect(command([this] {
        DoRename();
    }));

    // For the root of the VISA resources; the resources themselves use the sub-component popup.
    auto visa = AddMenu("mnuVisa", "VISA");
    visa->Visible(false);
    visa->Add("mnuVISAAdd", "&Add VISA Resource")->OnClick.Connect(command([this] {
        mnuVISAAdd_Click();
    }));
    // Deleting a resource is the sub-component popup's; this item never shows.
    auto visaDelete = visa->Add("mnuVISADelete", "&Delete");
    visaDelete->Visible(false);
    visaDelete->Enabled(false);

    auto tree = Get<ui::TreeView>("tvTree");
    tree->OnGotFocus.Connect([this] { tvTree_GotFocus(); });
    // tvTree_MouseUp raises this event by hand as well, so whatever is connected here also runs on
    // a right click.
    tree->OnNodeClick.Connect([this](ui::Node& node) { tvTree_NodeClick(node); });
    tree->OnMouseMove.Connect(
        [this](int button, int shift, float x, float y) { tvTree_MouseMove(button, shift, x, y); });
    tree->OnMouseUp.Connect(
        [this](int button, int shift, float x, float y) { tvTree_MouseUp(button, shift, x, y); });
}

// Each step that fails leaves the help context as it was.
void frmConfig::tvTree_GotFocus() {
    try {
        const ui::Node* node = SelectedTreeNode();
        if (!node)
            return;
        const NodeTags tags(*node);
        const std::int32_t kind = store::GetSectionTypeCode(tags.tag);
        // Roots are settled by their type word first; the steps after this are for nodes that may
        // stand for an item.
        if (const std::int32_t root = RootHelpContext(tags.typeWord)) {
            helpContext_ = root;
        } else if (tags.typeWord == "LOGICALNAMES") {
            // The logical-names view's root, or the folder under an instrument.
            helpContext_ = CurrentDisplayMode() == kind ? 2108 : 11;
        } else if (const store::SectionPtr item = Ivi().FindItem(tags.tag)) {
            // An item found in the configuration brings its own context; the steps below are for
            // nodes without one.
            helpContext_ = item->context();
        } else if (kind == store::Kind_Visa) {
            helpContext_ = 18;
        } else if (kind >= store::Kind_VInstr && kind <= store::Kind_Class) {
            // Falls back on the kind alone: a kind of 3 gives 103.
            helpContext_ = 100 + kind;
        }
    } catch (const com::ComError&) {
        // The help context stays as it was.
    }
}

void frmConfig::tvTree_NodeClick(ui::Node& /*node*/) {
    // The click may have moved the selection while the tree kept the focus, so the context is
    // worked out again.
    tvTree_GotFocus();
}

void frmConfig::tvTree_MouseMove(int /*button*/, int /*shift*/, float x, float y) {
    const ui::Node* node = Get<ui::TreeView>("tvTree")->HitTest(x, y);
    // Stays empty over blank space and over nodes without an own name, which clears the text of
    // the node left behind.
    std::string text;
    if (node) {
        const NodeTags tags(*node);
        const std::int32_t kind = store::GetSectionTypeCode(tags.tag);
        // The own name is what follows the first "->". A tag "Driver->abc" shows the driver kind's
        // display name, then ": abc", while a tag without an arrow shows nothing.
        if (kind >= store::Kind_VInstr && kind <= store::Kind_Visa && !tags.ownName.empty())
            text = store::GetViewItemName(kind) + ": " + tags.ownName;
    }
    ShowFeedback(text);
}

// A right click selects the node under the pointer, as a click would (so the attribute
// list and the current item follow the node the popup acts on), then opens its popup.
void frmConfig::tvTree_MouseUp(int button, int /*shift*/, float x, float y) {
    if (button != ui::MouseButton::Right)
        return;
    auto tree = Get<ui::TreeView>("tvTree");
    ui::Node* node = tree->HitTest(x, y);
    if (!node)
        return;
    // Raising the click can redraw the tree and drop its nodes; this reference keeps the node
    // alive for the check below.
    const auto keepNode = node->shared_from_this();
    // Must come before the event, whose handler reads the selected node, and before the popup,
    // whose commands act on it.
    tree->SelectedItem(node);
    tree->OnNodeClick.Raise(*node);
    // A node that the click handlers dropped no longer belongs to this tree, and a popup for it
    // would act on nothing.
    if (node->Tree() == tree.get())
        ShowTreeContextMenu(*node);
}

void frmConfig::ShowTreeContextMenu(ui::Node& node) {
    // The popups hold commands that change the configuration, so none opens while the edit lock is
    // not held.
    if (!editLockView_)
        return;
    const NodeTags tags(node);
    const std::int32_t kind = store::GetSectionTypeCode(tags.tag);
    const std::int32_t view = CurrentDisplayMode();
    // True when the node's kind is the one the selected view lists, so the node is there in its
    // own right. The same driver is top level in the driver view but a component under an
    // instrument, where it is detached instead of deleted.
    const bool topLevel = view == kind;
    const bool found = Ivi().FindItem(tags.tag) != nullptr;

    ui::Menu& attach = GetMenu("mnuSubComponentChange");
    ui::Menu& detach = GetMenu("mnuSubComponentDetach");
    ui::Menu& remove = GetMenu("mnuSubComponentDelete");
    ui::Menu& rename = GetMenu("mnuSubComponentRename");
    // The menus outlive each popup, so every state is set anew here; the branches below change
    // only what differs for their type.
    attach.Enabled(true);
    remove.Enabled(found && topLevel);
    detach.Enabled(found && !topLevel);
    rename.Enabled(found);
    // A node of its own view: it can go, not be detached or replaced.
    const auto ownView = [&] {
        attach.Enabled(false);
        remove.Enabled(true);
        detach.Enabled(false);
    };

    ui::Menu* popup = &GetMenu("mnuSubComponent");
    const std::string& word = tags.typeWord;
    if (word == "VINSTR" && topLevel) {
        popup = &GetMenu("mnuInstrumentNode");
        // Works on the selected node, which tvTree_MouseUp has just set to this one.
        PrepareInstrumentNodeMenu();
    } else if (word == "VINSTR") {
        // The word is taken from the tag again because the one in NodeTags is upper-cased.
        FillComponentChoices(TypeWordOf(tags.tag));
    } else if (word == "HARDWARE") {
        FillComponentChoices(TypeWordOf(tags.tag));
        // Under a VISA resource the hardware cannot be exchanged from here, but the detach state
        // set above stands.
        if (view == store::Kind_Visa)
            attach.Enabled(false);
        if (view == store::Kind_Hardware)
            ownView();
    } else if (word == "DRIVER") {
        // In its own view a driver has nothing to attach, so the choice list is not filled either.
        if (view == store::Kind_Driver)
            ownView();
        else
            FillComponentChoices(TypeWordOf(tags.tag));
    } else if (word == "DEFAULTSETUP") {
        FillComponentChoices(TypeWordOf(tags.tag));
        if (view == store::Kind_DefaultSetup)
            ownView();
    } else if (word == "VISA") {
        attach.Enabled(false);
        // Rename, delete and detach are set without regard to whether Ivi() found the item, unlike
        // the defaults above. In the VISA view a resource can be deleted; elsewhere it can only be
        // detached.
        rename.Enabled(true);
        remove.Enabled(view == store::Kind_Visa);
        detach.Enabled(view != store::Kind_Visa);
    } else if (const char* caption = RootsAddCaption(word)) {
        popup = &GetMenu("mnuRoots");
        ui::Menu& rootsAdd = GetMenu("mnuRootsAdd");
        // One popup serves all roots, so the caption has to be set at each opening or it would
        // show that of the last root.
        rootsAdd.Caption(caption);
        rootsAdd.Enabled(true);
    } else if (word == "LOGICALNAME" && !topLevel) {
        popup = &GetMenu("mnuLogicalNameNode");
        GetMenu("mnuLogicalNameNodeChange").Visible(true);
        GetMenu("mnuLogicalNameNodeChange").Enabled(true);
        GetMenu("mnuLogicalNameNodeDelete").Enabled(false);
        GetMenu("mnuLogicalNameNodeDetach").Enabled(true);
        FillChoicesMenu("mnuLogicalNameNodeChoices", TypeWordOf(tags.tag));
    } else if (word == "LOGICALNAME") {
        popup = &GetMenu("mnuLogicalNamesNode");
        ui::Menu& addInstrument = GetMenu("mnuLogicalNamesNodeAdd");
        addInstrument.Visible(true);
        // A logical name takes one instrument: once it has one below it, adding another is greyed.
        addInstrument.Enabled(!NodeHasComponent(node, "VInstr"));
        GetMenu("mnuLogicalNamesNodeDelete").Enabled(true);
        GetMenu("mnuLogicalNamesNodeRename").Enabled(true);
        FillChoicesMenu("mnuLogicalNamesNodeChoices", "VInstr");
    } else if (word == "VISAS") {
        popup = &GetMenu("mnuVisa");
        ui::Menu& visaDelete = GetMenu("mnuVISADelete");
        visaDelete.Visible(false);
        visaDelete.Enabled(false);
    } else {
        // Nodes with any other type word have no popup.
        return;
    }
    // Comes after the choice lists and states are prepared, since the user sees the menu as it
    // stands at this call.
    PopupMenu(*popup, ui::PopupFlags::RightButton);
}

// Offers only the components the instrument lacks. With a driver but no hardware or default setup,
// Driver is greyed and the other two get fresh choice lists.
void frmConfig::PrepareInstrumentNodeMenu() {
    GetMenu("mnuInstrumentNodeDetach").Enabled(false);
    GetMenu("mnuInstrumentNodeDelete").Enabled(true);
    const ui::Node* node = SelectedTreeNode();
    bool anyEnabled = false;
    for (const InstrumentComponent& c : kInstrumentComponents) {
        ui::Menu& submenu = GetMenu(c.menu);
        if (node && NodeHasComponent(*node, c.kindWord)) {
            submenu.Enabled(false);
        } else {
            FillChoicesMenu(std::string(c.menu) + "Choices", c.kindWord);
            submenu.Enabled(true);
            anyEnabled = true;
        }
    }
    // With all three components present there is nothing to add, so the Add item itself is greyed.
    GetMenu("mnuInstrumentNodeAdd").Enabled(anyEnabled);
}

void frmConfig::FillComponentChoices(const std::string& typeWord) {
    FillChoicesMenu("mnuSubComponentChoices", typeWord);
}

// Looks only at the direct children, by the type word of their tags and without regard to case. A
// match found before an unreadable child still counts.
bool frmConfig::NodeHasComponent(const ui::Node& node, const std::string& typeWord) {
    try {
        const std::string wanted = win::UpperAscii(typeWord);
        for (const ui::Node* child : node.ChildNodes()) {
            if (win::UpperAscii(TypeWordOf(child->Tag().ToString())) == wanted)
                return true;
        }
    } catch (const com::ComError&) {
        // A child that cannot be read ends the walk: no component.
    }
    return false;
}

}  // namespace panel
