/*
 * Runs cfgtool regsvr on a server library that lies beside the tool, then reads the machine's
 * stored HKCR file to see the class key appear and disappear.
 */
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "testing/TestMachine.h"

using cfgtool_test::Cfgtool;
using cfgtool_test::Quoted;

// The servers' own self-registration writes their class keys; -u takes them away again.
TEST(CfgtoolRegsvr, RegistersAndUnregistersAServer) {
    testing_support::TestMachine machine;
    const auto err = machine.Root() / "err.txt";
    const auto fixer = Quoted(cfgtool_test::Tool().parent_path() / "TNFixer.so");
    const std::string clsid = "{5456BD90-073D-11D5-9DF7-00A0C9050977}";

    ASSERT_EQ(Cfgtool("regsvr " + fixer, err).exitCode, 0) << testing_support::ReadAll(err);
    EXPECT_NE(machine.ReadFile("registry/HKCR.reg").find(clsid + "\\InprocServer32"),
              std::string::npos);

    ASSERT_EQ(Cfgtool("regsvr -u " + fixer, err).exitCode, 0) << testing_support::ReadAll(err);
    // Searches for the bare class id, so a leftover parent key would also fail the test.
    EXPECT_EQ(machine.ReadFile("registry/HKCR.reg").find(clsid), std::string::npos);

    // A library that cannot be loaded gives 1, a missing argument 2.
    EXPECT_EQ(Cfgtool("regsvr " + Quoted(machine.Root() / "none.so"), err).exitCode, 1);
    EXPECT_EQ(Cfgtool("regsvr", err).exitCode, 2);
}
