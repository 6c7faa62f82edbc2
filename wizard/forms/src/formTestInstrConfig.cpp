/*
 * Shows the configuration store as a tree with a list of attributes beside it. A View menu pick
 * goes through menuViewBy_Click to ShowView, which asks the configurator for one of seven views
 * and has FillTree copy it into tree nodes; nodes keep object values in their Tag. Clicking a node
 * reads that Tag back and lists its children as attributes. viewType_ holds the view on display,
 * and ClearView sets it, the tree and the key counter back together.
 */
#include "wizforms/formTestInstrConfig.h"

#include <cstdio>

#include "com/Activation.h"
#include "com/ComError.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "store/CTolvanerConfigurator.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"

namespace wizard {

namespace {

constexpr const char* kRootKey = "RootNode";
constexpr const char* kKeyMarker = "_!@#$%_";

// Menu caption and root node text of one view. View type n sits at index n - 1 of the table below,
// so its order is fixed by the numbers GetView takes.
struct ViewEntry {
    const char* menu;
    const char* root;
};
// By view type 1 to 7.
constexpr ViewEntry kViews[] = {
    {"View by &Instrument", "Virtual Instruments"},
    {"View by Instrument &Driver", "Instrument Drivers"},
    {"View by &Logical Name", "Logical Names"},
    {"View by &Hardware resource", "Hardware Resources"},
    {"View by Default &setup", "Default Setups"},
    {"View by &Class Driver", "Class Drivers"},
    {"View by &Visa resource", "Visa Resources"},
};

}  // namespace

formTestInstrConfig::formTestInstrConfig() : Form("formTestInstrConfig") {
    OnLoad.Connect([this] { Form_Load(); });
    OnUnload.Connect([this](int&) { Form_Unload(); });
}

formTestInstrConfig::~formTestInstrConfig() = default;

void formTestInstrConfig::CreateControls() {
    Caption("Instrument Configurator Tester");
    Move(0, 0, 9600, 6600);
    auto tree = Add<ui::TreeView>("tvConfigItems");
    tree->Move(0, 0, 4560, 5800);
    auto list = Add<ui::ListView>("lvConfigAttributes");
    list->Move(4620, 0, 4800, 5800);
    auto file = AddMenu("menuFile", "&File");
    file->Add("menuFileOpen", "&Open");
    file->Add("menuFileSep", "-");
    auto exit = file->Add("menuFileExit", "E&xit");
    auto view = AddMenu("menuView", "&View");
    // Only the first entry is made here; SetupViewMenu loads entries 2 to 7 of the same menu array
    // and gives each its own click handler.
    auto first = view->Add("menuViewBy", kViews[0].menu, 1);
    first->OnClick.Connect([this](ui::Menu& item) { menuViewBy_Click(item.Index()); });
    exit->OnClick.Connect([this](ui::Menu&) { Unload(); });
    tree->OnNodeClick.Connect([this](ui::Node& node) { tvConfigItems_NodeClick(node); });
}

void formTestInstrConfig::Form_Load() {
    configurator_ =
        com::CreateInstanceAs<store::CTolvanerConfigurator>(store::CLSID_CTolvanerConfigurator);
    SetupViewMenu();
    SetupAttributeList();
    // The menu entries and list columns must exist by now, because this checks an entry and fills
    // both panes.
    menuViewBy_Click(2);
}

void formTestInstrConfig::Form_Unload() {
    ClearView();
    configurator_.reset();
}

void formTestInstrConfig::SetupViewMenu() {
    for (int i = 2; i <= 7; ++i) {
        ui::Menu& item = LoadMenu("menuViewBy", i);
        item.Caption(kViews[i - 1].menu);
        item.OnClick.Connect([this](ui::Menu& clicked) { menuViewBy_Click(clicked.Index()); });
    }
}

void formTestInstrConfig::SetupAttributeList() {
    auto list = Get<ui::ListView>("lvConfigAttributes");
    list->View(ui::ListViewStyle::Report);
    list->ColumnHeaders().Clear();
    list->ColumnHeaders().Add(std::nullopt, "Name", "Name", list->Width() / 2);
    list->ColumnHeaders().Add(std::nullopt, "Value", "Value", list->Width() / 2);
}

void formTestInstrConfig::menuViewBy_Click(int index) {
    if (index == viewType_)
        return;
    if (ui::Menu* shown = FindMenu("menuViewBy", viewType_))
        shown->Checked(false);
    ShowView(index);
    if (ui::Menu* item = FindMenu("menuViewBy", index))
        item->Checked(true);
    auto tree = Get<ui::TreeView>("tvConfigItems");
    if (tree->Nodes().Count() > 0)
        tvConfigItems_NodeClick(tree->Nodes().Item(1));
}

void formTestInstrConfig::ClearView() {
    if (auto* tree = dynamic_cast<ui::TreeView*>(Find("tvConfigItems")))
        tree->Nodes().Clear();
    if (auto* list = dynamic_cast<ui::ListView*>(Find("lvConfigAttributes")))
        list->ListItems().Clear();
    tree_.reset();
    viewType_ = 0;
    keyCounter_ = 0;
}

void formTestInstrConfig::ShowView(int viewType) {
    ClearView();
    if (viewType >= 1 && viewType <= 7) {
        tree_ = configurator_->GetView(viewType);
        auto tree = Get<ui::TreeView>("tvConfigItems");
        ui::Node& root = tree->Nodes().Add(kRootKey, kViews[viewType - 1].root);
        FillTree(tree_, root);
        root.Expanded(true);
    }
    // ClearView has set this to 0; it gets the new number only once the view is filled, so after a
    // failure the same menu entry can be picked again.
    viewType_ = viewType;
}

void formTestInstrConfig::FillTree(const store::CConfigTree::Ptr& viewNode, ui::Node& treeNode) {
    auto tree = Get<ui::TreeView>("tvConfigItems");
    const auto children = viewNode->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    for (auto child = children->FirstItem(); !children->IsDone(); child = children->NextItem()) {
        ui::Node& node = tree->Nodes().Add(&treeNode, ui::Relationship::Child,
                                           MakeNodeKey(child->Name()), child->Name());
        // Only object values are kept; a click on a node without one shows an empty list.
        if (child->Value().IsObject())
            node.Tag(child->Value());
        FillTree(child, node);
    }
}

void formTestInstrConfig::tvConfigItems_NodeClick(ui::Node& node) {
    try {
        const std::string text = com::UpperAscii(node.Text());
        store::CConfigTree::Ptr attributes;
        // The root node carries no Tag, and the two names are left out whatever their letter case;
        // attributes then stays null and the list is just emptied.
        if (text != "IVILOGICALNAMES" && text != "VISA" && node.Tag().IsObject())
            attributes = node.Tag().ToObjectAs<store::CConfigTree>();
        ShowAttributes(attributes);
    } catch (const com::ComError&) {
        // Nothing more to list.
        Get<ui::ListView>("lvConfigAttributes")->ListItems().Clear();
    }
}

void formTestInstrConfig::ShowAttributes(const store::CConfigTree::Ptr& attributes) {
    auto list = Get<ui::ListView>("lvConfigAttributes");
    list->ListItems().Clear();
    if (!attributes)
        return;
    const auto children = attributes->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    for (auto child = children->FirstItem(); !children->IsDone(); child = children->NextItem()) {
        auto& item = list->ListItems().Add(std::nullopt, "", child->Name());
        // SubItems(1) is the Value column; an object has no text to show and leaves it blank.
        item.SubItems(1, child->Value().IsObject() ? std::string() : child->Value().ToString());
    }
}

std::string formTestInstrConfig::MakeNodeKey(const std::string& name) {
    char number[16];
    // Names may repeat in the tree, so a running number of at least five digits makes the key
    // unique: a first node "A" gets "A_!@#$%_00000", and a second one ends in 00001.
    std::snprintf(number, sizeof number, "%05d", static_cast<int>(keyCounter_++));
    return name + kKeyMarker + number;
}

}  // namespace wizard
