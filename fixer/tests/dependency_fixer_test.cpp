/*
 * Checks which files the fixer copies, backs up or leaves alone for one installed driver, using a
 * sandbox registry and drive C. A test lists files under the driver's key, writes master and
 * target copies with chosen contents and ages, calls Fix once per driver and reads the results
 * back. Everything must be in place before Fix runs, because that one call handles the driver's
 * whole list. Tests that expect a refusal compare Tree snapshots from before and after, which also
 * shows stray backups or temporary files. Skipped or failed entries do not change the S_OK that
 * Fix returns for an existing list.
 */
#include <cstdlib>
#include <iterator>
#include <string>

#include "FixerSandbox.h"

namespace {

using fixer_test::FixerSandbox;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each one gets its own machine and no
// backup numbers carry over.
class DependencyFixerTest : public FixerSandbox {};

// A driver without a list is S_FALSE, a kind of success, while a null or empty prefix and a null
// key path are E_INVALIDARG.
TEST_F(DependencyFixerTest, AnswersForMissingListsAndArguments) {
    Write("master/a.dll", "new", 0);
    SetValue(fixer_test::kDrivers + "\\NoList", "Version", win::REG_SZ, Terminated("1.0"));
    const auto before = Tree();
    EXPECT_EQ(Fix("NoSuchDriver"), com::S_FALSE);
    EXPECT_EQ(Fix("NoList"), com::S_FALSE);
    EXPECT_EQ(Fix(nullptr), com::E_INVALIDARG);
    EXPECT_EQ(Fix(""), com::E_INVALIDARG);
    EXPECT_EQ(fixer::FixDriverRequiredFiles(win::HKEY_LOCAL_MACHINE, nullptr, "X"),
              com::E_INVALIDARG);
    // The key path with "RequiredFileList" and its separators may reach 260 characters.
    const std::size_t room = 260 - fixer_test::kDrivers.size() - 16 - 3;
    // With room letters the path and its three separators come to exactly 260, so the call gets as
    // far as finding no list. One letter more fails the length check before that.
    EXPECT_EQ(Fix(std::string(room, 'p').c_str()), com::S_FALSE);
    EXPECT_EQ(Fix(std::string(room + 1, 'p').c_str()), com::E_INVALIDARG);
    EXPECT_EQ(Tree(), before);
}

TEST_F(DependencyFixerTest, CopiesWhereTheMasterIsNewer) {
    const std::string v1 = Versioned(1, 0, "Acme", "v1");
    const std::string v2 = Versioned(2, 0, "Acme", "v2");
    // Versions decide when both copies have one, and write times count only when neither does. So
    // higher.dll is copied although its master is four hours older, and equal-but-later.dll stays
    // although its master is newer. A versioned master replaces an unversioned target, but not the
    // other way round.
    const struct {
        const char* file;
        std::string source;  // empty: missing
        int sourceAge;
        std::string target;  // empty: missing
        int targetAge;
        // Two rows guard the comparison itself. In ms-first.dll 1.0 must beat 0.0xFFFFFFFF, so the
        // MS half outweighs the LS half; in unsigned.dll 0x80000000 must beat 0x7FFFFFFF, which a
        // signed comparison would reverse.
        bool copied;
    } cases[] = {
        {"higher.dll", v2, 5, v1, 1, true},
        {"lower.dll", v1, 1, v2, 5, false},
        {"equal-but-later.dll", v1, 1, Versioned(1, 0, "Acme", "other"), 5, false},
        {"over-unversioned.dll", v1, 5, "plain target", 1, true},
        {"unversioned-over-versioned.dll", "plain", 1, v1, 5, false},
        {"unversioned-later.dll", "plain new", 1, "plain old", 5, true},
        {"unversioned-earlier.dll", "plain old", 5, "plain new", 1, false},
        {"unversioned-no-target.dll", "plain", 5, "", 0, true},
        {"versioned-no-target.dll", v1, 5, "", 0, true},
        {"no-source.dll", "", 0, "plain target", 5, false},
        {"ms-first.dll", Versioned(1, 0), 5, Versioned(0, 0xFFFFFFFF), 1, true},
        {"unsigned.dll", Versioned(0x80000000u, 0), 5, Versioned(0x7FFFFFFF, 0xFFFFFFFF), 1, true},
        {"ls-lower.dll", Versioned(1, 1), 1, Versioned(1, 2), 5, false},
    };
    // All rows belong to one driver, so a single Fix must judge them independently. The
    // destination ends in a backslash here and not in other tests, so both spellings are covered.
    for (const auto& c : cases) {
        Entry("Drv", c.file, "C:\\master", "C:\\target\\");
        if (!c.source.empty())
            Write(std::string("master/") + c.file, c.source, c.sourceAge);
        if (!c.target.empty())
            Write(std::string("target/") + c.file, c.target, c.targetAge);
    }
    EXPECT_EQ(Fix("Drv"), com::S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = std::string("target/") + c.file;
        const std::string backup = target + "_00";
        if (c.copied) {
            EXPECT_TRUE(Read(target) == c.source);
            // The copy carries the master's write time, not the time of copying.
            EXPECT_EQ(fs::last_write_time(Native(target)),
                      fs::last_write_time(Native(std::string("master/") + c.file)));
            // A backup exists only where an older target was replaced; with no target before,
            // there was nothing to save.
            if (c.target.empty()) {
                EXPECT_FALSE(Exists(backup));
            } else {
                EXPECT_TRUE(Read(backup) == c.target);
            }
        } else {
            EXPECT_EQ(Exists(target), !c.target.empty());
            if (!c.target.empty()) {
                EXPECT_TRUE(Read(target) == c.target);
            }
            EXPECT_FALSE(Exists(backup));
        }
    }
    // Nothing but the targets and their backups appeared: no temporary files remain.
    std::size_t expected = 0;
    // Each row adds one file if a target exists afterwards and one more if it was replaced:
    // higher.dll gives 2, lower.dll 1, no-source.dll 1. The thirteen rows make 18.
    for (const auto& c : cases) {
        expected += (!c.target.empty() || c.copied) + (!c.target.empty() && c.copied);
    }
    const auto entries = fs::directory_iterator(Native("target"));
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::begin(entries), fs::end(entries))),
              expected);
}

