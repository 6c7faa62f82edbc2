/*
 * Runs the passport as the host loads it, both through the separate tvvisa program and through the
 * same commands inside the test process. Attach() is not called here: the registry entry or the
 * demo machine makes the passport known. Program() starts a new process that shares only files and
 * environment with the test, while Run() uses the host in this process, whose state can be
 * inspected afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "LmxFixture.h"
#include "TvvisaCommand.h"
#include "visa/HostTesting.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace lmx::testing {
namespace {

// The passport library itself, loaded by the host from the machine's passport list, and
// the tvvisa program over it.
class PassportLibrary : public LmxFixture {
  protected:
    // Runs the tvvisa program; its output, and its exit code in *code.
    std::string Program(const std::string& arguments, int* code) {
        // The line goes through a shell, so patterns with wildcards need quotes in the arguments.
        // Error output is merged into the captured text.
        const std::string command =
            (win::ProgramFolder() / "tvvisa").string() + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[256];
        // A line longer than 255 characters arrives in several chunks, which are simply joined.
        while (std::fgets(chunk, sizeof chunk, pipe))
            output += chunk;
        // Closing waits for the program to finish. Its exit code is valid only after a normal
        // exit; otherwise the code is -1.
        const int status = pclose(pipe);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }

    // Runs a tvvisa command in this process, where the host's delays are not waited for.
    std::string Run(const std::vector<std::string>& args, int* code) {
        std::ostringstream out;
        std::ostringstream err;
        *code = visa::RunTvvisa(args, out, err);
        return out.str() + err.str();
    }
};

TEST_F(PassportLibrary, TheHostLoadsThePassportFromItsList) {
    // The fixture configured the boards in this process alone, so the separate program needs them
    // in a file.
    machine.WriteFile("gpibsim.ini", kBoards);
    ASSERT_TRUE(win::ImportRegText(
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\National Instruments\\NI-VISA for "
        "Windows 95/NT\\CurrentVersion\\IoLibraries\\TnViLmx.dll]\n"
        "\"LibraryPath\"=\"TnViLmx.dll\"\n\"LibraryEnabled\"=dword:00000001\n"));
    int code = -1;
    EXPECT_EQ(Program("find 'GPIB?*INSTR'", &code), "GPIB0::5::INSTR\nGPIB1::7::INSTR\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Run({"query", "GPIB0::9::2::INSTR", "*IDN?"}, &code),
              "Tolvaner Instruments,TV200,2,1.0\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(visa::testing::LoadedPassports(), std::vector<std::string>{"TnViLmx.dll"});
    // The number is exact, so registering another operation for this session class means changing
    // it.
    EXPECT_EQ(visa::testing::RegisteredOperations("TnViLmx.GpibInstrSesn").size(), 13u);
}

TEST_F(PassportLibrary, TheDemoMachineAnswers) {
    const auto demo = machine.Root() / "demo";
    const std::string command = std::string(TVIO_SOURCE_DIR) + "/tools/demo/make-demo '" +
                                win::ProgramFolder().parent_path().string() + "' '" +
                                demo.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Child processes inherit the environment, so the root must be set before Program() runs.
    setenv("TVIO_ROOT", demo.c_str(), 1);
    gpibsim::Reset();
    int code = -1;
    const std::string found = Program("find 'GPIB?*INSTR'", &code);
    // Only these entries are required, so the demo may list others and in any order.
    for (const char* name : {"GPIB0::5::INSTR\n", "GPIB0::22::INSTR\n", "GPIB2::3::INSTR\n"})
        EXPECT_NE(found.find(name), std::string::npos) << found;
    EXPECT_EQ(Run({"query", "GPIB0::5::INSTR", "*IDN?"}, &code),
              "Tolvaner Instruments,TV3030 Power Supply,10005,2.1\n");
    EXPECT_EQ(Run({"query", "Scope", "*IDN?"}, &code),
              "Tolvaner Instruments,TV500 Oscilloscope,20003,3.0\n");
    EXPECT_EQ(Run({"attr", "Scope", "VI_ATTR_TMO_VALUE"}, &code), "5000\n");
}

}  // namespace
}  // namespace lmx::testing
