/*
 * Checks cfgtool's reg import and reg export by running the tool as separate processes over one
 * TestMachine, so what an import stored must survive until a later export reads it. The first test
 * follows keys and values through import, export and a second import; the second test covers bad
 * input, whose message goes to the err file and whose exit code tells failure from misuse.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ToolRun.h"
#include "testing/TestMachine.h"

namespace {

namespace fs = std::filesystem;

using cfgtool_test::Cfgtool;
using cfgtool_test::ToolRun;

TEST(CfgtoolReg, ImportThenExportReproducesKeysAndValues) {
    testing_support::TestMachine machine;
    // The input uses CRLF, two root keys, a default value and a hex value continued over two
    // lines, while parent keys such as SOFTWARE\Vendor are only implied by the path.
    fs::path file = machine.WriteFile("in.reg",
                                      "Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product]\r\n"
                                      "@=\"default\"\r\n"
                                      "\"Path\"=\"C:\\\\Program Files\\\\Product\"\r\n"
                                      "\"Enabled\"=dword:00000001\r\n"
                                      "\"Multi\"=hex(7):61,00,62,00,\\\r\n"
                                      "  00\r\n"
                                      "\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Settings]\r\n"
                                      "\"Intro\"=\"ShowIntro\"\r\n");
    fs::path err = machine.Root() / "err.txt";
    ASSERT_EQ(Cfgtool("reg import '" + file.string() + "'", err).exitCode, 0)
        << testing_support::ReadAll(err);

    ToolRun hklm = Cfgtool("reg export HKEY_LOCAL_MACHINE", err);
    EXPECT_EQ(hklm.exitCode, 0);
    // The export has its own form: REGEDIT4 header, LF line ends, a section for each implied
    // parent key, and the continued bytes 61,00,62,00 and 00 joined on one line.
    EXPECT_EQ(hklm.out,
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product]\n"
              "@=\"default\"\n"
              "\"Path\"=\"C:\\\\Program Files\\\\Product\"\n"
              "\"Enabled\"=dword:00000001\n"
              "\"Multi\"=hex(7):61,00,62,00,00\n\n");
    // The short root name is accepted in lower case, yet the output spells the root out in full.
    ToolRun hkcu = Cfgtool("reg export hkcu", err);
    EXPECT_EQ(hkcu.exitCode, 0);
    EXPECT_EQ(hkcu.out,
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Settings]\n"
              "\"Intro\"=\"ShowIntro\"\n\n");

    // The export is itself an importable file that changes nothing.
    fs::path again = machine.WriteFile("again.reg", hklm.out);
    ASSERT_EQ(Cfgtool("reg import '" + again.string() + "'", err).exitCode, 0);
    // Comparing whole texts shows that the second import added, lost and reordered nothing under
    // HKLM.
    EXPECT_EQ(Cfgtool("reg export HKLM", err).out, hklm.out);
}

TEST(CfgtoolReg, FailuresExitNonZeroWithAMessage) {
    testing_support::TestMachine machine;
    fs::path err = machine.Root() / "err.txt";
    fs::path bad = machine.WriteFile("bad.reg", "REGEDIT4\n\n[HKEY_NOWHERE\\x]\n");
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    for (const Case& c : {
             Case{"reg import '" + bad.string() + "'", 1, "line 3: unknown root key"},
             Case{"reg import '" + (machine.Root() / "none.reg").string() + "'", 1, "cannot read"},
             Case{"reg export HKEY_NOWHERE", 1, "unknown root key"},
             Case{"reg frobnicate", 2, "usage"},
         }) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Cfgtool(c.arguments, err).exitCode, c.exitCode);
        // Only a part of the message is required, so the tool may add text such as a path around
        // it.
        EXPECT_NE(testing_support::ReadAll(err).find(c.message), std::string::npos)
            << testing_support::ReadAll(err);
    }
    // None of the failed commands may have created a stored hive for HKLM.
    EXPECT_FALSE(fs::exists(machine.Root() / "registry/HKLM.reg"));
}

}  // namespace
