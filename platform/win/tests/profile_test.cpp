/*
 * Checks reading and writing of INI files on real files in a fresh machine folder. A test writes a
 * file, calls the profile functions and compares either the value read back or the exact bytes
 * left on disk. A bare file name is looked for in the machine's windows folder, while a name with
 * a drive is mapped to the drives folder. Most reads go through the helper Read, which also shows
 * what a write has left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Profile.h"

namespace {

using testing_support::TestMachine;

// Reads one value through the call that fills a caller's buffer. The default text is one that no
// test file holds, so a missing key cannot be confused with an empty value.
std::string Read(const char* section, const char* key, const std::string& file,
                 const char* defaultValue = "<default>") {
    char buffer[256];
    const auto n =
        win::GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, file);
    // Built from the answered length, not up to the first null, so a wrong length shows up in the
    // comparison.
    return std::string(buffer, n);
}

TEST(Profile, ReadsWithTheWindowsRules) {
    TestMachine machine;
    // The text mixes both kinds of line end and closes without one, so each must be accepted
    // within the same file.
    machine.WriteFile("windows/rules.ini",
                      "orphan=before any section\r\n"
                      "[Main]\r\n"
                      "  Name  =  spaced value  \r\n"
                      "Double = \"  in quotes  \"\n"
                      "Single='x'\n"
                      "Mismatched=\"x'\n"
                      "OneQuote=\"\n"
                      "; Comment=no\n"
                      "  ;Indented=no\n"
                      "Inline = a ; not a comment\n"
                      "Empty =\n"
                      "Bare\n"
                      "name = not the first\n"
                      "[ main ]\n"
                      "Other = in the second Main\n"
                      "[Last]\r\n"
                      "Tail = no line end");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    // The first match counts, for sections as for keys: the later name line loses, and Other is
    // not found because it stands in the second Main. Quotes are removed only as a matching pair,
    // and the blanks inside them stay. A key without an equals sign reads as empty, not as
    // missing.
    const std::vector<Case> cases = {
        {"Main", "Name", "spaced value"},
        {"MAIN", "  name ", "spaced value"},
        {"Main", "Double", "  in quotes  "},
        {"Main", "Single", "x"},
        {"Main", "Mismatched", "\"x'"},
        {"Main", "OneQuote", "\""},
        {"Main", "; Comment", "<default>"},
        {"Main", "Comment", "<default>"},
        {"Main", "Indented", "<default>"},
        {"Main", "Inline", "a ; not a comment"},
        {"Main", "Empty", ""},
        {"Main", "Bare", ""},
        {"Main", "Other", "<default>"},
        {"Main", "orphan", "<default>"},
        {"", "orphan", "<default>"},
        {"Last", "Tail", "no line end"},
        {"Missing", "Name", "<default>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.section, c.key, "rules.ini"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(win::ProfileString("main", "name", "d", "rules.ini"), "spaced value");
    // Trailing blanks are cut from the default text as well.
    EXPECT_EQ(Read("Main", "Nope", "rules.ini", "trailing blanks  "), "trailing blanks");
    // A null default counts as an empty one.
    EXPECT_EQ(Read("Main", "Nope", "rules.ini", nullptr), "");
}

TEST(Profile, CutsWhatDoesNotFit) {
    TestMachine machine;
    machine.WriteFile("windows/cut.ini", "[A]\nk=abcdef\nKey2=x\n[BB]\n[a]\n");
    struct Case {
        const char* section;
        const char* key;
        unsigned size;
        std::string expected;  // the buffer up to the answered length, plus what ends it
    };
    using namespace std::string_literals;
    // A value of six characters needs 7 bytes; with 6 it is cut to abcde and still terminated. A
    // list is cut inside a name and still closed by two nulls: in 5 bytes, the names A and BB
    // become A, null, B, null, null.
    const std::vector<Case> cases = {
        {"A", "k", 7, "abcdef\0"s},
        {"A", "k", 6, "abcde\0"s},
        {"A", "k", 1, "\0"s},
        // Section names: "A", "BB" (the second [a] is the first A again).
        {nullptr, nullptr, 6, "A\0BB\0\0"s},
        {nullptr, nullptr, 5, "A\0B\0\0"s},
        {nullptr, nullptr, 3, "A\0\0"s},
        {nullptr, nullptr, 2, "\0\0"s},
        {"a", nullptr, 8, "k\0Key2\0\0"s},
        {"a", nullptr, 7, "k\0Key\0\0"s},
        {"BB", nullptr, 4, "\0\0"s},
    };
    for (const auto& c : cases) {
        // One byte more than the call is told about, filled with X, to catch a write past the end.
        std::vector<char> buffer(c.size + 1, 'X');
        const auto n =
            win::GetPrivateProfileString(c.section, c.key, "", buffer.data(), c.size, "cut.ini");
        // A null section asks for the section names and a null key for the key names; both answers
        // are lists.
        const bool list = !c.section || !c.key;
        // A value is followed by one null and a list by two. BB has no keys, so the answer is 0
        // and two bytes are compared. The cap at the size below keeps the guard byte out of the
        // comparison.
        const std::size_t shown = n + (list ? 2 : 1);
        EXPECT_EQ(std::string(buffer.data(), std::min<std::size_t>(shown, c.size)), c.expected)
            << (c.section ? c.section : "(null)") << " size " << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
    }
    std::string names;
    // This form takes no size, so the list comes whole, with both closing nulls counted in the
    // string.
    ASSERT_TRUE(win::ProfileSectionNames("cut.ini", &names));
    EXPECT_EQ(names, "A\0BB\0\0"s);
    EXPECT_FALSE(win::ProfileSectionNames("absent.ini", &names));
}

TEST(Profile, MissingFileGivesTheDefault) {
    TestMachine machine;
    EXPECT_EQ(Read("S", "K", "absent.ini"), "<default>");
    // With no file there are no keys to list, and the default is given here too.
    EXPECT_EQ(Read("S", nullptr, "absent.ini"), "<default>");
    EXPECT_EQ(win::ProfileString("S", "K", "d", "C:\\no\\such.ini"), "d");
    EXPECT_EQ(win::GetPrivateProfileInt("S", "K", 9999, "absent.ini"), 9999u);
}

TEST(Profile, ReadsNumbers) {
    TestMachine machine;
    machine.WriteFile("windows/n.ini",
                      "[N]\nplain=12\nneg=-3\nsuffix=7abc\ntext=abc\nempty=\nquoted=\"5\"\n"
                      "spaced =  42  \n");
    // Digits are read up to the first other character, so 7abc gives 7 and abc gives 0. The
    // default 77 is used only where the value is empty or the key is absent. A negative number
    // wraps: -3 becomes 4294967293 in 32 bits.
    const std::vector<std::pair<const char*, unsigned>> cases = {
        {"plain", 12u}, {"neg", 0u - 3u}, {"suffix", 7u},  {"text", 0u},
        {"empty", 77u}, {"quoted", 5u},   {"spaced", 42u}, {"absent", 77u},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(win::GetPrivateProfileInt("n", key, 77, "n.ini"), expected) << key;
    }
}

TEST(Profile, WriteChangesOnlyItsLine) {
    TestMachine machine;
    // Comments, a stray line, odd spacing and a last line without an end are all here, so that any
    // needless rewriting shows up in the comparison.
    const std::string original =
        "; leading comment\r\n"
        "stray line\r\n"
        "[First]\r\n"
        "  Key = old value ; with comment\r\n"
        "Other=1\r\n"
        "; trailing comment\r\n"
        "\r\n"
        "[Second]\r\n"
        "X=y";
    // A null value removes the key, and a null key removes the whole section.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A replaced line keeps the key as the file spells it but loses its indent and old tail. A new
    // key goes after the section's last key, ahead of the trailing comment. Adding after X=y first
    // supplies the missing line end. Removing a section takes everything up to the next header,
    // comments included.
    const std::vector<Case> cases = {
        {"first", "KEY", "new",
         "; leading comment\r\nstray line\r\n[First]\r\nKey=new\r\nOther=1\r\n"
         "; trailing comment\r\n\r\n[Second]\r\nX=y"},
        {"First", "Added", "a b",
         "; leading comment\r\nstray line\r\n[First]\r\n  Key = old value ; with comment\r\n"
         "Other=1\r\nAdded=a b\r\n; trailing comment\r\n\r\n[Second]\r\nX=y"},
        {"Second", "Z", "1",
         "; leading comment\r\nstray line\r\n[First]\r\n  Key = old value ; with comment\r\n"
         "Other=1\r\n; trailing comment\r\n\r\n[Second]\r\nX=y\r\nZ=1\r\n"},
        {"Third", "K", "v",
         "; leading comment\r\nstray line\r\n[First]\r\n  Key = old value ; with comment\r\n"
         "Other=1\r\n; trailing comment\r\n\r\n[Second]\r\nX=y\r\n[Third]\r\nK=v\r\n"},
        {"First", "Key", nullptr,
         "; leading comment\r\nstray line\r\n[First]\r\nOther=1\r\n; trailing comment\r\n"
         "\r\n[Second]\r\nX=y"},
        {"FIRST", nullptr, nullptr, "; leading comment\r\nstray line\r\n[Second]\r\nX=y"},
        {"Absent", nullptr, nullptr, original},
        {"First", "Absent", nullptr, original},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so no case builds on the result of another.
        machine.WriteFile("windows/w.ini", original);
        // Removing what is not there counts as success and leaves the bytes as they were.
        EXPECT_TRUE(win::WritePrivateProfileString(c.section, c.key, c.value, "w.ini"));
        EXPECT_EQ(machine.ReadFile("windows/w.ini"), c.expected)
            << c.section << "/" << (c.key ? c.key : "(null)");
    }
}

TEST(Profile, WriteFollowsTheFileAndRemovesEveryCopy) {
    TestMachine machine;
    // A file with LF line ends gets LF lines.
    machine.WriteFile("windows/lf.ini", "[S]\na=1\n");
    EXPECT_TRUE(win::WritePrivateProfileString("S", "b", "2", "lf.ini"));
    EXPECT_TRUE(win::WritePrivateProfileString("T", "c", "3", "lf.ini"));
    EXPECT_EQ(machine.ReadFile("windows/lf.ini"), "[S]\na=1\nb=2\n[T]\nc=3\n");

    // Removing leaves no later copy to show through.
    machine.WriteFile("windows/dup.ini", "[S]\nk=1\nk=2\n[T]\nt=1\n[s]\nk=3\n");
    // All three copies must go, k=3 in the later [s] too; otherwise the next read would find one
    // that was hidden before.
    EXPECT_TRUE(win::WritePrivateProfileString("S", "K", nullptr, "dup.ini"));
    EXPECT_EQ(Read("S", "k", "dup.ini"), "<default>");
    // Both headers, [S] and [s], name the same section, so both are removed and only [T] remains.
    EXPECT_TRUE(win::WritePrivateProfileString("S", nullptr, nullptr, "dup.ini"));
    EXPECT_EQ(machine.ReadFile("windows/dup.ini"), "[T]\nt=1\n");

    // A new file; removing from a missing file creates none.
    EXPECT_TRUE(win::WritePrivateProfileString("New", "k", "v", "new.ini"));
    // With no earlier lines to follow, a new file gets CRLF line ends.
    EXPECT_EQ(machine.ReadFile("windows/new.ini"), "[New]\r\nk=v\r\n");
    EXPECT_TRUE(win::WritePrivateProfileString("New", nullptr, nullptr, "gone.ini"));
    EXPECT_FALSE(std::filesystem::exists(machine.Root() / "windows/gone.ini"));
}

TEST(Profile, RefusesWhatWouldNotReadBack) {
    TestMachine machine;
    machine.WriteFile("windows/safe.ini", "[S]\nk=1\n");
    // Written as it is, this value would start a section of its own in the file.
    EXPECT_FALSE(win::WritePrivateProfileString("S", "k", "1\r\n[Injected]\r\nx=y", "safe.ini"));
    // The line a=b=1 would read back as key a with the value b=1.
    EXPECT_FALSE(win::WritePrivateProfileString("S", "a=b", "1", "safe.ini"));
    // The bracket inside the name would end the header too early.
    EXPECT_FALSE(win::WritePrivateProfileString("S]x", "k", "1", "safe.ini"));
    EXPECT_FALSE(win::WritePrivateProfileString(nullptr, "k", "1", "safe.ini"));
    // A missing folder is not created for the file; the write fails.
    EXPECT_FALSE(win::WritePrivateProfileString("S", "k", "1", "C:\\missing\\folder.ini"));
    // A refused write must not touch the file, so it is compared only after all the attempts.
    EXPECT_EQ(machine.ReadFile("windows/safe.ini"), "[S]\nk=1\n");
}

TEST(Profile, FindsFilesLikeWindows) {
    TestMachine machine;
    machine.WriteFile("windows/win.ini", "[VXIPNP]\nVXIPNPPATH=C:\\VXIPNP\n");
    char buffer[128];
    // This call names no file and reads win.ini. The answer 9 is the length of C:\VXIPNP without
    // its terminator.
    EXPECT_EQ(win::GetProfileString("vxipnp", "vxipnppath", "", buffer, sizeof buffer), 9u);
    EXPECT_EQ(std::string(buffer), "C:\\VXIPNP");

    machine.WriteFile("drives/c/Cfg/App.ini", "[S]\nk=drive c\n");
    EXPECT_EQ(Read("S", "k", "c:\\CFG\\app.INI"), "drive c");
    // The name differs from the file in case, so the write must land in the existing App.ini and
    // not in a second file.
    EXPECT_TRUE(win::WritePrivateProfileString("S", "k", "changed", "C:\\cfg\\APP.ini"));
    EXPECT_EQ(machine.ReadFile("drives/c/Cfg/App.ini"), "[S]\nk=changed\n");
}

// Files that are no plain INI file: nothing is read from them and a write leaves them as
// they are; a link is kept and its file written.
TEST(Profile, FilesThatAreNoRegularFileAreNeitherReadNorReplaced) {
    namespace fs = std::filesystem;
    // One kind of odd file, with the type expected there after the write and whether reading and
    // writing should work at all.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes windows/odd.ini
        fs::file_type after;
        bool writes;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         fs::file_type::fifo, false},
        {"a link to an endless device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, fs::file_type::character,
         false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory,
         false},
        // Too large to read, so a write would lose what it holds.
        {"a huge file",
         [](const fs::path& p) {
             testing_support::WriteAll(p, "[A]\r\nK=old\r\n");
             // One byte above 64 MiB, or 67108865 bytes. The file is grown with zeros, so the
             // valid section at its start would be found if the file were read.
             fs::resize_file(p, (std::uintmax_t{64} << 20) + 1);
         },
         fs::file_type::regular, false},
        {"a link to a file",
         [](const fs::path& p) {
             testing_support::WriteAll(p.parent_path() / "real.ini", "[A]\r\nK=old\r\n");
             // The target is relative, so it is resolved from the folder of the link, where
             // real.ini was just written.
             fs::create_symlink("real.ini", p);
         },
         fs::file_type::regular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, since every one of them makes the same odd.ini.
        TestMachine machine;
        const fs::path odd = machine.Root() / "windows/odd.ini";
        fs::create_directories(odd.parent_path());
        c.make(odd);
        // A plain open of the FIFO would wait for a writer, and reading /dev/zero would never
        // reach an end, so a missing type check would hang here.
        EXPECT_EQ(Read("A", "K", "odd.ini"), c.writes ? "old" : "<default>");
        EXPECT_EQ(win::WritePrivateProfileString("A", "K", "new", "odd.ini"), c.writes);
        // status follows links, so the link to the device reports a character device; a regular
        // file put in its place would be noticed.
        EXPECT_EQ(fs::status(odd).type(), c.after);
        EXPECT_EQ(Read("A", "K", "odd.ini"), c.writes ? "new" : "<default>");
    }
}

}  // namespace