// C:\newdir has an existing parent and is created. C:\missing\deeper would need two new levels, so
// that entry is skipped and not even its first level appears.
TEST_F(DependencyFixerTest, CreatesOneMissingFolderLevel) {
    Write("master/a.dll", "new");
    Entry("Drv", "a.dll", "C:\\master", "C:\\newdir");
    Entry("Drv", "b.dll", "C:\\master", "C:\\missing\\deeper");
    Write("master/b.dll", "new");
    EXPECT_EQ(Fix("Drv"), com::S_OK);
    EXPECT_EQ(Read("newdir/a.dll"), "new");
    EXPECT_FALSE(Exists("newdir/a.dll_00"));
    EXPECT_FALSE(Exists("missing"));
}

// A backup that already holds the target's bytes is reused, whichever number it has; otherwise the
// next free number is taken.
TEST_F(DependencyFixerTest, NumbersBackupsAndReusesAnIdenticalOne) {
    const struct {
        const char* file;
        bool identicalFirst;
        bool identicalSecond;
        const char* written;  // the new backup, or none
    } cases[] = {
        {"second-same.dll", false, true, nullptr},
        {"first-same.dll", true, false, nullptr},
        {"none-same.dll", false, false, "_02"},
    };
    for (const auto& c : cases) {
        const std::string target = std::string("target/") + c.file;
        Entry("Drv", c.file, "C:\\master", "C:\\target");
        Write(std::string("master/") + c.file, "new content", 1);
        Write(target, "old content", 5);
        Write(target + "_00", c.identicalFirst ? "old content" : "older content");
        // The differing text has the same length and changes only its last letter, so a comparison
        // by size alone would wrongly reuse _01.
        Write(target + "_01", c.identicalSecond ? "old content" : "old contenT");
    }
    EXPECT_EQ(Fix("Drv"), com::S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = std::string("target/") + c.file;
        EXPECT_EQ(Read(target), "new content");
        EXPECT_EQ(Exists(target + "_02"), c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(Read(target + c.written), "old content");
        }
    }
}

// The master is newer, so a copy is due, but _00 to _99 are all taken by files with other
// contents. With no backup possible the target must stay as it is.
TEST_F(DependencyFixerTest, NeverOverwritesATargetItCouldNotBackUp) {
    Entry("Drv", "a.dll", "C:\\master", "C:\\target");
    Write("master/a.dll", "new", 1);
    Write("target/a.dll", "precious", 5);
    for (int i = 0; i < 100; ++i) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%02d", i);
        Write(std::string("target/a.dll") + suffix, "other " + std::to_string(i));
    }
    const auto before = Tree();
    // The failure shows in the two direct calls, while Fix goes through its list and still answers
    // S_OK.
    EXPECT_EQ(fixer::BackupFile("a.dll", "C:\\target"), com::E_FAIL);
    EXPECT_EQ(fixer::CopyWithBackup("a.dll", "C:\\master", "C:\\target"), com::E_FAIL);
    EXPECT_EQ(Fix("Drv"), com::S_OK);
    EXPECT_EQ(Tree(), before);
}

