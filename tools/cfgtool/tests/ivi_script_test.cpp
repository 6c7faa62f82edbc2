/*
 * Drives the ivi-script command of the built cfgtool against one fixture and judges it by exit
 * code, printed lines, error text and output file. Run puts the script into the test's own
 * TestMachine and redirects the tool's streams to files under its root, which the tests read back.
 * The shell truncates printed and err on every Run, so they must be read before the next one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/TestMachine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

const std::string kFixture = std::string(STORE_FIXTURES) + "/references.ini";

class CfgtoolScript : public ::testing::Test {
  protected:
    // Runs cfgtool ivi-script over the fixture with the script text; answers the exit code.
    int Run(const std::string& script) {
        // The tool is expected beside the running test binary, whose path Linux gives through
        // /proc/self/exe.
        const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "cfgtool";
        const fs::path file = machine.WriteFile("script.txt", script);
        const std::string command = "'" + tool.string() + "' ivi-script '" + kFixture + "' '" +
                                    file.string() + "' '" + out.string() + "' >'" +
                                    printed.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        // std::system answers a wait status, not an exit code, so it has to be unpacked; -1 stands
        // for a shell that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Must stay declared before the paths below, whose initializers call machine.Root().
    testing_support::TestMachine machine;
    const fs::path out = machine.Root() / "out.ini";
    const fs::path printed = machine.Root() / "printed.txt";
    const fs::path err = machine.Root() / "err.txt";
};

}  // namespace

TEST_F(CfgtoolScript, AppliesEachLineAndPrintsWhatOperationsAnswer) {
    // The empty first argument of AddNewHardware leaves the name to the tool, which prints
    // Hardware->NewHardware1; the last line then reads that item back. One line ends in CRLF and
    // the last has no line end.
    ASSERT_EQ(Run("# a comment, then a blank line\n"
                  "\n"
                  "AddNewHardware\t\tPort\tASRL1::INSTR\n"
                  "ChangeName\tLogicalName->Scope\tLogicalName->Probe\r\n"
                  "RemoveSection\tVInstr->A\tTrue\n"
                  "ListAllAvailable\tHARDWARE\n"
                  "ReadHardwareRescource\tHardware->NewHardware1"),
              0)
        << ReadAll(err);
    EXPECT_EQ(ReadAll(printed),
              "Hardware->NewHardware1\n"
              "Hardware->H\nHardware->Spare\nHardware->NewHardware1\n"
              "ASRL1::INSTR\tPort\n");
    const std::string written = ReadAll(out);
    EXPECT_TRUE(written.starts_with(
        "; Items that refer to each other in every way the IVI file has\r\n"
        "[IviLogicalNames]\r\nProbe=\r\nDmm=\r\nSpare = VInstr->B\r\n[LogicalName->Probe]\r\n"))
        << written;
    EXPECT_EQ(written.find("[VInstr->A]"), std::string::npos);
    EXPECT_TRUE(written.ends_with(
        "[Hardware->NewHardware1]\r\nDescription = Port\r\nResourceDesc = ASRL1::INSTR\r\n"));
}

TEST_F(CfgtoolScript, StopsAtTheFirstFailureWithoutSaving) {
    struct Case {
        std::string script;
        int code;
        std::string error;
    };
    const Case cases[] = {
        {"AttachDriver\tVInstr->C\tDriver->D\nRemoveInstrument\tVInstr->A\n", 1,
         "0x80040206 This IVI configuration information is referenced by others. Cannot "
         "remove this item.\n"},
        {"ChangeName\tVInstr->A\n", 2, "line 1: ChangeName takes 2 arguments\n"},
        {"\nRename\tVInstr->A\tVInstr->B\n", 2, "line 2: no operation Rename\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), c.code);
        EXPECT_EQ(ReadAll(err), c.error);
        EXPECT_FALSE(fs::exists(out));
    }
}
