#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "testing/TestMachine.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace {

// A copy of the demo machine folder: its passport list, TnViInes.ini and simulated boards.
class DemoMachine : public ::testing::Test {
  protected:
    DemoMachine() {
        const std::filesystem::path demo = TVIO_DEMO_DIR;
        std::filesystem::copy(demo / "machine", machine.Root(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(win::ImportRegText(testing_support::ReadAll(demo / "demo.reg")));
    }

    // Runs the tvvisa program; its output, and its exit code in *code.
    std::string Program(const std::string& arguments, int* code) {
        const std::string command =
            (win::ProgramFolder() / "tvvisa").string() + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe))
            output += chunk;
        const int status = pclose(pipe);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }

    testing_support::TestMachine machine;
};

TEST_F(DemoMachine, TvvisaQueriesTheInstrumentOnTheInesBoard) {
    int code = -1;
    EXPECT_EQ(Program("query GPIB1::7::INSTR '*IDN?'", &code),
              "Tolvaner Instruments,TV2040 Oscilloscope,20417,2.3\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Program("attr GPIB1::7::INSTR VI_ATTR_RSRC_MANF_NAME", &code),
              "Tolvaner Instruments\n");
}

// With two passports, each serving other interfaces, a malformed name is refused as such by
// both, never answered with the configuration error of the passport that lacks the interface.
TEST_F(DemoMachine, MalformedNamesAreInvalidWhicheverPassportServesTheInterface) {
    struct Case {
        const char* name;
        const char* answer;
    };
    const Case cases[] = {
        {"GPIB0::31::INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB1::31::INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB1::7::31::INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB0::5a::INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB1::0x7::INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB1:7:INSTR", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        {"GPIB2::INTFC::40", "tvvisa: viOpen: VI_ERROR_INV_RSRC_NAME\n"},
        // A board that no passport serves is not there.
        {"GPIB9::5::INSTR", "tvvisa: viOpen: VI_ERROR_RSRC_NFOUND\n"},
    };
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_EQ(Program(std::string("read '") + c.name + "'", &code), c.answer) << c.name;
        EXPECT_EQ(code, 1) << c.name;
    }
}

}  // namespace