TEST_F(DependencyFixerTest, RefusesNamesAndFoldersThatLeaveTheListedFolders) {
    // Names unique to this sandbox, so that a failing run can be cleaned up after safely.
    const std::string unique = "tvio-outside-" + machine_.Root().filename().string();
    const fs::path relative = fs::current_path() / unique;
    const fs::path aboveRoot = machine_.Root().parent_path() / unique;
    struct Cleanup {
        fs::path a, b;
        // The error_code overloads keep remove_all from throwing out of the destructor.
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(a, ec);
            fs::remove_all(b, ec);
        }
    } cleanup{relative, aboveRoot};

    // The files named by the bad entries really exist, so a refusal cannot be mistaken for a
    // missing source.
    Write("master/sub/evil.dll", "evil", 1);
    Write("master/evil.dll", "evil", 1);
    Write("master/good.dll", "good", 1);
    for (const char* name : {"..", "...", "sub/evil.dll", "c:evil.dll", "evil.dll:stream"}) {
        Entry("Bad", name, "C:\\master", "C:\\target");
    }
    // This destination is relative only once the variable is expanded, so the check has to look at
    // the expanded text.
    setenv("TVTEST_RELATIVE", unique.c_str(), 1);
    Entry("Bad", "evil.dll", "C:\\master", "%TVTEST_RELATIVE%\\target", win::REG_EXPAND_SZ);
    // The other refused forms, one per driver: a relative destination, a relative source, and a
    // source that starts at a root but names no drive.
    Entry("Bad2", "evil.dll", "C:\\master", unique);
    Entry("Bad3", "evil.dll", "master", "C:\\target");
    Entry("Bad4", "evil.dll", "\\master", "C:\\target");
    const auto before = Tree();
    for (const char* prefix : {"Bad", "Bad2", "Bad3", "Bad4"})
        EXPECT_EQ(Fix(prefix), com::S_OK);
    EXPECT_EQ(Tree(), before);
    // Tree sees only the machine folder, so the working directory needs its own check.
    EXPECT_FALSE(fs::exists(relative));

    // ".." stops at the drive's root, as Windows resolves it.
    Entry("Up", "good.dll", "C:\\master\\..\\master", "C:\\..\\..\\..\\" + unique);
    EXPECT_EQ(Fix("Up"), com::S_OK);
    EXPECT_EQ(Read(unique + "/good.dll"), "good");
    EXPECT_FALSE(fs::exists(aboveRoot));
    // The environment belongs to the whole process and would otherwise reach later tests.
    unsetenv("TVTEST_RELATIVE");
}

TEST_F(DependencyFixerTest, ReadsRegistryTextsStrictly) {
    setenv("TVTEST_MASTER", "C:\\master", 1);
    const std::string list = fixer_test::kDrivers + "\\Drv\\RequiredFileList\\";
    // Only Source varies, as raw bytes, so each result depends on how that one value is read.
    // C:\master is 9 bytes: with 247 nulls it makes 256 and is accepted, with 248 it makes 257 and
    // is refused. A missing terminator is tolerated; empty data, a DWORD and a multi-string are
    // not.
    const struct {
        const char* file;
        win::DWORD type;
        std::string source;  // raw bytes
        bool copied;
    } cases[] = {
        {"terminated.dll", win::REG_SZ, Terminated("C:\\master"), true},
        {"unterminated.dll", win::REG_SZ, "C:\\master", true},
        {"expanded.dll", win::REG_EXPAND_SZ, Terminated("%TVTEST_MASTER%"), true},
        {"padded.dll", win::REG_SZ, "C:\\master" + std::string(247, '\0'), true},
        {"too-long.dll", win::REG_SZ, "C:\\master" + std::string(248, '\0'), false},
        {"empty.dll", win::REG_SZ, "", false},
        {"dword.dll", win::REG_DWORD, std::string("\x01\x00\x00\x00", 4), false},
        {"multi.dll", win::REG_MULTI_SZ, "C:\\master\0\0", false},
    };
    for (const auto& c : cases) {
        SetValue(list + c.file, "Source", c.type, c.source);
        SetValue(list + c.file, "Destination", win::REG_SZ, Terminated("C:\\target"));
        Write(std::string("master/") + c.file, "content", 1);
    }
    EXPECT_EQ(Fix("Drv"), com::S_OK);
    for (const auto& c : cases) {
        EXPECT_EQ(Exists(std::string("target/") + c.file), c.copied) << c.file;
    }
    unsetenv("TVTEST_MASTER");
}

}  // namespace
