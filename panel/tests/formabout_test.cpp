/*
 * Drives the About box with scripted input on a simulated machine and checks what it shows, what
 * closes it and which program it starts. Tests create a UiDriver and then a WindowMachine, put the
 * files and registry text they need in place, and only then show the box, since its contents are
 * compared right after Show. Rows flattens the driver list into strings for comparison, and
 * VersionResource swaps the registered program resources for the length of a scope. The table
 * tests build a new driver, machine and box for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/formAbout.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/CommandButton.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "win/Process.h"
#include "win/Registry.h"
#include "win/Resources.h"

namespace {

using window_testing::WindowMachine;

// The two sections differ in the case of one key: alpha has "Description" and beta has
// "description". The first test relies on this to get a named row and an "Unknown" row from one
// file.
const char* const kIvi =
    "[Driver->alpha]\r\n"
    "Description = \"Alpha meter driver\"\r\n"
    "ModulePath = \"C:\\VXIPNP\\winNT\\bin\\alpha_32.dll\"\r\n"
    "Prefix = \"alpha\"\r\n"
    "\r\n"
    "[Driver->beta]\r\n"
    "description = \"small letters\"\r\n"
    "ModulePath = \"C:\\VXIPNP\\winNT\\bin\\beta_32.dll\"\r\n";

// Adds the REGEDIT4 header, so callers pass only key sections. A failed ASSERT here returns from
// this helper alone; the test records the failure but runs on.
void Import(const std::string& body) {
    ASSERT_TRUE(win::ImportRegText("REGEDIT4\n\n" + body));
}

// The rows of the driver list as "description|version".
std::vector<std::string> Rows(const ui::Form& about) {
    std::vector<std::string> rows;
    for (const auto& row : about.Get<ui::ListView>("lvInstalledDrivers")->ListItems())
        rows.push_back(row->Text() + "|" + row->SubItems(1));
    return rows;
}

// The program's version resource replaced for one test.
class VersionResource {
  public:
    // Copies the registered set before changing it, so that only version.txt differs while the
    // object lives and the destructor can put the whole set back.
    explicit VersionResource(const std::string& text)
        : saved_(win::Resources(store::kStoreResources)) {
        // Static storage outlives the object, so the text stays valid even for a set that refers
        // to it without owning it. All instances share this one string, so two should not be alive
        // together.
        static std::string held;
        held = text;
        win::ResourceSet changed = saved_;
        changed.files.insert_or_assign("version.txt", held);
        win::RegisterResources(store::kStoreResources, std::move(changed));
    }
    ~VersionResource() { win::RegisterResources(store::kStoreResources, saved_); }

  private:
    win::ResourceSet saved_;
};

TEST(About, ShowsTheTitleVersionNoticeAndTheDriversOnDisk) {
    testing_support::UiDriver user;
    WindowMachine machine;
    machine.WriteFile(window_testing::kIviIni, kIvi);
    // The TVIOLayer key supplies the version label and the alpha key the version of alpha's row.
    // Nothing is imported for beta, which therefore shows "Unknown" for its version as well as its
    // description.
    Import(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\"
        "InstalledDrivers\\TVIOLayer]\n\"Version\"=\"1.2.3\"\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\"
        "InstalledDrivers\\alpha]\n\"Version\"=\"4.0.1\"\n");
    auto about = std::make_shared<panel::formAbout>();
    about->Show();

    EXPECT_EQ(about->Caption(), "About Tolvaner Configuration Panel");
    EXPECT_EQ(about->Get<ui::Label>("lblTitle")->Caption(), "Tolvaner Configuration Panel");
    EXPECT_EQ(about->Get<ui::Label>("lblTitle")->Font().size, 13.5f);
    EXPECT_EQ(about->Get<ui::Label>("lblVersion")->Caption(), "Version 1.2.3");
    // The legal notice, not the trademarks.
    const std::string notice = about->Get<ui::Label>("lblDisclaimer")->Caption();
    EXPECT_NE(notice.find("Copyright"), std::string::npos);
    EXPECT_EQ(notice.find("trademark"), std::string::npos);

    // A description in small letters is not the description.
    EXPECT_EQ(Rows(*about),
              (std::vector<std::string>{"Alpha meter driver|4.0.1", "Unknown|Unknown"}));
    auto list = about->Get<ui::ListView>("lvInstalledDrivers");
    EXPECT_EQ(list->View(), ui::ListViewStyle::Report);
    ASSERT_EQ(list->ColumnHeaders().Count(), 2);
    EXPECT_EQ(list->ColumnHeaders().Item(1).Key(), "Driver");
    EXPECT_EQ(list->ColumnHeaders().Item(1).Text(), "Installed IVI Drivers");
    EXPECT_EQ(list->ColumnHeaders().Item(2).Key(), "Version");
    EXPECT_EQ(list->ColumnHeaders().Item(2).Text(), "Version");
    // The first column takes half the list less two pixels, converted to twips. With a list 6000
    // twips wide and 15 twips to the pixel, that is 3000 - 30 = 2970.
    EXPECT_EQ(list->ColumnHeaders().Item(1).Width(),
              std::nearbyint(list->Width() / 2 - 2 * ui::App().Screen().TwipsPerPixelX()));

    // Enter and Esc both close it.
    EXPECT_EQ(about->DefaultButton(), about->CancelButton());
    user.Press(*about, ui::KeyCode::Escape);
    EXPECT_FALSE(about->IsLoaded());
}

TEST(About, VersionFromTheRegistryElseTheProgramsFile) {
    const struct {
        const char* name;
        const char* registry;  // the system's "Version", or null for none
        const char* resource;  // the program's version information, or null for the built one
        std::string version;
        std::string notice;
    } rows[] = {
        {"registry", "2.0", "FileVersion\t4.5.6.78\nLegalCopyright\tNotice\n", "Version 2.0",
         "Notice"},
        {"the program's file", nullptr, "FileVersion\t4.5.6.78\nLegalCopyright\tNotice\n",
         "Version 4.5.78", "Notice"},
        {"the version built in", nullptr, nullptr, "Version 1.0.7", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::UiDriver user;
        WindowMachine machine;
        if (r.registry) {
            Import(std::string("[HKEY_LOCAL_MACHINE\\") + panel::kInstalledSystemKey +
                   "]\n\"Version\"=\"" + r.registry + "\"\n");
        }
        std::optional<VersionResource> resource;
        if (r.resource)
            resource.emplace(r.resource);
        auto about = std::make_shared<panel::formAbout>();
        about->Show();
        EXPECT_EQ(about->Get<ui::Label>("lblVersion")->Caption(), r.version);
        if (!r.notice.empty()) {
            EXPECT_EQ(about->Get<ui::Label>("lblDisclaimer")->Caption(), r.notice);
        }
        // Unloads the box while this pass's machine and driver still exist, as both are destroyed
        // when the pass ends.
        about->Unload();
    }
}

TEST(About, AnUnreadableIviFileListsNoDrivers) {
    testing_support::UiDriver user;
    WindowMachine machine;
    // The file has to go before Show, when the list is filled. Its absence gives an empty list
    // with both columns in place, and no message.
    std::filesystem::remove(machine.Root() / window_testing::kIviIni);
    auto about = std::make_shared<panel::formAbout>();
    about->Show();
    EXPECT_TRUE(Rows(*about).empty());
    EXPECT_EQ(about->Get<ui::ListView>("lvInstalledDrivers")->ColumnHeaders().Count(), 2);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST(About, OpenedFromTheWindowShowsTheSavedFilesAndOpensOnce) {
    testing_support::UiDriver user;
    WindowMachine machine;
    auto window = std::make_shared<panel::frmConfig>();
    window->Show();
    // Changes the store in memory only. The row checked below must still read "Oscilloscope
    // driver", which shows that the box takes its list from the saved file and not from the
    // window's store.
    window->IviStore()->ChangeKeyValue("Driver->tvscope", "Description", "unsaved");
    user.Choose(window->GetMenu("menuHelpAbout"));
    ui::Form* about = ui::App().FindForm("formAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->IsModal());
    EXPECT_EQ(about->Owner(), window.get());
    const auto rows = Rows(*about);
    ASSERT_EQ(rows.size(), 2u);
    // Compares only the part before the bar, so the version does not matter here. The size
    // assertion above makes the index valid.
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), "Oscilloscope driver");
    // The window stays usable, and About again only brings the box to the front.
    EXPECT_TRUE(window->TakesInput());
    user.Choose(window->GetMenu("menuHelpAbout"));
    int boxes = 0;
    for (const auto& form : ui::App().Forms())
        boxes += form->Name() == "formAbout";
    EXPECT_EQ(boxes, 1);
    // Opening the box twice has neither saved nor dropped the pending change.
    EXPECT_TRUE(window->IviStore()->IsDirty());
}

TEST(About, SystemInformationStartsOnlyAnExistingProgram) {
    // The script writes beside itself, using the path it was started by. For info.exe the trace is
    // info.exe.ran, so the name of the trace tells which program ran.
    const char* const program = "#!/bin/sh\necho ran > \"$0.ran\"\n";
    // A path that is set decides the outcome alone, even when it names no program. It must be the
    // plain name of an executable file: arguments or shell characters after it prevent the start,
    // although info.exe itself exists.
    const struct {
        const char* name;
        std::string path;    // "PATH" of the System Information key, "" none
        std::string folder;  // "MSINFO" of the folder key, "" none
        const char* ran;     // the file the program leaves, or null when it must not start
    } rows[] = {
        {"the program's path", "C:\\Tools\\info.exe", "", "drives/c/Tools/info.exe.ran"},
        {"its folder", "", "C:\\Tools", "drives/c/Tools/msinfo32.exe.ran"},
        {"the path wins over the folder", "C:\\Tools\\missing.exe", "C:\\Tools", nullptr},
        {"a command line", "C:\\Tools\\info.exe /report C:\\x", "", nullptr},
        {"shell characters", "C:\\Tools\\info.exe;C:\\Tools\\info.exe", "", nullptr},
        {"not executable", "C:\\Tools\\plain.exe", "", nullptr},
        {"a folder without the program", "", "C:\\Windows", nullptr},
        {"neither key", "", "", nullptr},
    };
    // A REGEDIT4 string: backslashes doubled.
    const auto text = [](std::string value) {
        // Steps by two to pass both the inserted backslash and the original one; a step of one
        // would find the original again and never end. In C:\Tools the match at 2 becomes a pair
        // at 2 and 3, and the search resumes at 4.
        for (std::size_t at = 0; (at = value.find('\\', at)) != std::string::npos; at += 2)
            value.insert(at, 1, '\\');
        return "\"" + value + "\"";
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::UiDriver user;
        WindowMachine machine;
        // Both programs exist and can run in every row, so a refusal comes from the registry
        // values and not from an empty folder.
        for (const char* file : {"drives/c/Tools/info.exe", "drives/c/Tools/msinfo32.exe"}) {
            std::filesystem::permissions(machine.WriteFile(file, program),
                                         std::filesystem::perms(0755));
        }
        std::filesystem::permissions(machine.WriteFile("drives/c/Tools/plain.exe", program),
                                     std::filesystem::perms(0644));
        // An empty string leaves the key out altogether, which differs from importing an empty
        // value.
        if (!r.path.empty()) {
            Import(std::string("[HKEY_LOCAL_MACHINE\\") + panel::kSysInfoKey +
                   "]\n\"PATH\"=" + text(r.path) + "\n");
        }
        if (!r.folder.empty()) {
            Import(std::string("[HKEY_LOCAL_MACHINE\\") + panel::kSysInfoFolderKey +
                   "]\n\"MSINFO\"=" + text(r.folder) + "\n");
        }
        auto about = std::make_shared<panel::formAbout>();
        about->Show();
        const win::DWORD process = about->StartSysInfo();
        if (r.ran) {
            ASSERT_NE(process, 0u);
            // The program runs as a separate process, so its trace can be read only after it has
            // ended.
            EXPECT_EQ(win::WaitForProgram(process), 0);
            EXPECT_EQ(machine.ReadFile(r.ran), "ran\n");
            EXPECT_TRUE(user.MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(process, 0u);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].prompt, "System Information Is Unavailable At This Time");
        EXPECT_EQ(user.MessageBoxes()[0].buttons, ui::Buttons::OKOnly);
        EXPECT_EQ(user.MessageBoxes()[0].title, "Tolvaner Configuration Panel");
        // The button does the same.
        user.Click(*about->Get<ui::CommandButton>("cmdSysInfo"));
        EXPECT_EQ(user.MessageBoxes().size(), 2u);
        // Looks for traces after both the direct call and the click, so a program started by
        // either one is caught.
        for (const auto& entry :
             std::filesystem::directory_iterator(machine.Root() / "drives/c/Tools")) {
            EXPECT_NE(entry.path().extension(), ".ran") << entry.path();
        }
    }
}

}  // namespace
