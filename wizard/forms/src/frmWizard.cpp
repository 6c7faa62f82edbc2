/*
 * Runs the wizard window that adds, changes or deletes one instrument through a series of pages.
 * Each page is a frame; ShowStep moves the current one into view, and stepHistory_ keeps the path
 * so that Back can retrace it. NextStep picks the following page and also prepares contents for
 * it. The controls hold the data until PageValue reads them and BuildChangeSettings packs them
 * into changeSettings_, which ApplyConfiguration hands to the model on Finish. Control events pass
 * through Guarded, which turns exceptions into message boxes, and UpdateNavButtons decides which
 * buttons may be used.
 */
#include "wizforms/frmWizard.h"

#include <cmath>
#include <exception>

#include "com/Text.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/Constants.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/OptionButton.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/TextBox.h"
#include "ui/UpDown.h"
#include "win/Settings.h"
#include "wizard/CConfigurator.h"
#include "wizard/CInstruments.h"
#include "wizard/modWizard.h"
#include "wizforms/ListFillers.h"

namespace wizard {

namespace {

enum : int { Mode_Back = 1, Mode_Next = 2, Mode_Reset = 3 };

// The step numbers in use, with the string of each title and the id of its instruction.
struct StepPage {
    int step;
    int title;
    int instruction;
};
// The table lists which pages exist, not their order, which NextStep decides. The step number is
// also the index of the page's frame, picture and instruction box, so gaps such as 9 are allowed,
// but a number that NextStep returns must be listed.
constexpr StepPage kSteps[] = {
    {0, 1100, 1102}, {1, 1200, 1202},  {2, 1300, 1300},  {3, 1400, 1402},
    {4, 1500, 1502}, {5, 1600, 1602},  {6, 2400, 2402},  {7, 1900, 1902},
    {8, 2300, 2302}, {10, 1800, 1802}, {15, 2100, 2102}, {16, 2200, 2202},
};

constexpr const char* kStep2Names =
    "Driver;Port;InstrumentAddress;BaudRate;FlowCtrl;IPAddress;Socket";
constexpr const char* kSummaryNames =
    "Name;Driver;Port;InstrumentAddress;BaudRate;FlowCtrl;IPAddress;Socket";
// Each name here needs a branch in PageValue; one it does not know comes back without a value and
// would be left out of the bag without an error.
constexpr const char* kChangeNames[] = {
    "Name",     "InstrumentModel",   "Driver",    "Port",  "BaudRate",
    "FlowCtrl", "InstrumentAddress", "IPAddress", "Socket"};

// Layout, in twips.
constexpr float kFormWidth = 8700;
constexpr float kFormHeight = 6300;
constexpr float kPageWidth = 8460;
constexpr float kPageHeight = 4980;
// Pages are never hidden, only moved: the one shown has its left edge at 0, the others lie here,
// left of the window.
constexpr float kOutOfView = -10000;
constexpr float kPictureLeft = 120;
constexpr float kPictureWidth = 2160;
constexpr float kTextLeft = 2460;
constexpr float kTextWidth = 5880;
constexpr float kControlsTop = 1980;
// Below the frames' titles.
constexpr float kPageTop = 90;
constexpr float kRow = 315;
constexpr float kNavHeight = 660;
constexpr float kButtonWidth = 1215;
constexpr float kButtonHeight = 375;

// A whole number of decimal digits within the bounds.
bool IsWholeNumberWithin(const std::string& text, long low, long high) {
    // Nine digits at most, so the largest value is 999999999, which fits even a 32-bit long and
    // keeps std::stol from throwing. Empty text must be refused here too, since std::stol throws
    // on it. Signs and blanks fail the digit test; leading zeros pass, so "016" counts as 16.
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    const long value = std::stol(text);
    return value >= low && value <= high;
}

// An address to connect to: something, with neither blanks nor the "::" that separates
// the fields of a resource name.
bool IsUsableIPAddress(const std::string& text) {
    // A single colon passes, but an IPv6 address shortened with "::" is refused along with the
    // rest.
    if (text.empty() || text.find("::") != std::string::npos)
        return false;
    // Read as unsigned char: where char is signed, bytes from 0x80 up would be negative and count
    // as below a blank.
    for (const unsigned char c : text) {
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

// A name that reads back as one item name: no brackets (a section header) and no
// control characters (line ends, NUL).
bool IsStorableName(const std::string& name) {
    for (const unsigned char c : name) {
        if (c < ' ' || c == 0x7F || c == '[' || c == ']')
            return false;
    }
    return true;
}

// Empty parts are kept, also after a trailing semicolon: "A;B;" gives "A", "B" and "". The <= in
// the loop lets that last part through.
std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find(';', from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return parts;
}

}  // namespace

frmWizard::frmWizard(std::shared_ptr<CConfigurator> model)
    : Form("frmWizard"), model_(std::move(model)) {
    OnLoad.Connect([this] { Form_Load(); });
    OnUnload.Connect([this](int&) { Form_Unload(); });
}

frmWizard::~frmWizard() = default;

// Builds the controls with numbers in their Tags in place of texts; LoadResStrings, run later by
// InitControls, puts the texts in. The frames come first because everything on a page is added to
// its frame.
void frmWizard::CreateControls() {
    BorderStyle(ui::BorderStyle::FixedSingle);
    MaxButton(false);
    Move(0, 0, kFormWidth, kFormHeight);
    Caption(kCaption);

    for (const StepPage& page : kSteps) {
        auto frame = Add<ui::Frame>("fraStep", page.step);
        frame->Tag(std::to_string(page.title));
        frame->Move(kOutOfView, kPageTop, kPageWidth, kPageHeight - kPageTop);
        auto picture = frame->Add<ui::PictureBox>("imgStep", page.step);
        picture->Tag("1001");
        picture->Move(kPictureLeft, 300, kPictureWidth, kPageHeight - kPageTop - 420);
        auto rich = frame->Add<ui::RichTextBox>("richStep", page.step);
        rich->Tag(std::to_string(page.instruction));
        rich->Locked(true);
        rich->Move(kTextLeft, 300, kTextWidth, 1560);
    }
    const auto page = [this](int step) { return Get<ui::Frame>("fraStep", step); };
    const auto label = [](const std::shared_ptr<ui::Frame>& frame, const char* name,
                          const char* tag, float top, float width = kTextWidth) {
        auto control = frame->Add<ui::Label>(name);
        control->Tag(tag);
        control->Move(kTextLeft, top, width, kRow);
        return control;
    };

    auto check = page(0)->Add<ui::CheckBox>("chkUseConfigWizard");
    check->Tag("1103");
    check->Move(kTextLeft, kControlsTop, kTextWidth, kRow);

    auto operations = page(1)->Add<ui::Frame>("fraOperations");
    operations->Tag("1203");
    operations->Move(kTextLeft, kControlsTop, kTextWidth, 1500);
    for (int i = 0; i < 3; ++i) {
        auto option = operations->Add<ui::OptionButton>("optOperation", i);
        // The click handler below stores this index as operation_, so the buttons must stand in
        // the order of the Operation_ values.
        option->Tag(std::to_string(1204 + i));
        option->Move(240, 330 + i * 360, kTextWidth - 480, kRow);
    }

    label(page(2), "lblInstrumentNames", "1303", kControlsTop - 60, 2400);
    auto names = page(2)->Add<ui::ListBox>("lstInstrumentNames");
    names->Move(kTextLeft, kControlsTop + kRow, 2400, 2400);
    auto configurationLabel =
        label(page(2), "lblInstrumentConfiguration", "1304", kControlsTop - 60, 3360);
    // The second column starts after a list 2400 wide and a gap of 120; 2520 + 3360 gives the full
    // text width of 5880.
    configurationLabel->Left(kTextLeft + 2520);
    auto configuration = page(2)->Add<ui::ListView>("lvwInstrumentConfiguration");
    configuration->Move(kTextLeft + 2520, kControlsTop + kRow, 3360, 2400);

    label(page(3), "lblCommunicationPort", "1403", kControlsTop, 3000);
    auto buses = page(3)->Add<ui::ListBox>("lstCommunicationPort");
    // LoadInstrumentIntoControls uses an instrument's HostType as the index in this list, while
    // BusType reads the words of the entry, so both the order and the wording of these three texts
    // matter.
    buses->Tag("1404;1405;1406");
    buses->Move(kTextLeft, kControlsTop + kRow, 3000, 1200);

    label(page(4), "lblHostPort", "1503", kControlsTop, 4800);
    auto boards = page(4)->Add<ui::ListBox>("lstGPIBHostPort");
    boards->Tag("1504;1505;1506;1507");
    boards->Move(kTextLeft, kControlsTop + kRow, 4800, 1440);

    label(page(5), "lblGPIBAddress", "1603", kControlsTop, 1800);
    auto address = page(5)->Add<ui::TextBox>("txtGPIBInstrumentAddress");
    address->Move(kTextLeft + 1860, kControlsTop - 30, 840, kRow);
    auto upDown = page(5)->Add<ui::UpDown>("updGPIBInstrumentAddress");
    upDown->Move(kTextLeft + 2700, kControlsTop - 30, 255, kRow);
    upDown->Min(0);
    // The same 0 to 30 is checked for the box's text in UpdateNavButtons; change both together.
    upDown->Max(30);
    upDown->BuddyControl(address);

    label(page(6), "lblSerialPort", "2403", kControlsTop, 3000);
    auto serial = page(6)->Add<ui::ListBox>("lstSerialPort");
    serial->Tag("2404;2405;2406;2407");
    serial->Move(kTextLeft, kControlsTop + kRow, 3000, 1440);

    label(page(7), "lblSerialBaudRate", "1903", kControlsTop, 1800);
    auto baud = page(7)->Add<ui::ComboBox>("cboSerialBaudRate");
    baud->Tag("1904;1905;1906;1907;1908;1909;1910;1911;1912;1913;1914;1915;1916");
    baud->Move(kTextLeft + 1860, kControlsTop - 30, 1800, kRow);
    label(page(7), "lblSerialFlowControl", "1920", kControlsTop + 540, 1800);
    auto flow = page(7)->Add<ui::ComboBox>("cboSerialFlowControl");
    flow->Tag("1921;1922;1923");
    flow->Move(kTextLeft + 1860, kControlsTop + 510, 1800, kRow);

    label(page(8), "lblIPAddress", "2303", kControlsTop, 1800);
    auto ip = page(8)->Add<ui::TextBox>("txtIPAddress");
    ip->Move(kTextLeft + 1860, kControlsTop - 30, 2400, kRow);
    label(page(8), "lblIPSocket", "2503", kControlsTop + 540, 1800);
    auto socket = page(8)->Add<ui::TextBox>("txtIPSocket");
    socket->Move(kTextLeft + 1860, kControlsTop + 510, 1200, kRow);

    label(page(10), "lblInstrumentModel", "1803", kControlsTop - 60);
    auto models = page(10)->Add<ui::ListBox>("lstInstrumentModels");
    models->Move(kTextLeft, kControlsTop + kRow, kTextWidth, 2400);

    label(page(15), "lblInstrumentName", "2103", kControlsTop);
    auto name = page(15)->Add<ui::TextBox>("txtInstrumentName");
    name->Move(kTextLeft, kControlsTop + kRow, kTextWidth, kRow);

    label(page(16), "lblSummary", "1304", kControlsTop - 60);
    auto summary = page(16)->Add<ui::ListView>("lvwSummary");
    summary->Move(kTextLeft, kControlsTop + kRow, kTextWidth, 2400);

    auto measure = Add<ui::Label>("lblTestLength");
    measure->Visible(false);
    measure->AutoSize(true);
    measure->Move(0, 0, 0, kRow);

    auto nav = Add<ui::PictureBox>("picNav");
    nav->Move(0, kPageHeight, kPageWidth, kNavHeight);
    const struct {
        int index;
        const char* tag;
        int slot;
    } buttons[] = {
        {Nav_Back, "102", 0}, {Nav_Next, "103", 1}, {Nav_Finish, "104", 2}, {Nav_Cancel, "101", 3}};
    for (const auto& b : buttons) {
        auto button = nav->Add<ui::CommandButton>("cmdNav", b.index);
        button->Tag(b.tag);
        // Four slots of 1215 + 90 end 30 short of the right edge, so the first button starts at
        // 8460 - 5220 - 30 = 3210. The last slot gets 90 more, which sets Cancel apart and ends it
        // at 7215 + 1215 = 8430.
        const float left = kPageWidth - 4 * (kButtonWidth + 90) - 30 +
                           b.slot * (kButtonWidth + 90) + (b.slot == 3 ? 90 : 0);
        button->Move(left, 150, kButtonWidth, kButtonHeight);
        button->TabIndex(b.slot);
        button->OnClick.Connect(
            [this, index = b.index] { Guarded([this, index] { Navigate(index); }); });
    }
    Get<ui::CommandButton>("cmdNav", Nav_Cancel)->Cancel(true);

    const auto navButtons = [this] { Guarded([this] { UpdateNavButtons(); }); };
    for (int i = 0; i < 3; ++i) {
        Get<ui::OptionButton>("optOperation", i)->OnClick.Connect([this, i] {
            Guarded([this, i] {
                operation_ = i;
                UpdateNavButtons();
            });
        });
    }
    names->OnClick.Connect([this] {
        Guarded([this] {
            ShowInstrumentConfiguration();
            UpdateNavButtons();
        });
    });
    for (ui::ListControl* list :
         {static_cast<ui::ListControl*>(buses.get()), static_cast<ui::ListControl*>(boards.get()),
          static_cast<ui::ListControl*>(serial.get()), static_cast<ui::ListControl*>(baud.get()),
          static_cast<ui::ListControl*>(flow.get()), static_cast<ui::ListControl*>(models.get())}) {
        list->OnClick.Connect(navButtons);
    }
    baud->OnChange.Connect(navButtons);
    flow->OnChange.Connect(navButtons);
    for (ui::TextBox* box : {name.get(), socket.get(), ip.get(), address.get()})
        box->OnChange.Connect(navButtons);
    check->OnClick.Connect([this] { Guarded([this] { chkUseConfigWizard_Click(); }); });
}

// Wraps the work of the control events, so that no ComError or standard exception leaves a
// handler. The scope closes only after the message has been answered. Work that throws stops
// there: later steps in it, such as updating the buttons, do not run.
void frmWizard::Guarded(const std::function<void()>& work) {
    ModelScope scope(model_);
    try {
        work();
    } catch (const com::ComError& e) {
        ui::MsgBox(e.Description(), ui::Buttons::OKOnly | ui::Buttons::Exclamation, kCaption);
    } catch (const std::exception& e) {
        ui::MsgBox(e.what(), ui::Buttons::OKOnly | ui::Buttons::Exclamation, kCaption);
    }
}

// Returned and not thrown, so callers write throw at the place of failure. The number -1 with the
// window's caption as source marks an error of this window; BuildChangeSettings looks for that
// pair.
com::ComError frmWizard::DisplayError() const {
    return com::ComError(
        -1, Caption(),
        "An unexpected error occurred while trying to display configuration information.");
}

// Window load: the model, the pages and step 0. A failure is kept for Execute, which
// then unloads the window before it is ever shown.
void frmWizard::Form_Load() {
    ModelScope scope(model_);
    loadError_.reset();
    // Keeps chkUseConfigWizard_Click from writing the setting back while the check box is being
    // set below.
    loading_ = true;
    try {
        stepHistory_ = CStack();
        oldInstrumentName_.clear();
        changeSettings_.reset();
        model_->Initialize();
        // Must come before InitControls, which selects the Add button at its end; a click raised
        // by that sets operation_, and clearing it later would leave Next disabled on step 1.
        operation_ = Operation_None;
        onSummaryStep_ = false;
        for (const StepPage& page : kSteps)
            Get<ui::Frame>("fraStep", page.step)->Left(kOutOfView);
        InitControls();
        // Step 0 stays at the bottom of the stack: Back and Reset pop only while more than one
        // step is left.
        stepHistory_.Push(com::Variant(std::int32_t{0}));
        Get<ui::CheckBox>("chkUseConfigWizard")
            ->Value(ShowIntroScreen() ? ui::CheckValue::Checked : ui::CheckValue::Unchecked);
        ShowStep(Mode_Reset);
        model_->UIActive(true);
    } catch (const com::ComError& e) {
        loadError_ = e;
    } catch (const std::exception& e) {
        loadError_ = com::ComError(-1, kCaption, e.what());
    }
    loading_ = false;
}

// Whichever way the window closes: the wizard is no longer active, and a transaction it
// began and did not commit is given back, so the panel can take its edit lock again.
void frmWizard::Form_Unload() {
    ModelScope scope(model_);
    model_->UIActive(false);
    try {
        model_->RollBack();
    } catch (const com::ComError&) {
        // Closing goes on whatever the configurator answers.
    }
}

int frmWizard::CurrentStep() const {
    const com::Variant top = stepHistory_.Peek();
    return top.IsEmpty() ? 0 : static_cast<int>(top.ToInt32());
}

// Changes the history and then brings the page on top of it into view. With a history of 0, 1, 3,
// 4, Back leaves 0, 1, 3 and shows step 3. NextStep runs before the push, so if it throws, neither
// the history nor the page shown changes.
void frmWizard::ShowStep(int mode) {
    const int previous = CurrentStep();
    if (mode == Mode_Back) {
        if (stepHistory_.Count() > 1)
            stepHistory_.Pop();
    } else if (mode == Mode_Next) {
        const int next = NextStep();
        if (next != -1)
            stepHistory_.Push(com::Variant(std::int32_t{next}));
    } else {
        while (stepHistory_.Count() > 1)
            stepHistory_.Pop();
    }
    const int current = CurrentStep();
    onSummaryStep_ = current == kSummaryStep;
    auto before = Get<ui::Frame>("fraStep", previous);
    auto now = Get<ui::Frame>("fraStep", current);
    // When the step has not changed, both variables mean the same frame; it is then switched off
    // and on again and must not be moved out of view, hence the test below.
    before->Enabled(false);
    now->Left(0);
    if (previous != current)
        before->Left(kOutOfView);
    now->Enabled(true);
    UpdateCaption();
    UpdateNavButtons();
}

// Returns the step after the current one, or -1 to stay, and fills controls for it on the way. Add
// takes 0, 1, 3; change 0, 1, 2, 3; delete 0, 1, 2 and then the summary. From 3 on, serial goes by
// 6 and 7, GPIB by 4 and 5, Ethernet by 8; all three meet at 10, then 15 and the summary.
int frmWizard::NextStep() {
    const int step = CurrentStep();
    switch (step) {
        case 0:
            return 1;
        case 1: {
            if (operation_ == Operation_None)
                return -1;
            // Page 2 serves both change and delete, so its instruction is loaded anew for the
            // operation each time step 1 is left.
            auto box = Get<ui::RichTextBox>("richStep", 2);
            box->Tag("1300");
            LoadResRTF(*box, static_cast<std::int16_t>(operation_));
            if (operation_ == Operation_Add) {
                // An empty name puts defaults into the pages and clears oldInstrumentName_, which
                // a change begun earlier may have set.
                LoadInstrumentIntoControls("");
                return 3;
            }
            return 2;
        }
        case 2: {
            auto names = Get<ui::ListBox>("lstInstrumentNames");
            if (operation_ == Operation_Change) {
                LoadInstrumentIntoControls(names->Text());
                return 3;
            }
            const std::string name = names->Text();
            auto instrument = model_->Instruments()->Item(name);
            if (!instrument)
                throw DisplayError();
            // Needed before BuildChangeSettings, which writes it into OriginalName.
            oldInstrumentName_ = name;
            changeSettings_ = BuildChangeSettings();
            ShowSettings(
                *Get<ui::ListView>("lvwSummary"),
                [instrument](const std::string& n) { return instrument->SettingValue(n); },
                kSummaryNames);
            auto box = Get<ui::RichTextBox>("richStep", kSummaryStep);
            box->Tag("2202");
            LoadResRTF(*box, 10);
            return kSummaryStep;
        }
        case 3:
            switch (BusType()) {
                case 0:
                    return 6;
                case 1:
                    return 4;
                case 2:
                    return 8;
                default:
                    return -1;
            }
        case 4:
            return 5;
        case 5:
        case 7:
        case 8:
            return 10;
        case 6:
            return 7;
        case 10:
            Get<ui::TextBox>("txtInstrumentName")->Text(DefaultInstrumentName());
            return 15;
        case 15: {
            changeSettings_ = BuildChangeSettings();
            // The summary is read from the finished bag and not from the pages, so it shows the
            // values that Finish will hand to the model.
            const CSettingsPtr bag = changeSettings_;
            ShowSettings(
                *Get<ui::ListView>("lvwSummary"),
                [bag](const std::string& n) { return bag->SettingValue(n); }, kSummaryNames);
            auto box = Get<ui::RichTextBox>("richStep", kSummaryStep);
            box->Tag("2202");
            LoadResRTF(*box, 0);
            return kSummaryStep;
        }
        default:
            return -1;
    }
}

bool frmWizard::IsListSelected(const ui::ListControl& list) {
    return list.ListIndex() != -1;
}

// Enables Next only when the page's input can be used, which is what lets NextStep and PageValue
// rely on it. Runs after each page change and from the input controls' events.
void frmWizard::UpdateNavButtons() {
    const int step = CurrentStep();
    bool back = true;
    bool next = true;
    switch (step) {
        case 0:
            back = false;
            break;
        case 1:
            next = operation_ != Operation_None;
            break;
        case 2:
            // Change and Delete need an instrument to work on.
            next = IsListSelected(*Get<ui::ListBox>("lstInstrumentNames"));
            break;
        case 3:
            next = IsListSelected(*Get<ui::ListBox>("lstCommunicationPort"));
            break;
        case 4:
            next = IsListSelected(*Get<ui::ListBox>("lstGPIBHostPort"));
            break;
        case 5:
            next = IsWholeNumberWithin(Get<ui::TextBox>("txtGPIBInstrumentAddress")->Text(), 0, 30);
            break;
        case 6:
            next = IsListSelected(*Get<ui::ListBox>("lstSerialPort"));
            break;
        case 7:
            next = IsListSelected(*Get<ui::ComboBox>("cboSerialBaudRate")) &&
                   IsListSelected(*Get<ui::ComboBox>("cboSerialFlowControl"));
            break;
        case 8:
            next = IsWholeNumberWithin(Get<ui::TextBox>("txtIPSocket")->Text(), 0, 65535) &&
                   IsUsableIPAddress(Get<ui::TextBox>("txtIPAddress")->Text());
            break;
        case 10:
            next = IsListSelected(*Get<ui::ListBox>("lstInstrumentModels"));
            break;
        case 15:
            next = IsValidInstrumentName("");
            break;
        case kSummaryStep:
            next = false;
            break;
        default:
            break;
    }
    Get<ui::CommandButton>("cmdNav", Nav_Cancel)->Enabled(true);
    Get<ui::CommandButton>("cmdNav", Nav_Back)->Enabled(back);
    Get<ui::CommandButton>("cmdNav", Nav_Next)->Enabled(next);
    Get<ui::CommandButton>("cmdNav", Nav_Finish)->Enabled(onSummaryStep_);
    // Next is false on the summary, so Next and Finish are never the default button together.
    Get<ui::CommandButton>("cmdNav", Nav_Next)->Default(next);
    Get<ui::CommandButton>("cmdNav", Nav_Finish)->Default(onSummaryStep_);
}

// The frame's caption is filled by LoadResStrings, so this has a title to show only after
// InitControls. The window's caption changes with the step, and so does Caption() as an error
// source.
void frmWizard::UpdateCaption() {
    try {
        const auto frame = Get<ui::Frame>("fraStep", CurrentStep());
        Caption(std::string(kCaption) + " - " + frame->Caption());
    } catch (const com::ComError&) {
        // The caption stays as it was.
    }
}

void frmWizard::Navigate(int index) {
    switch (index) {
        case Nav_Cancel:
            Unload();
            break;
        case Nav_Back:
            ShowStep(Mode_Back);
            break;
        case Nav_Next:
            ShowStep(Mode_Next);
            break;
        case Nav_Finish: {
            // The hourglass while the change is committed; a failure leaves the window
            // on the summary with the arrow back.
            MousePointer(ui::MousePointer::Hourglass);
            // The destructor puts the pointer back on a throw as well, before Guarded shows the
            // message. After a success it runs when Unload has returned, so the window object must
            // outlive Unload.
            struct Arrow {
                frmWizard& window;
                ~Arrow() { window.MousePointer(ui::MousePointer::Default); }
            } arrow{*this};
            if (ApplyConfiguration())
                Unload();
            break;
        }
        default:
            break;
    }
}

void frmWizard::InitControls() {
    SetupListView(*Get<ui::ListView>("lvwInstrumentConfiguration"));
    SetupListView(*Get<ui::ListView>("lvwSummary"));
    // Captions, list entries, instructions and pictures; the frames' titles come with
    // them, and the window's caption follows the step shown.
    LoadResStrings(*this);
    FillInstrumentNames(*Get<ui::ListBox>("lstInstrumentNames"));
    FillDriverModels(*Get<ui::ListBox>("lstInstrumentModels"));
    // Works on the board entries that LoadResStrings has just put into the list, so it must follow
    // it; the defaults below need the same entries to select by index.
    LabelGpibBoards(*Get<ui::ListBox>("lstGPIBHostPort"));
    LoadInstrumentIntoControls("");
    Get<ui::OptionButton>("optOperation", Operation_Add)->Value(true);
}

void frmWizard::SetupListView(ui::ListView& list) {
    list.View(ui::ListViewStyle::Report);
    list.FullRowSelect(true);
    list.LabelEdit(ui::LabelEditStyle::Manual);
    auto& columns = list.ColumnHeaders();
    columns.Clear();
    // Half the list less two pixels, so both columns together stay narrower than the list. With a
    // width of 5880 and 15 twips to the pixel: 2940 - 30 = 2910.
    const float width = std::floor(list.Width() / 2) - 2 * ui::App().Screen().TwipsPerPixelX();
    columns.Add(std::nullopt, "Name", "Name", width);
    columns.Add(std::nullopt, "Value", "Value", width);
}

// Fills the pages' controls from the named instrument, or with defaults when the name is empty or
// unknown. Each setting is read in a step of its own, so a missing one leaves its control as it
// was and the rest still load; other COM errors end the method as DisplayError.
void frmWizard::LoadInstrumentIntoControls(const std::string& name) {
    // A step whose setting the instrument lacks (error 3) is skipped.
    const auto step = [this](const std::function<void()>& work) {
        try {
            work();
        } catch (const com::ComError& e) {
            if (e.Number() != 3)
                throw DisplayError();
        }
    };
    Get<ui::TextBox>("txtInstrumentName")->Text(name);
    oldInstrumentName_ = name;
    const auto instrument = name.empty() ? nullptr : model_->Instruments()->Item(name);
    if (!instrument) {
        // An unknown name must not stay here, or it would end up in OriginalName.
        oldInstrumentName_.clear();
        Get<ui::ListBox>("lstCommunicationPort")->ListIndex(1);
        Get<ui::ListBox>("lstGPIBHostPort")->ListIndex(1);
        Get<ui::TextBox>("txtGPIBInstrumentAddress")->Text("16");
        Get<ui::ListBox>("lstSerialPort")->ListIndex(0);
        Get<ui::ComboBox>("cboSerialBaudRate")->ListIndex(5);
        Get<ui::ComboBox>("cboSerialFlowControl")->ListIndex(0);
        Get<ui::TextBox>("txtIPAddress")->Text(kDefaultIPAddress);
        Get<ui::TextBox>("txtIPSocket")->Text("1394");
        return;
    }
    step([&] {
        const std::int32_t host = instrument->HostType();
        auto buses = Get<ui::ListBox>("lstCommunicationPort");
        // HostType is used directly as the list index. With three entries, 0 to 2 are picked, 3
        // raises error 5, which the step reports as DisplayError, and a negative type clears the
        // selection.
        if (host >= buses->ListCount())
            throw com::ComError::Runtime(5, Caption());
        buses->ListIndex(host < 0 ? -1 : host);
    });
    step([&] {
        if (!SelectPort(instrument->SettingValue("Port")))
            throw com::ComError::Runtime(5, Caption());
    });
    step([&] {
        Get<ui::ComboBox>("cboSerialBaudRate")->Text(instrument->SettingValue("BaudRate"));
    });
    step([&] {
        Get<ui::ComboBox>("cboSerialFlowControl")->Text(instrument->SettingValue("FlowCtrl"));
    });
    step([&] {
        Get<ui::TextBox>("txtGPIBInstrumentAddress")
            ->Text(instrument->SettingValue("InstrumentAddress"));
    });
    step([&] { Get<ui::TextBox>("txtIPAddress")->Text(instrument->SettingValue("IPAddress")); });
    step([&] { Get<ui::TextBox>("txtIPSocket")->Text(instrument->SettingValue("Socket")); });
    step([&] { SelectDriverModel(instrument->SettingValue("Driver")); });
}

// Selects the list entry for a port and tells whether that worked. The kind of port decides the
// list; Ethernet has none, so there is nothing to select and the answer is true.
bool frmWizard::SelectPort(const std::string& portName) {
    std::shared_ptr<ui::ListBox> list;
    std::string port = portName;
    switch (BusTypeOf(portName)) {
        case 0:
            list = Get<ui::ListBox>("lstSerialPort");
            break;
        case 1:
            list = Get<ui::ListBox>("lstGPIBHostPort");
            break;
        case 2:
            return true;
        default:
            list = Get<ui::ListBox>("lstGPIBHostPort");
            // A port of no known kind keeps the board that is picked now: the search below looks
            // for that entry's own text.
            port = list->Text();
            break;
    }
    int found = -1;
    for (int i = 0; i < list->ListCount(); ++i) {
        if (com::SameText(list->List(i), port)) {
            found = i;
            break;
        }
    }
    if (found == -1) {
        // Second try for entries that carry a label: "GPIB0 - Maker" is cut at the hyphen and
        // trimmed to "GPIB0". There is no break, so the last such entry wins.
        for (int i = 0; i < list->ListCount(); ++i) {
            if (com::SameText(SplitPart(list->List(i), 1, "-", 2), port))
                found = i;
        }
    }
    if (found != -1)
        list->ListIndex(found);
    return found != -1 && IsListSelected(*list);
}

// The entry of exactly that driver first; only without one the first entry that
// contains the name, so "tv3" never picks "tv34" when "tv3" is offered.
bool frmWizard::SelectDriverModel(const std::string& driverName) {
    auto list = Get<ui::ListBox>("lstInstrumentModels");
    // Entries read "driver - model", so only the part before the separator is compared, and a
    // driver with several models gets its first entry.
    for (int i = 0; i < list->ListCount(); ++i) {
        if (com::SameText(SplitPart(list->List(i), 1, " - ", 2), driverName)) {
            list->ListIndex(i);
            return true;
        }
    }
    const std::string wanted = com::UpperAscii(driverName);
    for (int i = 0; i < list->ListCount(); ++i) {
        if (com::UpperAscii(list->List(i)).find(wanted) != std::string::npos) {
            list->ListIndex(i);
            return true;
        }
    }
    return false;
}

// Tells the bus from words in the text, in any letter case: "GPIB0" gives 1, "COM2" and "ASRL2"
// give 0, "Ethernet" gives 2. GPIB is tested first, so it wins when a text holds several of the
// words.
std::int32_t frmWizard::BusTypeOf(const std::string& text) {
    const std::string upper = com::UpperAscii(text);
    if (upper.find("GPIB") != std::string::npos)
        return 1;
    for (const char* word : {"SERIAL", "COM", "ASRL"}) {
        if (upper.find(word) != std::string::npos)
            return 0;
    }
    if (upper.find("ETHERNET") != std::string::npos)
        return 2;
    return -1;
}

// Goes by the words of the picked entry, not by its position, so each entry's text must hold a
// word that BusTypeOf knows; -1 when nothing is picked.
std::int32_t frmWizard::BusType() const {
    auto buses = Get<ui::ListBox>("lstCommunicationPort");
    return buses->ListIndex() < 0 ? -1 : BusTypeOf(buses->List(buses->ListIndex()));
}

// Returns part n, counted from 1, with blanks trimmed off both ends. At most "most" parts are cut
// and the last keeps the rest: for "tv3 - A - B", delimiter " - " and most 2, part 1 is "tv3" and
// part 2 is "A - B". A part that does not exist gives an empty text.
std::string frmWizard::SplitPart(const std::string& text, int n, const std::string& delimiter,
                                 int most) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (static_cast<int>(parts.size()) + 1 < most) {
        const std::size_t at = text.find(delimiter, from);
        if (at == std::string::npos)
            break;
        parts.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    parts.push_back(text.substr(from));
    if (n < 1 || n > static_cast<int>(parts.size()))
        return "";
    std::string part = parts[n - 1];
    // A part of blanks only must return here, since substr throws when it starts at npos.
    const auto first = part.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

std::string frmWizard::NormalizeName(const std::string& text) {
    std::string name = text;
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    return name;
}

// The whole list entry, label included; PageValue cuts off what follows " - ".
std::string frmWizard::PortEntry() const {
    switch (BusType()) {
        case 0:
            return Get<ui::ListBox>("lstSerialPort")->Text();
        case 1:
            return Get<ui::ListBox>("lstGPIBHostPort")->Text();
        case 2:
            return "TCPIP";
        default:
            return "";
    }
}

// Reads one setting from the pages. No value means that a known setting does not belong to the
// chosen bus, so BuildChangeSettings leaves it out; an empty text is still a value. With GPIB
// chosen, BaudRate, FlowCtrl, IPAddress and Socket have no value, though their controls may still
// hold one.
std::optional<std::string> frmWizard::PageValue(const std::string& name) const {
    const std::string driverEntry = Get<ui::ListBox>("lstInstrumentModels")->Text();
    const std::int32_t bus = BusType();
    if (name == "Name")
        return NormalizeName(Get<ui::TextBox>("txtInstrumentName")->Text());
    if (name == "InstrumentModel")
        return SplitPart(driverEntry, 2, " - ", 2);
    if (name == "Driver")
        return SplitPart(driverEntry, 1, " - ", 2);
    if (name == "Port")
        return SplitPart(PortEntry(), 1, " - ", 2);
    if (name == "BaudRate")
        return bus == 0 ? std::optional(Get<ui::ComboBox>("cboSerialBaudRate")->Text())
                        : std::nullopt;
    if (name == "FlowCtrl")
        return bus == 0 ? std::optional(Get<ui::ComboBox>("cboSerialFlowControl")->Text())
                        : std::nullopt;
    if (name == "InstrumentAddress")
        return bus == 1 ? std::optional(Get<ui::TextBox>("txtGPIBInstrumentAddress")->Text())
                        : std::nullopt;
    if (name == "IPAddress")
        return bus == 2 ? std::optional(Get<ui::TextBox>("txtIPAddress")->Text()) : std::nullopt;
    if (name == "Socket")
        return bus == 2 ? std::optional(Get<ui::TextBox>("txtIPSocket")->Text()) : std::nullopt;
    return std::nullopt;
}

// Proposes a name from the settings. Model "A" on GPIB0 with address 16 gives "A at GPIB0 16"; if
// that is taken, "_1" to "_99" are tried at its end. The blanks stay in the box, and
// IsValidInstrumentName and PageValue turn them into underscores.
std::string frmWizard::DefaultInstrumentName() {
    try {
        const std::string name = NormalizeName(Get<ui::TextBox>("txtInstrumentName")->Text());
        if (!name.empty() && operation_ != Operation_Add)
            return name;
        std::string base =
            PageValue("InstrumentModel").value_or("") + " at " + PageValue("Port").value_or("");
        if (BusType() == 2)
            base += " " + PageValue("IPAddress").value_or("");
        else if (BusType() == 1)
            base += " " + PageValue("InstrumentAddress").value_or("");
        if (IsValidInstrumentName(base))
            return base;
        for (int i = 1; i <= 99; ++i) {
            const std::string candidate = base + "_" + std::to_string(i);
            if (IsValidInstrumentName(candidate))
                return candidate;
        }
        // No candidate was valid: Next stays disabled on step 15 until the user edits the name.
        return base;
    } catch (const com::ComError&) {
        // No default name to offer.
        return "";
    }
}

// Checks the given name, or the text box when the argument is empty. The name is normalized first,
// so "A B" clashes with a stored "A_B".
bool frmWizard::IsValidInstrumentName(const std::string& name) {
    const std::string n =
        NormalizeName(name.empty() ? Get<ui::TextBox>("txtInstrumentName")->Text() : name);
    if (n.empty() || !IsStorableName(n))
        return false;
    const bool taken = model_->Instruments()->Item(n) != nullptr;
    // A change may keep the old name, which is taken by the instrument itself.
    if (operation_ == Operation_Change)
        return com::SameText(n, oldInstrumentName_) || !taken;
    return !taken;
}

// Measures by letting the hidden label size itself to the text. Four M are added as room, so even
// an empty text has a width. The label's own font is copied before and put back after, so one call
// does not affect the next.
float frmWizard::MeasureText(const std::string& text, const ui::Font* font) {
    auto label = Get<ui::Label>("lblTestLength");
    const ui::Font own = label->Font();
    if (font)
        label->Font(*font);
    label->Caption(NormalizeName(text) + "MMMM");
    const float width = label->Width();
    label->Font(own);
    return width;
}

// Fills a two-column list through a callback, so the same code serves a stored instrument and a
// bag of changes. Settings that are missing (error 3) or empty get no row, though their names
// still count for the width of the first column. Other COM errors reach the outer handler and
// become DisplayError.
void frmWizard::ShowSettings(ui::ListView& list,
                             const std::function<std::string(const std::string&)>& value,
                             const std::string& names) {
    try {
        list.ListItems().Clear();
        float nameWidth = 0;
        float valueWidth = 0;
        for (const std::string& name : SplitAtSemicolons(names)) {
            nameWidth = std::max(nameWidth, MeasureText(name, &list.Font()));
            std::string text;
            try {
                text = value(name);
            } catch (const com::ComError& e) {
                if (e.Number() != 3)
                    throw;
            }
            valueWidth = std::max(valueWidth, MeasureText(text, &list.Font()));
            if (!text.empty()) {
                auto& item = list.ListItems().Add(std::nullopt, name, name);
                item.SubItems(1, text);
            }
        }
        list.ColumnHeaders().Item("Name").Width(nameWidth);
        list.ColumnHeaders().Item("Value").Width(valueWidth);
    } catch (const com::ComError&) {
        throw DisplayError();
    }
}

void frmWizard::ShowInstrumentConfiguration() {
    const auto instrument =
        model_->Instruments()->Item(Get<ui::ListBox>("lstInstrumentNames")->Text());
    if (!instrument)
        throw DisplayError();
    ShowSettings(
        *Get<ui::ListView>("lvwInstrumentConfiguration"),
        [instrument](const std::string& n) { return instrument->SettingValue(n); }, kStep2Names);
}

// Packs the operation for the model. OriginalName holds the name the instrument had; for Add that
// is empty, so the value is just "VInstr->". Add and change also carry the page values that apply
// to the chosen bus, while a delete carries OriginalName alone.
CSettingsPtr frmWizard::BuildChangeSettings() {
    try {
        const CSettingsPtr bag = CSettings::New();
        bag->Create("OriginalName", "VInstr->" + oldInstrumentName_);
        switch (operation_) {
            case Operation_Add:
            case Operation_Change:
                for (const char* name : kChangeNames) {
                    if (const auto value = PageValue(name))
                        bag->Create(name, *value);
                }
                break;
            case Operation_Delete:
                break;
            default:
                throw com::ComError(-1, Caption(),
                                    "An unknown operation was specified while trying to update "
                                    "configuration information.");
        }
        return bag;
    } catch (const com::ComError& e) {
        // The unknown-operation error thrown above passes unchanged, known by its number and
        // source; other COM errors are replaced by a general message.
        if (e.Number() == -1 && e.Source() == Caption())
            throw;
        throw com::ComError(
            -1, Caption(),
            "An unexpected error occurred while trying to update configuration information.");
    }
}

// Hands the bag to the model and commits it. A model that took the bag already (an
// earlier Finish failed while saving) only saves.
bool frmWizard::ApplyConfiguration() {
    if (model_->State() == CConfigurator::State_Initialized)
        model_->Update(changeSettings_);
    model_->Save();
    return true;
}

// Writes the choice at once on a click, so it stays even when the wizard is then cancelled.
void frmWizard::chkUseConfigWizard_Click() {
    if (loading_)
        return;
    const bool show = Get<ui::CheckBox>("chkUseConfigWizard")->Value() == ui::CheckValue::Checked;
    win::SaveSetting(kIntroApplication, kIntroSection, kIntroKey, show ? kShowIntro : "");
}

}  // namespace wizard
