/*
 * Builds and fills the About dialog: product title, version, legal notice and a list of the
 * installed instrument drivers. CreateControls sets up the fixed layout and the button handlers,
 * and Form_Load then puts the texts and the driver rows into those controls, finding them by name.
 * The system information button starts an external program whose place is looked up in the
 * registry.
 */
#include "panel/formAbout.h"

#include <cmath>
#include <memory>
#include <string>

#include "com/ComError.h"
#include "store/CConfigTree.h"
#include "store/CTolvanerConfigurator.h"
#include "store/RegistryHelpers.h"
#include "store/moduleInstCnfg.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Label.h"
#include "ui/Line.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/PictureBox.h"
#include "win/Paths.h"
#include "win/Process.h"
#include "win/ProgramVersion.h"
#include "win/Resources.h"

namespace panel {

namespace {

// The layout is in twips. Positions and the window size are derived from these values, so a change
// here moves the controls together.
constexpr float kWidth = 5760;
constexpr float kMargin = 240;
constexpr float kTextLeft = 1050;
constexpr float kButtonWidth = 1455;
constexpr float kButtonHeight = 375;

// The program's own file version, major.minor.revision.
std::string OwnFileVersion() {
    // The version resource may be missing; the caller still gets text of the same form.
    const auto info = win::ProgramVersion(store::kStoreResources);
    if (!info)
        return "0.0.0";
    return std::to_string(info->major) + "." + std::to_string(info->minor) + "." +
           std::to_string(info->revision);
}

std::string LegalNotice() {
    const auto info = win::ProgramVersion(store::kStoreResources);
    // Without a version resource the notice is empty and its label stays blank.
    return info ? info->Field("LegalCopyright") : std::string();
}

}  // namespace

formAbout::formAbout() : Form("formAbout") {
    OnLoad.Connect([this] { Form_Load(); });
}

formAbout::~formAbout() = default;

void formAbout::CreateControls() {
    BorderStyle(ui::BorderStyle::FixedDialog);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::CenterOwner);

    auto icon = Add<ui::PictureBox>("picIcon");
    icon->BorderStyle(0);
    icon->Move(kMargin, kMargin, 540, 540);
    // A missing image leaves the box empty and the dialog still opens.
    if (auto file = win::Resources(store::kStoreResources).File("images/Icon.png"))
        icon->Picture(ui::Picture::FromBytes(std::string(*file)));

    // The text column runs from kTextLeft to the right margin: 5760 - 1050 - 240 = 4470.
    const float textWidth = kWidth - kTextLeft - kMargin;
    auto title = Add<ui::Label>("lblTitle");
    // The font is copied, changed and set back, so the face and other settings of the label's font
    // are kept.
    ui::Font titleFont = title->Font();
    titleFont.size = 13.5f;
    titleFont.bold = true;
    title->Font(titleFont);
    // The texts come from resources and the registry; with mnemonics off, an ampersand in them is
    // shown instead of underlining the next letter.
    title->UseMnemonic(false);
    title->Move(kTextLeft, kMargin, textWidth, 480);
    auto version = Add<ui::Label>("lblVersion");
    version->UseMnemonic(false);
    version->Move(kTextLeft, 780, textWidth, 255);

    auto drivers = Add<ui::ListView>("lvInstalledDrivers");
    drivers->Move(kMargin, 1200, kWidth - 2 * kMargin, 1800);
    drivers->TabIndex(2);

    auto disclaimer = Add<ui::Label>("lblDisclaimer");
    disclaimer->UseMnemonic(false);
    disclaimer->WordWrap(true);
    disclaimer->Move(kMargin, 3120, kWidth - 2 * kMargin, 825);

    // An etched rule: a grey line over a white one.
    auto shadow = Add<ui::Line>("Line1", 0);
    shadow->BorderColor(ui::SystemColor::ButtonShadow);
    shadow->Points(kMargin, 4035, kWidth - kMargin, 4035);
    auto light = Add<ui::Line>("Line1", 1);
    light->BorderColor(0x00FFFFFF);
    light->BorderWidth(2);
    light->Points(kMargin, 4050, kWidth - kMargin, 4050);

