// Save targets and inputs that are no plain configuration file: the stores refuse them with
// a clear error and leave them as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"

using store::IviConfig;
using store::VisaConfig;
using store_testing::Raised;
namespace fs = std::filesystem;

namespace {

// Shared by both stores: a VISA read failure is expected to carry the same number as an IVI one,
// so only the description tells which store refused.
const com::HRESULT kReadError = com::Hr(0x80040202u);
const com::HRESULT kWriteError = com::Hr(0x80040203u);
const std::string kIvi = "[VInstr->A]\r\nDescription = x\r\n";

class FileSafety : public ::testing::Test {
  protected:
    // Gives the host path behind C:\cfg, so a test can build links, FIFOs and folders there with
    // std::filesystem and then reach the same entry through the Windows path the store takes.
    fs::path Native(const std::string& relative) const {
        return machine.Root() / "drives/c/cfg" / relative;
    }
    // A store that read C:\cfg\ivi.ini and has a change to save.
    std::unique_ptr<IviConfig> ChangedStore() {
        // Also brings the cfg folder back after a test has removed it, which the cases below rely
        // on.
        machine.WriteC("cfg/ivi.ini", kIvi);
        auto ivi = std::make_unique<IviConfig>();
        ivi->IniFile("C:\\cfg\\ivi.ini");
        // The rename marks the store as changed and makes its text differ from the file: a save
        // writes "[VInstr->B]" where ivi.ini says "[VInstr->A]".
        ivi->FindSection("VInstr->A")->Rename("VInstr->B");
        return ivi;
    }
    std::vector<std::string> Folder() const {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(Native("")))
            files.push_back(e.path().filename().string());
        // A directory iterator gives entries in no particular order, so they are sorted before
        // lists are compared.
        std::sort(files.begin(), files.end());
        return files;
    }
    // A process id that no longer runs.
    static pid_t DeadPid() {
        // The child leaves through _exit, which skips the exit handlers and stream buffers it
        // shares with the test process. The waitpid that follows reaps it; until then the ended
        // child would still hold its id and could count as existing.
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }

    store_testing::StoreMachine machine;
};

// Each case builds its own out.ini in a fresh folder, tries to save a changed store to it and then
// looks at three things: the target, the store's state and the folder.
TEST_F(FileSafety, SaveTargetsThatAreNoRegularFileAreRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes C:\cfg\out.ini
        fs::file_type after;  // what out.ini (followed) is afterwards; unknown: a loop
        bool saves;
    };
    // The FIFO is opened by nobody, so a store that simply opened it for writing would block; the
    // refusal has to come from looking at the file type first.
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
    const Case cases[] = {
        {"a FIFO", fifo, fs::file_type::fifo, false},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             fifo(p.parent_path() / "pipe");
             fs::create_symlink("pipe", p);
         },
         fs::file_type::fifo, false},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         fs::file_type::character, false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory,
         false},
        {"a loop of links",
         [](const fs::path& p) {
             // out.ini leads to loop2 and loop2 back to out.ini. Neither link resolves, and
             // fs::status would throw on them, which is why the type check below is skipped for
             // this case.
             fs::create_symlink("loop2", p);
             fs::create_symlink("out.ini", p.parent_path() / "loop2");
         },
         fs::file_type::unknown, false},
        {"a link that leads nowhere yet",
         [](const fs::path& p) { fs::create_symlink("made.ini", p); }, fs::file_type::regular,
         true},
        {"a chain of links",
         [](const fs::path& p) {
             // The path is out.ini, then middle, then real.ini. A save has to follow both links
             // and replace "old" in the last file.
             std::ofstream(p.parent_path() / "real.ini") << "old";
             fs::create_symlink("real.ini", p.parent_path() / "middle");
             fs::create_symlink("middle", p);
         },
         fs::file_type::regular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Native(""));
        // Has to come before c.make: the folder was just removed, and ChangedStore creates it
        // again by writing ivi.ini.
        auto ivi = ChangedStore();
        const fs::path out = Native("out.ini");
        c.make(out);
        const auto e = Raised([&] { ivi->SaveIniFile("C:\\cfg\\out.ini"); });
        if (c.after != fs::file_type::unknown) {
            EXPECT_EQ(fs::status(out).type(), c.after);
        }
        // For the device, the loop and the two saving cases only the first condition can hold. It
        // fails if a save puts a new file in the place of the link instead of writing to where the
        // link leads.
        EXPECT_TRUE(fs::is_symlink(out) || c.after == fs::file_type::fifo ||
                    c.after == fs::file_type::directory);
        if (c.saves) {
            // Number 0 means that nothing was raised.
            EXPECT_EQ(e.Number(), 0) << e.Description();
            EXPECT_EQ(machine.ReadC("cfg/out.ini"), "[VInstr->B]\r\nDescription = x\r\n");
            EXPECT_FALSE(ivi->IsDirty());
        } else {
            EXPECT_EQ(e.Number(), kWriteError);
            const std::string reason = c.after == fs::file_type::unknown
                                           ? "C:\\cfg\\out.ini lead round in a loop."
                                           : "C:\\cfg\\out.ini is not a regular file.";
            // The opening and the reason are looked up separately because words may stand between
            // them: the reason for a loop begins in the middle of a sentence.
            EXPECT_NE(e.Description().find("Failed to write IVI configuration information: "),
                      std::string::npos)
                << e.Description();
            EXPECT_NE(e.Description().find(reason), std::string::npos) << e.Description();
            EXPECT_TRUE(ivi->IsDirty());
            // A refused target does not become the store's file, so a later save without a path
            // still goes to ivi.ini.
            EXPECT_EQ(ivi->IniFile(), "C:\\cfg\\ivi.ini");
        }
        // No temporary file stays behind.
        for (const std::string& name : Folder())
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(FileSafety, InputsThatAreNoConfigurationFileAreNotRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // makes C:\cfg\in.ini
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "C:\\cfg\\in.ini is not a regular file."},
        {"a link to an endless device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "C:\\cfg\\in.ini is not a regular file."},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         "C:\\cfg\\in.ini is not a regular file."},
        {"a huge file",
         [](const fs::path& p) {
             std::ofstream(p) << "[VInstr->A]\r\n";
             // The limit is 64 * 1048576 = 67108864 bytes and this file has one more. Its first
             // line is a valid header, so only the size can be the reason for the refusal.
             fs::resize_file(p, (std::uintmax_t{64} << 20) + 1);
         },
         "C:\\cfg\\in.ini is larger than 64 MB."},
        {"UTF-16, little-endian",
         [](const fs::path& p) { std::ofstream(p) << std::string("\xFF\xFE[\0V\0]\0", 8); },
         "C:\\cfg\\in.ini is in UTF-16; it must be saved as ANSI text."},
        {"UTF-16, big-endian",
         [](const fs::path& p) { std::ofstream(p) << std::string("\xFE\xFF\0[\0V\0]", 8); },
         "C:\\cfg\\in.ini is in UTF-16; it must be saved as ANSI text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Native(""));
        // No store writes a file here first, so the folder has to be made by hand.
        fs::create_directories(Native(""));
        const fs::path in = Native("in.ini");
        c.make(in);
        const auto type = fs::status(in).type();
        // Taken before the store touches the input, to compare with afterwards. A size is asked
        // for regular files only, since a folder has none and the call would throw.
        const auto size = type == fs::file_type::regular ? fs::file_size(in) : 0;
        IviConfig ivi;
        const auto e = Raised([&] { ivi.IniFile("C:\\cfg\\in.ini"); });
        EXPECT_EQ(e.Number(), kReadError);
        EXPECT_EQ(e.Description(),
                  std::string("Failed to read IVI configuration information: ") + c.reason);
        // What could not be read is not saved over.
        EXPECT_EQ(Raised([&] { ivi.SaveIniFile(); }).Number(), kWriteError);
        EXPECT_EQ(fs::status(in).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(in), size);
        }
    }
    // The VISA store refuses the same way.
    machine.WriteC("cfg/v16.ini", std::string("\xFF\xFE[\0G\0]\0", 8));
    // The constructor itself reads the file, so the error comes out of building the store.
    EXPECT_EQ(Raised([] { VisaConfig visa("C:\\cfg\\v16.ini"); }).Description(),
              "Failed to read VISA configuration information: C:\\cfg\\v16.ini is in UTF-16; it "
              "must be saved as ANSI text.");
}

