/*
 * Checks how version text of tab-separated lines is parsed and how it is found through a
 * registered resource set. One test hands text straight to ParseProgramVersion; the other puts
 * version.txt into a ResourceSet, registers it under a name and asks ProgramVersion for that name.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/ProgramVersion.h"
#include "win/Resources.h"

namespace {

TEST(ProgramVersion, ReadsTheFieldsAndFourNumbers) {
    const auto info = win::ParseProgramVersion(
        "# version of the test\r\n"
        "FileVersion\t2.10.0.65535\r\n"
        "LegalCopyright\t  (C) The makers. All rights reserved.\r\n"
        "no tab on this line\n"
        "LegalTrademarks\tTM\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->major, 2u);
    EXPECT_EQ(info->minor, 10u);
    EXPECT_EQ(info->build, 0u);
    EXPECT_EQ(info->revision, 65535u);
    EXPECT_EQ(info->Field("legalcopyright"), "(C) The makers. All rights reserved.");
    EXPECT_EQ(info->Field("LegalTrademarks"), "TM");
    EXPECT_EQ(info->Field("Comments"), "");

    // Each text breaks one rule: no FileVersion, three or five numbers, 70000 above the 65535
    // accepted earlier, a letter, an empty number.
    for (const char* bad :
         {"", "FileVersion\t1.2.3", "FileVersion\t1.2.3.4.5", "FileVersion\t1.2.3.70000",
          "FileVersion\t1.2.x.4", "FileVersion\t1..3.4", "LegalCopyright\tx"}) {
        EXPECT_FALSE(win::ParseProgramVersion(bad)) << bad;
    }
}

TEST(ProgramVersion, ComesFromTheDeliverablesResource) {
    EXPECT_FALSE(win::ProgramVersion("tvwin_tests"));
    win::ResourceSet set;
    static const std::string text = "FileVersion\t1.0.0.7\nLegalCopyright\tmine\n";
    set.files.emplace("version.txt", text);
    win::RegisterResources("versioned", std::move(set));
    const auto info = win::ProgramVersion("versioned");
    // Unregistered before the ASSERT, which would leave the test at once and keep the name taken.
    win::UnregisterResources("versioned");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->revision, 7u);
    EXPECT_EQ(info->Field("LegalCopyright"), "mine");
}

}  // namespace