    const float buttonsTop = 4200;
    auto sysInfo = Add<ui::CommandButton>("cmdSysInfo");
    sysInfo->Caption("&System Info...");
    sysInfo->Move(kWidth - kMargin - kButtonWidth, buttonsTop + kButtonHeight + 120, kButtonWidth,
                  kButtonHeight);
    sysInfo->TabIndex(1);
    auto ok = Add<ui::CommandButton>("cmdOK");
    ok->Caption("OK");
    // Default and Cancel together let both Enter and Escape close the dialog.
    ok->Default(true);
    ok->Cancel(true);
    ok->Move(kWidth - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    // The tab order is set apart from the order of creation: OK comes first, then the system
    // information button, then the driver list.
    ok->TabIndex(0);

    // The controls are placed in the client area, so frame and caption are added to it. Its height
    // is 4200 + 2 * 375 + 120 + 240 = 5310, which leaves one margin below the lower button.
    Move(0, 0, kWidth + 2 * FrameWidth(),
         buttonsTop + 2 * kButtonHeight + 120 + kMargin + CaptionHeight() + FrameWidth());

    ok->OnClick.Connect([this] { cmdOK_Click(); });
    sysInfo->OnClick.Connect([this] { StartSysInfo(); });
}

void formAbout::Form_Load() {
    Caption(store::StoreText(13));
    std::string versionText;
    // The version recorded in the registry for the installed system comes first; the program's own
    // file version only stands in when that value cannot be read.
    if (!store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kInstalledSystemKey, "Version",
                            versionText)) {
        versionText = OwnFileVersion();
    }
    Get<ui::Label>("lblVersion")->Caption("Version " + versionText);
    Get<ui::Label>("lblTitle")->Caption(store::StoreText(10));
    Get<ui::Label>("lblDisclaimer")->Caption(LegalNotice());
    FillInstalledDrivers();
}

void formAbout::cmdOK_Click() {
    Unload();
}

void formAbout::FillInstalledDrivers() {
    // Its own configurator reads the files anew; one that cannot read them lists nothing.
    auto configurator = std::make_shared<store::CTolvanerConfigurator>();
    auto list = Get<ui::ListView>("lvInstalledDrivers");
    // Columns and rows are cleared before they are filled, so a repeated load does not double
    // them.
    list->ColumnHeaders().Clear();
    list->ColumnHeaders().Add(std::nullopt, "Driver", store::StoreText(16));
    list->ColumnHeaders().Add(std::nullopt, "Version", store::StoreText(17));
    list->View(ui::ListViewStyle::Report);
    list->HideSelection(true);
    list->LabelEdit(ui::LabelEditStyle::Manual);
    list->ListItems().Clear();
    // Each column gets half the list less two pixels, which leaves four pixels over in all. At 15
    // twips a pixel the list's 5280 give 2640 - 30 = 2610.
    const float width =
        std::nearbyint(list->Width() * 0.5f - 2 * ui::App().Screen().TwipsPerPixelX());
    list->ColumnHeaders().Item(1).Width(width);
    list->ColumnHeaders().Item(2).Width(width);

    const store::CConfigTree::Ptr tree =
        configurator->GetView(store::Configurator_InstrumentDriver);
    // Children are numbered from 1, so the last index is ChildCount itself.
    for (std::int32_t i = 1; i <= tree->ChildCount(); ++i) {
        const store::CConfigTree::Ptr& driver = tree->ChildAt(i);
        // Both cells start with the same substitute text, so a driver without attributes, or
        // lacking one of the two, still gets a full row.
        std::string description = store::StoreText(15);
        std::string version = store::StoreText(15);
        const com::Variant value = driver->Value();
        // A driver's attributes hang on its value as a second tree, not among its children. A
        // value that is no such tree gives a null pointer and the loop is skipped.
        if (auto attributes = value.IsObject() ? value.ToObjectAs<store::CConfigTree>() : nullptr) {
            for (std::int32_t a = 1; a <= attributes->ChildCount(); ++a) {
                const store::CConfigTree::Ptr& attribute = attributes->ChildAt(a);
                // Names are compared with case. If a name occurs twice, the later value wins.
                if (attribute->Name() == "Description")
                    description = attribute->Value().ToString();
                else if (attribute->Name() == "DriverVersion")
                    version = attribute->Value().ToString();
            }
        }
        ui::ListItem& row = list->ListItems().Add(std::nullopt, "", description);
        row.SubItems(1, version);
    }
}

win::DWORD formAbout::StartSysInfo() {
    std::string program;
    // The full program path is tried first. The folder entry is read only if that value cannot be
    // read, not if the program it names fails to start.
    if (!store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kSysInfoKey, "PATH", program)) {
        std::string folder;
        if (store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kSysInfoFolderKey, "MSINFO", folder))
            program = win::PathJoin(folder, "MSINFO32.EXE");
    }
    // Only the file named, and only an existing executable one, is started: the registry's
    // text is never a command line.
    const win::DWORD process = program.empty() ? 0 : win::StartProgram(program);
    // Zero covers both an empty path and a failed start, so the user gets the same message for
    // either.
    if (process == 0)
        ui::MsgBox(kSysInfoUnavailable, ui::Buttons::OKOnly, store::StoreText(10));
    return process;
}

}  // namespace panel
