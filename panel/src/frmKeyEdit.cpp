#include "panel/frmKeyEdit.h"

#include "com/ComError.h"
#include "store/moduleInstCnfg.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/CommonDialog.h"
#include "ui/Constants.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"

namespace panel {

namespace {

constexpr std::int32_t kIllegalType = com::Hr(0x80040200);
constexpr std::int32_t kEditorCaption = 12;
constexpr std::int32_t kPanelTitle = 10;
constexpr std::int32_t kInvalidName = 1108;

// comboValue elements: the typing list and the choosing list.
constexpr int kOpenList = 0;
constexpr int kClosedList = 2;

// Layout, in twips.
constexpr float kRowLeft = 960;
constexpr float kRowWidth = 4200;
constexpr float kRowHeight = 315;
constexpr float kButtonWidth = 1095;
constexpr float kButtonHeight = 375;
constexpr float kBrowseWidth = 375;
constexpr float kGap = 60;

// The common file dialog's flags for an existing file: OFN_HIDEREADONLY,
// OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST.
constexpr int kOpenFlags = 0x4 | 0x800 | 0x1000;

// Whether a new key name reads back as the name of its line: "=" or ";" would cut it
// short (";" would leave a line without a name, its attribute lost) and a leading "["
// could make the written line read as a section header. An empty name is taken: the line
// then has no name.
bool StandsAsKeyName(const std::string& name) {
    if (name.find_first_of(std::string("=;\r\n\0", 5)) != std::string::npos)
        return false;
    const auto first = name.find_first_not_of(' ');
    return first == std::string::npos || name[first] != '[';
}

}  // namespace

struct frmKeyEdit::Setup {
    EditMode mode = EditMode::FreeText;
    bool nameEditable = false;
    bool locked = false;
    // The list modes' entries.
    const store::TextCollection* choices = nullptr;
};

frmKeyEdit::frmKeyEdit(ui::Form* owner) : Form("frmKeyEdit"), owner_(owner) {
    OnLoad.Connect([this] { Form_Load(); });
    OnQueryUnload.Connect([this](int& cancel, int mode) { Form_QueryUnload(cancel, mode); });
    OnActivate.Connect([this] { FocusValueControl(); });
}

frmKeyEdit::~frmKeyEdit() = default;

void frmKeyEdit::CreateControls() {
    BorderStyle(ui::BorderStyle::FixedDialog);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::CenterOwner);
    Move(0, 0, 5490, 2130);

    auto label1 = Add<ui::Label>("Label1");
    label1->Caption("&Name:");
    label1->Move(120, 150, 780, kRowHeight);
    auto labelName = Add<ui::Label>("labelName");
    labelName->UseMnemonic(false);
    labelName->Move(kRowLeft, 150, kRowWidth, kRowHeight);
    auto txtName = Add<ui::TextBox>("txtName");
    txtName->Move(kRowLeft, 600, kRowWidth / 2, kRowHeight);
    auto label2 = Add<ui::Label>("Label2");
    label2->Caption("&Value:");
    label2->Move(120, 600, 780, kRowHeight);
    auto txtValue = Add<ui::TextBox>("txtValue");
    txtValue->Move(120, 1200, 1200, kRowHeight);
    auto open = Add<ui::ComboBox>("comboValue", kOpenList);
    open->Style(ui::ComboStyle::DropDownCombo);
    open->Move(kRowLeft, 570, kRowWidth, kRowHeight);
    auto closed = Add<ui::ComboBox>("comboValue", kClosedList);
    closed->Style(ui::ComboStyle::DropDownList);
    closed->Move(1440, 1200, 1200, kRowHeight);
    auto browse = Add<ui::CommandButton>("cmdBrowse");
    browse->Caption("...");
    browse->Visible(false);
    Add<ui::CommonDialog>("dlgFile");

    auto save = Add<ui::CommandButton>("cmdSave");
    save->Caption("OK");
    save->Default(true);
    auto cancel = Add<ui::CommandButton>("cmdCancel");
    cancel->Caption("Cancel");
    cancel->Cancel(true);
    auto help = Add<ui::CommandButton>("cmdHelp");
    help->Caption("&Help");
    float left = kRowLeft + kRowWidth - 3 * kButtonWidth - 2 * kGap * 2;
    for (const auto& button : {save, cancel, help}) {
        button->Move(left, 1080, kButtonWidth, kButtonHeight);
        left += kButtonWidth + 2 * kGap;
    }

    // The value control comes first, so it has the focus when the dialog opens.
    txtValue->TabIndex(0);
    open->TabIndex(1);
    closed->TabIndex(2);
    browse->TabIndex(3);
    txtName->TabIndex(4);
    save->TabIndex(5);
    cancel->TabIndex(6);
    help->TabIndex(7);

