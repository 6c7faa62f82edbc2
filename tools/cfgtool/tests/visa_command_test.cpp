#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ToolRun.h"
#include "testing/TestMachine.h"

namespace {

namespace fs = std::filesystem;
using cfgtool_test::Cfgtool;
using cfgtool_test::Quoted;
using testing_support::ReadAll;

const fs::path kFixtures = fs::path(STORE_FIXTURES) / "visa";

int RoundTrip(const fs::path& in, const fs::path& out, const fs::path& err) {
    return Cfgtool("visa-roundtrip " + Quoted(in) + " " + Quoted(out), err).exitCode;
}

std::vector<fs::path> Fixtures(const std::string& extension) {
    return cfgtool_test::Fixtures(kFixtures, extension);
}

}  // namespace

// Each fixture comes back with its resource sections rewritten as its .expected file says
// (byte for byte as read without one); a second round trip never changes anything.
TEST(CfgtoolVisa, FixturesComeBackCanonically) {
    const auto fixtures = Fixtures(".ini");
    ASSERT_GE(fixtures.size(), 2u);
    cfgtool_test::ExpectRoundTrips("visa-roundtrip", fixtures);
}

// A resource section whose count is missing or no 16-bit whole number cannot be written:
// the file it was to replace stays as it was.
TEST(CfgtoolVisa, AFileThatCannotBeSavedLeavesTheTargetAlone) {
    const auto fixtures = Fixtures(".unsavable");
    ASSERT_GE(fixtures.size(), 3u);
    testing_support::TestMachine machine;
    const fs::path err = machine.Root() / "err.txt";
    const fs::path out = machine.WriteFile("out.ini", "[OLD]\r\n");
    for (const fs::path& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        EXPECT_EQ(RoundTrip(fixture, out, err), 1);
        EXPECT_EQ(ReadAll(err), "0x80040203 Failed to write VISA configuration information\n");
        EXPECT_EQ(ReadAll(out), "[OLD]\r\n");
    }
    const fs::path empty = machine.WriteFile("empty.ini", "");
    EXPECT_EQ(RoundTrip(empty, out, err), 1);
    EXPECT_EQ(ReadAll(err), "0x80040202 Failed to read VISA configuration information\n");
    EXPECT_EQ(ReadAll(out), "[OLD]\r\n");
}

TEST(CfgtoolVisa, ResourcesAreListedWithTheirInterface) {
    testing_support::TestMachine machine;
    const fs::path err = machine.Root() / "err.txt";
    const auto run = Cfgtool("visa-resources " + Quoted(kFixtures / "resources.ini"), err);
    EXPECT_EQ(run.exitCode, 0) << ReadAll(err);
    EXPECT_EQ(run.out,
              "TCPIP::192.168.0.5::5025::SOCKET\tTCPIP\n"
              "GPIB0::5::INSTR\tGPIB\n"
              "GPIB0::7::INSTR\tGPIB\n"
              "GPIB0::9::INSTR\tGPIB\n"
              "GPIB0::11::INSTR\tGPIB\n"
              "ASRL1::INSTR\tASRL\n");

    const fs::path twice = machine.WriteFile(
        "twice.ini", "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::1::INSTR\r\nName1 = gpib0::1::instr\r\n");
    EXPECT_EQ(Cfgtool("visa-resources " + Quoted(twice), err).exitCode, 1);
    EXPECT_EQ(Cfgtool("visa-resources", err).exitCode, 2);
}
