/*
 * Runs the File menu's New, Open, Save and Save As commands and checks messages, files on disk and
 * the state of the store. Most tests are tables of Case rows given to RunCase, which prepares a
 * window, queues the answers, takes a snapshot of the drives, chooses the command and compares
 * everything with the row. Answers are queued before the command because its dialogs open while it
 * runs. Two further tests look at how the file dialogs and message boxes themselves are set up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "store/VisaConfig.h"
#include "ui/MessageBox.h"

namespace {

using window_testing::WindowMachine;

const std::string kTitle = "Tolvaner Configuration Panel";
const std::string kDefault = "C:\\VXIPNP\\winNT\\niivi\\ivi.ini";
const std::string kOther = "C:\\data\\other.ini";
const std::string k5001 =
    "You have changed your system's configuration information. Do you want to save these "
    "changes?";
const std::string k5007 =
    "Save IVI Configuration Information failed. IVI configuration changes made during this "
    "session will be lost.";
const std::string k5008 =
    "You are about to overwrite default IVI configuration file. Are you sure you want to do "
    "this?";

constexpr int Yes = ui::Answer::Yes;
constexpr int No = ui::Answer::No;
constexpr int Cancel = ui::Answer::Cancel;

// Every file under the machine's drives, by relative path.
using Files = std::map<std::string, std::string>;
// Records regular files only, so an empty folder goes unnoticed. The keys are relative to the
// machine's root and use forward slashes, the form in which the rows name files such as
// drives/c/data/new.ini.
Files DriveFiles(const WindowMachine& machine) {
    Files files;
    const auto drives = machine.Root() / "drives";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drives)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), machine.Root()).generic_string()] =
                testing_support::ReadAll(entry.path());
        }
    }
    return files;
}

// What a case leaves on disk: the files written (by relative path, with a text each must
// hold); every other file stays byte for byte.
using Written = std::map<std::string, std::string>;

// Each value is a separate bit, so a row can combine conditions: kIviChange | kBlockIvi is 1 + 8 =
// 9, a pending change that cannot be saved.
enum Setup : unsigned {
    kIviChange = 1,       // an unsaved change of the IVI store
    kVisaChange = 2,      // an unsaved change of the VISA store
    kPassportChange = 4,  // a passport toggled
    kBlockIvi = 8,        // the IVI file's folder cannot be written
    kFileNew = 16,        // File New (clean) ran first: the store has no file
    kNoRoot = 32,         // no VXIplug&play root any more
    kIviOnDisk = 64,      // ivi.ini changed on disk after the window read it
};

// In files, an empty optional stands for a cancelled dialog. Both answer lists are used up in
// order and must be exactly as long as the number of scripted dialogs the command opens.
struct Case {
    const char* name;
    unsigned setup;
    const char* command;
    std::vector<std::optional<std::string>> files;  // the file dialogs' answers
    std::vector<int> answers;                       // the message boxes' answers
    std::vector<std::string> prompts;
    Written written;
    // The store afterwards.
    std::string iniFile;
    bool dirty;
    std::string caption;
    // An item the store holds afterwards ("" none to check), and whether it does.
    std::string item = "";
    bool hasItem = false;
};

// The same file as kDefault, here as a path below the machine's root, while kDefault is the
// Windows path that the program shows and stores.
const char* const kIviPath = window_testing::kIviIni;

// The order matters: setup, queued answers, snapshot, command, comparison. Anything written after
// the snapshot counts as the command's own work and must be listed in the row.
void RunCase(const Case& c) {
    SCOPED_TRACE(c.name);
    testing_support::UiDriver user;
    WindowMachine machine;
    machine.WriteFile("drives/c/data/other.ini",
                      "[Driver->fromother]\r\nDescription = \"Read from other.ini\"\r\n");
    // Serves as the folder in C:\blocked\x.ini, so that saving there fails while the default
    // folder remains usable.
    machine.WriteFile("drives/c/blocked", "a file where a folder is expected");
    auto window = std::make_shared<panel::frmConfig>();
    window->Show();
    // Comes before the changes below, while the store is still clean, so that it asks nothing and
    // uses up no queued answer.
    if (c.setup & kFileNew)
        user.Choose(window->GetMenu("menuFileNew"));
    if (c.setup & kIviChange)
        window->IviStore()->ChangeKeyValue("VInstr->Scope", "Description", "changed");
    if (c.setup & kVisaChange)
        window->VisaStore()->ChangeKeyValue("GPIB0::7::INSTR", "Alias", "bench");
    if (c.setup & kPassportChange)
        user.Choose(window->GetMenu("menuPassportList", 0));
    // Done after Show, so the window already holds the configuration, and before the snapshot, so
    // the missing ivi.ini is not blamed on the command.
    if (c.setup & kBlockIvi) {
        std::filesystem::remove_all((machine.Root() / kIviPath).parent_path());
        machine.WriteFile("drives/c/VXIPNP/winNT/niivi", "not a folder");
    }
    if (c.setup & kNoRoot)
        machine.WriteFile("windows/win.ini", "[VXIPNP]\r\n");
    // Adds a section that only a new read can bring into the store. Looking for Driver->ondisk
    // afterwards tells whether the command read the file again.
    if (c.setup & kIviOnDisk) {
        machine.WriteFile(kIviPath, machine.ReadFile(kIviPath) +
                                        "\r\n[Driver->ondisk]\r\nDescription = \"new\"\r\n");
    }
    for (const auto& file : c.files)
        user.AnswerFileDialog(file);
    for (int answer : c.answers)
        user.AnswerMessageBox(answer);
    // Setup may itself have raised messages, so only those from this index on belong to the
    // command.
    const std::size_t promptsBefore = user.MessageBoxes().size();
    const Files before = DriveFiles(machine);

    user.Choose(window->GetMenu(c.command));

    std::vector<std::string> prompts;
    for (std::size_t i = promptsBefore; i < user.MessageBoxes().size(); ++i) {
        prompts.push_back(user.MessageBoxes()[i].prompt);
        EXPECT_EQ(user.MessageBoxes()[i].title, kTitle);
    }
    EXPECT_EQ(prompts, c.prompts);
    // An answer left over means that an expected dialog never opened, which the other checks could
    // miss.
    EXPECT_EQ(user.PendingScripts(), 0u);

    const Files after = DriveFiles(machine);
    // A file not listed must still exist with the same content; "(gone)" makes a deleted one fail
    // with a readable message.
    for (const auto& [path, content] : before) {
        if (!c.written.count(path)) {
            EXPECT_EQ(after.count(path) ? after.at(path) : "(gone)", content) << path;
        }
    }
    // The reverse direction finds files that the command created without the row listing them.
    for (const auto& [path, content] : after) {
        if (c.written.count(path)) {
            // An empty text is found in any content, so a row using "" asks only that the file
            // exists. The "new.ini" saved after File New is checked that way.
            EXPECT_NE(content.find(c.written.at(path)), std::string::npos) << path;
        } else {
            EXPECT_TRUE(before.count(path)) << "new file " << path;
        }
    }
    // The loop above visits only existing files, so a listed file that was never written has to be
    // caught here.
    for (const auto& [path, text] : c.written)
        EXPECT_TRUE(after.count(path)) << "not written: " << path;

    EXPECT_EQ(window->IviStore()->IniFile(), c.iniFile);
    EXPECT_EQ(window->IviStore()->IsDirty(), c.dirty);
    EXPECT_EQ(window->Caption(), c.caption);
    // Rows that name no item skip this check, so their hasItem value has no effect.
    if (!c.item.empty()) {
        EXPECT_EQ(window->IviStore()->FindItem(c.item) != nullptr, c.hasItem) << c.item;
    }
}

const std::string kOtherCaption = kTitle + " - " + kOther;
const std::string kNoFileCaption = kTitle + " - [.ini]";

TEST(FileCommands, New) {
    // Saving writes the VISA file as well as the IVI file, and the VISA file is written even when
    // the IVI save fails; that row therefore lists a written file while the store stays dirty.
    // Changed passports alone do not raise the question here.
    const Case cases[] = {
        {"clean",
         0,
         "menuFileNew",
         {},
         {},
         {},
         {},
         "",
         false,
         kNoFileCaption,
         "VInstr->Scope",
         false},
        {"only passports changed: no question",
         kPassportChange,
         "menuFileNew",
         {},
         {},
         {},
         {},
         "",
         false,
         kNoFileCaption},
        {"Yes saves, then empties",
         kIviChange,
         "menuFileNew",
         {},
         {Yes},
         {k5001},
         {{kIviPath, "changed"}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         "",
         false,
         kNoFileCaption,
         "VInstr->Scope",
         false},
        {"No drops the changes",
         kIviChange,
         "menuFileNew",
         {},
         {No},
         {k5001},
         {},
         "",
         false,
         kNoFileCaption,
         "VInstr->Scope",
         false},
        {"a VISA change asks too",
         kVisaChange,
         "menuFileNew",
         {},
         {No},
         {k5001},
         {},
         "",
         false,
         kNoFileCaption},
        {"Cancel keeps all",
         kIviChange,
         "menuFileNew",
         {},
         {Cancel},
         {k5001},
         {},
         kDefault,
         true,
         kTitle,
         "VInstr->Scope",
         true},
        {"Yes, the save fails: all kept",
         kIviChange | kBlockIvi,
         "menuFileNew",
         {},
         {Yes},
         {k5001, k5007},
         {{window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         kDefault,
         true,
         kTitle,
         "VInstr->Scope",
         true},
    };
    for (const auto& c : cases)
        RunCase(c);
}

TEST(FileCommands, Open) {
    // The same file as kDefault with its letters in another case. The name is compared exactly
    // when deciding whether to read again, but without regard to case for the caption, which stays
    // the plain title.
    const std::string otherCase = "C:\\vxipnp\\WINNT\\niivi\\IVI.ini";
    // The file dialog comes before the save question: cancelling it, or picking the exact current
    // name, asks nothing even with unsaved changes. After Cancel or a failed save the old file
    // stays loaded and dirty, and nothing of other.ini gets in.
    const Case cases[] = {
        {"cancelled",
         kIviChange,
         "menuFileOpen",
         {std::nullopt},
         {},
         {},
         {},
         kDefault,
         true,
         kTitle,
         "VInstr->Scope",
         true},
        {"the same name is not read again",
         kIviChange | kIviOnDisk,
         "menuFileOpen",
         {kDefault},
         {},
         {},
         {},
         kDefault,
         true,
         kTitle,
         "Driver->ondisk",
         false},
        {"the same name in other case is",
         kIviOnDisk,
         "menuFileOpen",
         {otherCase},
         {},
         {},
         {},
         otherCase,
         false,
         kTitle,
         "Driver->ondisk",
         true},
        {"another file",
         0,
         "menuFileOpen",
         {kOther},
         {},
         {},
         {},
         kOther,
         false,
         kOtherCaption,
         "Driver->fromother",
         true},
        {"unsaved changes, Yes",
         kIviChange,
         "menuFileOpen",
         {kOther},
         {Yes},
         {k5001},
         {{kIviPath, "changed"}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         kOther,
         false,
         kOtherCaption,
         "Driver->fromother",
         true},
        {"unsaved changes, No",
         kIviChange,
         "menuFileOpen",
         {kOther},
         {No},
         {k5001},
         {},
         kOther,
         false,
         kOtherCaption,
         "Driver->fromother",
         true},
        {"unsaved changes, Cancel",
         kIviChange,
         "menuFileOpen",
         {kOther},
         {Cancel},
         {k5001},
         {},
         kDefault,
         true,
         kTitle,
         "Driver->fromother",
         false},
        {"unsaved changes, Yes, the save fails",
         kIviChange | kBlockIvi,
         "menuFileOpen",
         {kOther},
         {Yes},
         {k5001, k5007},
         {{window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         kDefault,
         true,
         kTitle,
         "VInstr->Scope",
         true},
    };
    for (const auto& c : cases)
        RunCase(c);
}

TEST(FileCommands, SaveAndSaveAs) {
    const std::string newFile = "C:\\data\\new.ini";
    // Unlike Open's check for a new read, the overwrite question ignores case, so this spelling
    // asks too. Afterwards the store keeps the name just as it was typed.
    const std::string defaultOtherCase = "c:\\vxipnp\\winnt\\NIIVI\\ivi.ini";
    // Save As to another file raises no question and makes that file the current one. A failed or
    // declined Save As keeps the old name and the pending changes, though the failed one has still
    // written the VISA file.
    const Case cases[] = {
        {"Save with a file name",
         kIviChange,
         "menuFileSave",
         {},
         {},
         {},
         {{kIviPath, "changed"}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         kDefault,
         false,
         kTitle},
        {"Save without one falls back to Save As",
         kFileNew,
         "menuFileSave",
         {newFile},
         {},
         {},
         {{"drives/c/data/new.ini", ""}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         newFile,
         false,
         kTitle + " - " + newFile},
        {"Save As cancelled",
         kIviChange,
         "menuFileSaveAs",
         {std::nullopt},
         {},
         {},
         {},
         kDefault,
         true,
         kTitle},
        {"Save As another file",
         kIviChange,
         "menuFileSaveAs",
         {newFile},
         {},
         {},
         {{"drives/c/data/new.ini", "changed"}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         newFile,
         false,
         kTitle + " - " + newFile},
        {"Save As the default file, Yes",
         kIviChange,
         "menuFileSaveAs",
         {defaultOtherCase},
         {Yes},
         {k5008},
         {{kIviPath, "changed"}, {window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         defaultOtherCase,
         false,
         kTitle},
        {"Save As the default file, No",
         kIviChange,
         "menuFileSaveAs",
         {kDefault},
         {No},
         {k5008},
         {},
         kDefault,
         true,
         kTitle},
        {"Save As fails",
         kIviChange,
         "menuFileSaveAs",
         {"C:\\blocked\\x.ini"},
         {},
         {k5007},
         {{window_testing::kVisaIni, "GPIB0::7::INSTR"}},
         kDefault,
         true,
         kTitle},
    };
    for (const auto& c : cases)
        RunCase(c);
}

TEST(FileCommands, DialogsAreSetUpForTheirJob) {
    // The two commands differ in both filter and starting folder: Save As starts in the niivi
    // folder below the root, or with no folder when there is no root, while Open leaves the folder
    // empty.
    const struct {
        const char* name;
        bool noRoot;
        bool fileNew;
        const char* command;
        bool save;
        std::string fileName;
        std::string filter;
        std::string initDir;
    } rows[] = {
        {"Open", false, false, "menuFileOpen", false, kDefault,
         ".Ini Files (*.ini)|*.ini|All Files (*.*)|*.*", ""},
        {"Save As", false, false, "menuFileSaveAs", true, kDefault, "Ini Files (*.ini)|*.ini",
         "C:\\VXIPNP\\winNT\\niivi"},
        {"Save As without a root", true, false, "menuFileSaveAs", true, kDefault,
         "Ini Files (*.ini)|*.ini", ""},
        {"Open after New", false, true, "menuFileOpen", false, "",
         ".Ini Files (*.ini)|*.ini|All Files (*.*)|*.*", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        if (r.fileNew)
            user.Choose(window->GetMenu("menuFileNew"));
        // Rewritten after the window is shown, so the empty folder expected below shows that the
        // root is looked up when the dialog opens and not once at startup.
        if (r.noRoot)
            machine.WriteFile("windows/win.ini", "[VXIPNP]\r\n");
        // Save As first, so that Open shows it sets its own dialog up.
        user.Choose(window->GetMenu("menuFileSaveAs"));
        // No file answer is queued for either dialog, and the first one must not change the
        // current name: the second still offers kDefault, or nothing after File New.
        user.Choose(window->GetMenu(r.command));
        ASSERT_EQ(user.FileDialogs().size(), 2u);
        // Index 1 is the dialog under test; index 0 belongs to the Save As that ran first.
        const ui::FileDialogRequest& asked = user.FileDialogs()[1];
        EXPECT_EQ(asked.save, r.save);
        EXPECT_EQ(asked.fileName, r.fileName);
        EXPECT_EQ(asked.filter, r.filter);
        EXPECT_EQ(asked.initDir, r.initDir);
        EXPECT_TRUE(user.MessageBoxes().empty());
    }
}

TEST(FileCommands, MessagesCarryTheirButtonsAndHelpContexts) {
    // The help context of the question depends on the command, 1001 for New and 1002 for Open,
    // whereas the overwrite question and the failure message both carry 1004.
    const struct {
        const char* name;
        unsigned setup;
        const char* command;
        std::optional<std::string> file;
        std::vector<std::pair<int, int>> boxes;  // buttons, help context
    } rows[] = {
        {"New",
         kIviChange | kBlockIvi,
         "menuFileNew",
         std::nullopt,
         {{ui::Buttons::YesNoCancel, 1001}, {ui::Buttons::OKOnly, 1004}}},
        {"Open", kIviChange, "menuFileOpen", kOther, {{ui::Buttons::YesNoCancel, 1002}}},
        {"Save As the default",
         kIviChange,
         "menuFileSaveAs",
         kDefault,
         {{ui::Buttons::YesNo, 1004}, {ui::Buttons::OKOnly, 1004}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        // Made for every row, so that New and Open have something to ask about.
        window->IviStore()->ChangeKeyValue("VInstr->Scope", "Description", "changed");
        // Save As to the default file is blocked as well, so that its overwrite question is
        // followed by the failure message and one row covers both boxes.
        if (r.setup & kBlockIvi || std::string(r.command) == "menuFileSaveAs") {
            std::filesystem::remove_all((machine.Root() / kIviPath).parent_path());
            machine.WriteFile("drives/c/VXIPNP/winNT/niivi", "not a folder");
        }
        if (r.file)
            user.AnswerFileDialog(*r.file);
        // Cancel ends Open at its first box. Yes takes the others on to the save that fails, whose
        // OK-only message gets no scripted answer.
        user.AnswerMessageBox(std::string(r.command) == "menuFileOpen" ? Cancel : Yes);
        user.Choose(window->GetMenu(r.command));
        // Stops here if the count differs, since the loop below indexes both lists by position.
        ASSERT_EQ(user.MessageBoxes().size(), r.boxes.size());
        for (std::size_t i = 0; i < r.boxes.size(); ++i) {
            EXPECT_EQ(user.MessageBoxes()[i].buttons, r.boxes[i].first) << i;
            EXPECT_EQ(user.MessageBoxes()[i].context, r.boxes[i].second) << i;
        }
    }
}

}  // namespace