    const auto storeName = [this, txtName] { name_ = txtName->Text(); };
    txtName->OnChange.Connect(storeName);
    txtName->OnLostFocus.Connect(storeName);
    const auto storeText = [this, txtValue] { value_ = txtValue->Text(); };
    txtValue->OnChange.Connect(storeText);
    txtValue->OnLostFocus.Connect(storeText);
    for (const auto& combo : {open, closed}) {
        ui::ComboBox* list = combo.get();
        const auto storeChoice = [this, list] { value_ = list->Text(); };
        combo->OnClick.Connect(storeChoice);
        combo->OnLostFocus.Connect(storeChoice);
    }
    save->OnClick.Connect([this] { cmdSave_Click(); });
    cancel->OnClick.Connect([this] { cmdCancel_Click(); });
    help->OnClick.Connect([this] { cmdHelp_Click(); });
    browse->OnClick.Connect([this] { cmdBrowse_Click(); });
}

// The three value controls share one place; the name box takes the label's.
void frmKeyEdit::Form_Load() {
    Caption(store::StoreText(kEditorCaption));
    auto labelName = Get<ui::Label>("labelName");
    Get<ui::TextBox>("txtName")->Move(labelName->Left(), labelName->Top(), labelName->Width(),
                                      labelName->Height());
    auto open = Get<ui::ComboBox>("comboValue", kOpenList);
    for (ui::Control* control :
         {static_cast<ui::Control*>(Get<ui::TextBox>("txtValue").get()),
          static_cast<ui::Control*>(Get<ui::ComboBox>("comboValue", kClosedList).get())}) {
        control->Top(open->Top());
        control->Left(open->Left());
        control->Width(open->Width());
    }
    Get<ui::CommandButton>("cmdBrowse")
        ->Move(open->Left() + open->Width() - kBrowseWidth, open->Top(), kBrowseWidth,
               open->Height());
}

// The close box cancels, as Cancel does: an edit the user walked away from is not applied.
void frmKeyEdit::Form_QueryUnload(int& /*cancel*/, int unloadMode) {
    if (unloadMode == ui::UnloadMode::FormControlMenu)
        cancelled_ = true;
}

com::ComError frmKeyEdit::IllegalType(const char* description) const {
    return com::ComError(kIllegalType, Name() + ".KeyEdit method", description, helpFile_, 1);
}

bool frmKeyEdit::KeyEdit(const store::KeyPtr& key, const store::TextCollection* choices,
                         bool /*nameEditable*/) {
    if (!key)
        throw IllegalType("First parameter has illegal type.");
    Setup setup;
    setup.nameEditable = !key->FixedName();
    switch (key->ValueType()) {
        case store::ValueType_FilePath:
            setup.mode = EditMode::FilePath;
            break;
        case store::ValueType_Boolean:
            setup.mode = EditMode::TrueFalse;
            break;
        case store::ValueType_ClosedChoice:
            setup.mode = EditMode::ClosedList;
            setup.choices = choices;
            break;
        case store::ValueType_OpenChoice:
            setup.mode = EditMode::OpenList;
            setup.choices = choices;
            break;
        case store::ValueType_Derived:
            // Shown for reading: a derived value is never written.
            setup.locked = true;
            break;
        default:
            // Text and references are typed.
            break;
    }
    const bool list = setup.mode == EditMode::ClosedList || setup.mode == EditMode::OpenList;
    if (list && (!choices || (setup.mode == EditMode::ClosedList && choices->Count() == 0)))
        throw IllegalType("Second parameter has illegal type.");

    key_ = key;
    name_ = key->Name();
    value_ = key->Value();
    if (!Run(setup))
        return false;

    // A new name rebuilds the line, which leaves no comment and no quotes; the value is
    // then set, so a renamed key always ends changed.
    if (nameEditable_ && key->Name() != name_)
        key->rawData(name_ + " = " + value_ + "_New");
    if (key->Value() != value_)
        key->Value(value_);
    return true;
}

bool frmKeyEdit::KeyEdit(std::string& name, PlainValue& values, bool nameEditable) {
    Setup setup;
    setup.nameEditable = nameEditable;
    std::string value;
    if (auto* collection = std::get_if<store::TextCollection>(&values)) {
        if (collection->Count() == 0)
            throw IllegalType("Second parameter has illegal type.");
        value = collection->Item(1);
        collection->Remove(1);
        setup.mode = EditMode::OpenList;
        setup.choices = collection;
    } else if (const auto* text = std::get_if<std::string>(&values)) {
        value = *text;
    } else {
        value = store::BoolToText(std::get<bool>(values));
        setup.mode = EditMode::TrueFalse;
    }

    key_.reset();
    name_ = name;
    value_ = value;
    if (!Run(setup))
        return false;
    name = name_;
    values = value_;
    return true;
}

bool frmKeyEdit::Run(const Setup& setup) {
    cancelled_ = false;
    mode_ = setup.mode;
    nameEditable_ = setup.nameEditable;
    locked_ = setup.locked;
    store::TextCollection trueFalse;
    const store::TextCollection* choices = setup.choices;
    if (mode_ == EditMode::TrueFalse) {
        trueFalse.Add(store::BoolToText(true));
        trueFalse.Add(store::BoolToText(false));
        choices = &trueFalse;
    }
    Load();
    ShowNameRow(nameEditable_);
    ShowValueRow(choices);
    Show(ui::ShowStyle::Modal, owner_);
    return !cancelled_;
}

