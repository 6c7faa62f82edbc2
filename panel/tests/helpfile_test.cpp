/*
 * Checks how panel::GetHelpFilePath finds the folder of a help file: the registry value under HTML
 * Help comes first, then the one under Help, then the program's own folder. SetFolder writes the
 * registry folders of a row as REGEDIT4 text, and the returned path is compared whole. A second
 * table checks the two suffix routines on plain strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "panel/moduleInstCnfg.h"
#include "testing/TestMachine.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace {

// A REGEDIT4 string value: backslashes doubled.
std::string RegString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return "\"" + out + "\"";
}

void SetFolder(const std::string& key, const std::string& name, const std::string& folder) {
    ASSERT_TRUE(
        win::ImportRegText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\" + key +
                           "]\n" + RegString(name) + "=" + RegString(folder) + "\n"));
}

TEST(HelpFilePath, RegistryFolderOrTheProgramsFolder) {
    const std::string programFolder = win::WindowsPath(win::ProgramFolder());
    const struct {
        const char* htmlHelp;  // nullptr: no value
        const char* help;
        std::string expected;
    } rows[] = {
        {"C:\\Help\\", nullptr, "C:\\Help\\TVCfgLib.chm"},  // one backslash between
        {"C:\\Help", "D:\\Other", "C:\\Help\\TVCfgLib.chm"},
        {"\\", nullptr, "\\\\TVCfgLib.chm"},  // a lone backslash stays
        {"", "D:\\WinHelp\\", "D:\\WinHelp\\TVCfgLib.chm"},
        {nullptr, "D:\\WinHelp", "D:\\WinHelp\\TVCfgLib.chm"},
        {nullptr, nullptr, programFolder + "\\TVCfgLib.chm"},
    };
    for (const auto& r : rows) {
        // Made anew for each row: a row with nullptr holds only if the folders set by earlier rows
        // are gone.
        testing_support::TestMachine machine;
        if (r.htmlHelp)
            SetFolder("HTML Help", "TVCfgLib.chm", r.htmlHelp);
        if (r.help)
            SetFolder("Help", "TVCfgLib.chm", r.help);
        // A value under another file's name is not this file's folder.
        SetFolder("HTML Help", "Other.chm", "E:\\Elsewhere");
        // An empty HTML Help value counts as none, so the row with "" goes on to D:\WinHelp.
        EXPECT_EQ(panel::GetHelpFilePath("TVCfgLib.chm"), r.expected)
            << (r.htmlHelp ? r.htmlHelp : "-") << " / " << (r.help ? r.help : "-");
    }
}

TEST(HelpFilePath, SuffixRoutines) {
    const struct {
        const char* text;
        const char* suffix;
        bool ends;
        const char* removed;
    } rows[] = {
        {"C:\\Help\\", "\\", true, "C:\\Help"},
        {"\\", "\\", false, "\\"},  // the suffix is the whole text
        {"abc", "", false, "abc"},
        {"file.CHM", ".chm", false, "file.CHM"},  // letter case counts
        {"file.chm", ".chm", true, "file"},
        {"", "x", false, ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(panel::EndsWith(r.text, r.suffix), r.ends) << r.text << " / " << r.suffix;
        // RemoveSuffix changes its argument in place, so it gets a copy; where EndsWith is false
        // the text stays as it was.
        std::string text = r.text;
        panel::RemoveSuffix(text, r.suffix);
        EXPECT_EQ(text, r.removed) << r.text << " / " << r.suffix;
    }
}

}  // namespace