// The value counts, not its spelling: "2.0" reads as 2, while "1.0000001" is refused rather than
// rounded. A count below the number of listed names, such as 0 or 1 here, is accepted too.
TEST_F(FileSafety, ResourceCountsMustBeWholeNumbersFromZero) {
    struct Case {
        const char* count;
        bool reads;
    };
    const Case cases[] = {
        {"-1", false},        {"2.5", false}, {"-0.5", false}, {"-32768", false},
        {"1.0000001", false}, {"1", true},    {"2.0", true},   {"0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string text = std::string(
                                     "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\n"
                                     "Name1 = GPIB0::2::INSTR\r\nNumOfResources = ") +
                                 c.count + "\r\n";
        const std::string path = machine.WriteC("cfg/visaconf.ini", text);
        // With a bad count the constructor raises and the save is never reached. With a good one
        // the save runs as well and must also succeed.
        const auto e = Raised([&] {
            VisaConfig visa(path);
            visa.SaveIniFile();
        });
        if (c.reads) {
            EXPECT_EQ(e.Number(), 0) << e.Description();
        } else {
            EXPECT_EQ(e.Number(), kReadError);
            EXPECT_EQ(e.Description(),
                      std::string("Failed to read VISA configuration information: NumOfResources "
                                  "of [GPIB-RSRC-ALIAS] is ") +
                          c.count + "; it must be a whole number from 0.");
            EXPECT_EQ(machine.ReadC("cfg/visaconf.ini"), text);
        }
    }
}

TEST_F(FileSafety, ASaveRemovesTheStaleTemporaryFilesOfItsOwnTarget) {
    auto ivi = ChangedStore();
    const std::string dead = std::to_string(DeadPid());
    // The parent process is surely running and is not this one, so it stands for another program
    // in the middle of a save.
    const std::string alive = std::to_string(getppid());
    // A name must be the target, ".tmp", a process id, "-" and a number to be removed. Of these
    // six only the ones ending in "-0" and "-17" for the dead process and ivi.ini match; the rest
    // differ in the process, the target, the "-x" or the missing number.
    for (const std::string& name :
         {"ivi.ini.tmp" + dead + "-0", "ivi.ini.tmp" + dead + "-17", "ivi.ini.tmp" + alive + "-0",
          "other.ini.tmp" + dead + "-0", "ivi.ini.tmp" + dead + "-x", "ivi.ini.tmp" + dead}) {
        machine.WriteC("cfg/" + name, "half");
    }
    ivi->SaveIniFile();
    // Only the files a dead process made for this target go.
    std::vector<std::string> kept = {"ivi.ini", "ivi.ini.tmp" + alive + "-0", "ivi.ini.tmp" + dead,
                                     "ivi.ini.tmp" + dead + "-x", "other.ini.tmp" + dead + "-0"};
    // The order depends on the digits of the two process ids, so the expected list is sorted like
    // the folder's.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Folder(), kept);
}

}  // namespace