void frmKeyEdit::ShowNameRow(bool editable) {
    auto labelName = Get<ui::Label>("labelName");
    auto txtName = Get<ui::TextBox>("txtName");
    const std::string name = name_;
    labelName->Visible(!editable);
    labelName->Enabled(!editable);
    txtName->Visible(editable);
    txtName->Enabled(editable);
    if (editable) {
        txtName->Text(name);
        txtName->SelStart(0);
        txtName->SelLength(static_cast<int>(name.size()));
    } else {
        labelName->Caption(name);
    }
}

void frmKeyEdit::ShowValueRow(const store::TextCollection* choices) {
    auto txtValue = Get<ui::TextBox>("txtValue");
    auto browse = Get<ui::CommandButton>("cmdBrowse");
    const bool list = mode_ == EditMode::TrueFalse || mode_ == EditMode::ClosedList ||
                      mode_ == EditMode::OpenList;
    const int shown = mode_ == EditMode::OpenList ? kOpenList : kClosedList;
    for (int index : {kOpenList, kClosedList}) {
        auto combo = Get<ui::ComboBox>("comboValue", index);
        const bool visible = list && index == shown;
        combo->Visible(visible);
        combo->Enabled(visible);
    }
    const bool path = mode_ == EditMode::FilePath;
    browse->Visible(path);
    browse->Enabled(path);
    txtValue->Visible(!list);
    txtValue->Enabled(!list);
    if (list) {
        FillList(shown, *choices);
        return;
    }
    const std::string value = value_;
    auto open = Get<ui::ComboBox>("comboValue", kOpenList);
    txtValue->Width(path ? open->Width() - kBrowseWidth - kGap : open->Width());
    txtValue->Locked(locked_);
    txtValue->Text(value);
    txtValue->SelStart(0);
    txtValue->SelLength(static_cast<int>(value.size()));
}

// The last choice equal to the value, case included, is selected; none equal: the open list
// shows the value as typed, the others select their first choice. A choice selected here
// counts as chosen.
void frmKeyEdit::FillList(int index, const store::TextCollection& choices) {
    auto combo = Get<ui::ComboBox>("comboValue", index);
    const std::string value = value_;
    combo->Clear();
    int found = -1;
    for (const std::string& choice : choices) {
        combo->AddItem(choice);
        if (choice == value)
            found = combo->NewIndex();
    }
    if (found >= 0) {
        combo->ListIndex(found);
    } else if (index == kOpenList) {
        combo->Text(value);
    } else {
        combo->ListIndex(0);
    }
}

void frmKeyEdit::FocusValueControl() {
    for (ui::Control* control :
         {static_cast<ui::Control*>(Get<ui::TextBox>("txtValue").get()),
          static_cast<ui::Control*>(Get<ui::ComboBox>("comboValue", kOpenList).get()),
          static_cast<ui::Control*>(Get<ui::ComboBox>("comboValue", kClosedList).get())}) {
        if (!control->Visible())
            continue;
        try {
            control->SetFocus();
        } catch (const com::ComError&) {
            // The dialog opens without a focused control.
        }
        return;
    }
}

// A new key name that would not stand as the name of its line keeps the dialog open.
void frmKeyEdit::cmdSave_Click() {
    if (key_ && nameEditable_ && name_ != key_->Name() && !StandsAsKeyName(name_)) {
        ui::MsgBox(store::StoreText(kInvalidName), ui::Buttons::OKOnly,
                   store::StoreText(kPanelTitle), helpFile_, 1);
        try {
            Get<ui::TextBox>("txtName")->SetFocus();
        } catch (const com::ComError&) {
            // The name box keeps its text; the user can still reach it.
        }
        return;
    }
    Unload();
}

void frmKeyEdit::cmdCancel_Click() {
    cancelled_ = true;
    Unload();
}

void frmKeyEdit::cmdHelp_Click() {
    // A plain name has no key and so no topic of its own.
    if (key_ && help_)
        help_(key_->context());
}

// A file path may be typed, or picked with the file dialog, which starts at the file named.
void frmKeyEdit::cmdBrowse_Click() {
    auto dialog = Get<ui::CommonDialog>("dlgFile");
    dialog->DialogTitle(name_);
    dialog->Filter("Libraries (*.dll)|*.dll|All Files (*.*)|*.*");
    dialog->FilterIndex(1);
    dialog->Flags(kOpenFlags);
    dialog->FileName(value_);
    const auto folder = value_.find_last_of('\\');
    dialog->InitDir(folder == std::string::npos ? "" : value_.substr(0, folder));
    dialog->CancelError(true);
    try {
        dialog->ShowOpen();
    } catch (const com::ComError&) {
        // Cancelled: the value stays as it was.
        return;
    }
    Get<ui::TextBox>("txtValue")->Text(dialog->FileName());
}

}  // namespace panel
