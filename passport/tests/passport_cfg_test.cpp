/*
 * Writes an INI file into a fresh machine folder and checks how the configuration reads yes/no
 * keys and walks the configured interfaces.
 */
#include <gtest/gtest.h>

#include "passport/PassportCfg.h"
#include "testing/TestMachine.h"

namespace passport {
namespace {

TEST(PassportCfg, ReadsYesNoKeysAndConfiguredInterfaces) {
    testing_support::TestMachine machine;
    // The file under drives/c is read back as C:\Tv\Tv.ini.
    machine.WriteFile("drives/c/Tv/Tv.ini",
                      "[GPIB2]\nMyAddress=0\n[GPIB5]\nMyAddress=21\n[GPIB7]\nOther=1\n"
                      "[Flags]\nlower=yes\nupper=YES\nmixed=Yes\ninside=xyesx\nno=no\n");
    const PassportCfg cfg("C:\\Tv\\Tv.ini");
    struct Case {
        const char* key;
        bool defaultValue;
        bool value;
    };
    // Only "yes" and "YES" count: "Yes" reads false.
    for (const Case& c :
         {Case{"lower", false, true}, Case{"upper", false, true}, Case{"mixed", true, false},
          Case{"inside", false, true}, Case{"no", true, false}, Case{"absent", true, true},
          Case{"absent", false, false}}) {
        // The word is looked for inside the value, so "xyesx" reads true. The default counts only
        // for an absent key: "no" reads false even when the default is true.
        EXPECT_EQ(cfg.ReadIniBool("Flags", c.key, c.defaultValue), c.value) << c.key;
    }
    EXPECT_TRUE(cfg.IsInterfaceConfigured(2));
    // A section alone is not enough: GPIB7 has no MyAddress key, while GPIB2 counts with the value
    // 0.
    EXPECT_FALSE(cfg.IsInterfaceConfigured(7));
    EXPECT_EQ(cfg.FirstConfiguredInterface(), ViUInt16{2});
    EXPECT_EQ(cfg.NextConfiguredInterface(2), ViUInt16{5});
    EXPECT_EQ(cfg.NextConfiguredInterface(5), std::nullopt);
    // A missing file reads as one without interfaces, not as an error.
    EXPECT_EQ(PassportCfg("C:\\Tv\\None.ini").FirstConfiguredInterface(), std::nullopt);
}

}  // namespace
}  // namespace passport
