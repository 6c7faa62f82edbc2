/*
 * Checks the tvvisa command against a simulated passport by two routes. One test starts the built
 * program through a shell and compares its merged output and exit status; the other calls
 * visa::RunTvvisa inside this process and reads two string streams. Both depend on the fixture
 * having written the ini files and the registry entry first, since the expected resources come
 * from those Devices lines.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "TvvisaCommand.h"
#include "testing/TestMachine.h"
#include "visa/HostTesting.h"
#include "win/Paths.h"
#include "win/Registry.h"

namespace {

// A machine whose passport list holds the test passport, with devices at GPIB0::5,
// GPIB0::9 and GPIB1::7.
class Tvvisa : public ::testing::Test {
  protected:
    Tvvisa() {
        machine.WriteFile("windows/win.ini", "[VXIPNP]\nVXIPNPPATH=C:\\VXIPNP\\\n");
        machine.WriteFile("drives/c/VXIPNP/winNT/TvTestPassport/TvTestPassport.ini",
                          "[GPIB0]\nMyAddress=0\nLmxBrdIndex=0\nDevices=5,9\n"
                          "[GPIB1]\nMyAddress=0\nLmxBrdIndex=1\nDevices=7\n");
        EXPECT_TRUE(win::ImportRegText(
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\National Instruments\\NI-VISA for "
            "Windows 95/NT\\CurrentVersion\\IoLibraries\\TvTestPassport.dll]\n"
            "\"LibraryPath\"=\"TvTestPassport.dll\"\n\"LibraryEnabled\"=dword:00000001\n"));
        // The empty hook makes delays routed through it return at once. It is set in this process,
        // so it does not reach the child that Program starts.
        visa::testing::SetDelayHook([](ViUInt32) {});
    }
    ~Tvvisa() override {
        // A destructor body runs before the members are destroyed, so the host is reset while
        // machine still exists.
        visa::testing::ResetHost();
        visa::testing::SetDelayHook({});
    }

    // Runs the tvvisa program; its standard output, and its exit code in *code.
    std::string Program(const std::string& arguments, int* code) {
        // The shell parses arguments, so callers quote ?, * and braces. Merging standard error
        // lets a test compare error lines in the same string.
        const std::string command =
            (win::ProgramFolder() / "tvvisa").string() + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe))
            output += chunk;
        // pclose waits for the child and gives a wait status, not an exit code; a child ended by a
        // signal yields -1.
        const int status = pclose(pipe);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }

    int Run(std::vector<std::string> args, std::string* out, std::string* err) {
        std::ostringstream o;
        std::ostringstream e;
        const int code = visa::RunTvvisa(args, o, e);
        *out = o.str();
        *err = e.str();
        return code;
    }

    testing_support::TestMachine machine;
};

TEST_F(Tvvisa, FindListsThePassportsResources) {
    int code = -1;
    EXPECT_EQ(Program("find '?*INSTR'", &code),
              "GPIB0::5::INSTR\nGPIB0::9::INSTR\nGPIB1::7::INSTR\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Program("find 'GPIB1?*{VI_ATTR_GPIB_PRIMARY_ADDR == 7}'", &code),
              "GPIB1::7::INSTR\n");
    EXPECT_EQ(Program("find 'GPIB5?*'", &code), "tvvisa: viFindRsrc: VI_ERROR_RSRC_NFOUND\n");
    EXPECT_EQ(code, 1);
}

TEST_F(Tvvisa, QueriesAndAttributes) {
    std::string out;
    std::string err;
    EXPECT_EQ(Run({"query", "GPIB0::5::INSTR", "*IDN?"}, &out, &err), 0);
    EXPECT_EQ(out, "Tolvaner Instruments,Fake 5,0,1.0\n");
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "vi_attr_tmo_value"}, &out, &err), 0);
    EXPECT_EQ(out, "2000\n");
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "VI_ATTR_TRIG_ID"}, &out, &err), 0);
    EXPECT_EQ(out, "-1\n");
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "VI_ATTR_RSRC_MANF_NAME"}, &out, &err), 0);
    EXPECT_EQ(out, "Tolvaner Instruments\n");
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "VI_ATTR_TMO_VALUE", "0"}, &out, &err), 1);
    EXPECT_EQ(err, "tvvisa: viSetAttribute: VI_ERROR_NSUP_ATTR_STATE\n");
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "VI_ATTR_TRIG_ID", "-1"}, &out, &err), 0);
    // A device that does not answer still opens; the warning is shown.
    EXPECT_EQ(Run({"write", "GPIB0::12::INSTR", "*RST"}, &out, &err), 0);
    EXPECT_EQ(err, "tvvisa: viOpen: VI_SUCCESS_DEV_NPRESENT\n");
    EXPECT_EQ(Run({"read", "GPIB7::1::INSTR"}, &out, &err), 1);
    EXPECT_EQ(err, "tvvisa: viOpen: VI_ERROR_RSRC_NFOUND\n");
    // Exit code 2 marks a malformed command, here an unknown attribute name, a query without text
    // and an empty argument list. A failed VISA call gives 1.
    EXPECT_EQ(Run({"attr", "GPIB0::5::INSTR", "VI_ATTR_NONE"}, &out, &err), 2);
    EXPECT_EQ(Run({"query", "GPIB0::5::INSTR"}, &out, &err), 2);
    EXPECT_EQ(Run({}, &out, &err), 2);
}

}  // namespace
