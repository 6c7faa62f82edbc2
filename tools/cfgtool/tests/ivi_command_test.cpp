#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ToolRun.h"
#include "testing/TestMachine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

// Runs cfgtool ivi-roundtrip IN OUT; its stderr goes to err. Answers the exit code.
int RoundTrip(const fs::path& in, const fs::path& out, const fs::path& err) {
    using cfgtool_test::Quoted;
    return cfgtool_test::Cfgtool("ivi-roundtrip " + Quoted(in) + " " + Quoted(out), err).exitCode;
}

}  // namespace

// Each fixture comes back byte for byte, or as its .expected file says where the line
// rules change it; a second round trip never changes anything.
TEST(CfgtoolIvi, FixturesComeBackAsRead) {
    const auto fixtures = cfgtool_test::Fixtures(STORE_FIXTURES, ".ini");
    ASSERT_GE(fixtures.size(), 10u);
    cfgtool_test::ExpectRoundTrips("ivi-roundtrip", fixtures);
}

TEST(CfgtoolIvi, FailureIsOneLineWithTheNumber) {
    testing_support::TestMachine machine;
    const fs::path err = machine.Root() / "err.txt";
    const fs::path twice = machine.WriteFile("twice.ini", "[VInstr->A]\r\n[vinstr->a]\r\n");
    EXPECT_EQ(RoundTrip(twice, machine.Root() / "out.ini", err), 1);
    EXPECT_EQ(ReadAll(err), "0x80040202 Failed to read IVI configuration information\n");
    EXPECT_FALSE(fs::exists(machine.Root() / "out.ini"));

    const fs::path good = machine.WriteFile("good.ini", "[VInstr->A]\r\n");
    EXPECT_EQ(RoundTrip(good, machine.Root() / "missing/out.ini", err), 1);
    EXPECT_EQ(ReadAll(err), "0x80040203 Failed to write IVI configuration information\n");
}
