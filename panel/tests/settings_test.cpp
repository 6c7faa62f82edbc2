/*
 * Checks how two kinds of stored setting are read: the introduction flag, which needs its own word
 * in either case of letters, and booleans, which need exactly True. A missing value takes the
 * default, while a stored value that does not match reads false even when the default is true. The
 * last part writes booleans and looks at the raw text they leave.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "com/ComError.h"
#include "panel/moduleInstCnfg.h"
#include "testing/TestMachine.h"
#include "win/Settings.h"

TEST(Settings, IntroductionSettingTable) {
    const struct {
        std::optional<std::string> stored;
        bool show;
    } rows[] = {
        {std::nullopt, true}, {"ShowIntro", true}, {"showintro", true},
        {"", false},          {"Show", false},     {"ShowIntro ", false},
    };
    for (const auto& r : rows) {
        // A new machine for each row, so no row reads what an earlier one saved.
        testing_support::TestMachine machine;
        if (r.stored) {
            ASSERT_TRUE(win::SaveSetting("Wizards", "TolvanerConfigurationWizard",
                                         "IntroductionScreen", *r.stored));
        }
        EXPECT_EQ(panel::ShowIntroScreen(), r.show) << r.stored.value_or("(absent)");
    }
}

TEST(Settings, BooleansReadTrueOnlyForTheExactWord) {
    testing_support::TestMachine machine;
    const std::string app = "Tolvaner Configuration Panel";
    const struct {
        std::optional<std::string> stored;
        bool defaultValue;
        bool read;
    } rows[] = {
        {"True", false, true}, {"true", true, false},      {"False", true, false},
        {"1", true, false},    {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const auto& r : rows) {
        // These rows share one machine: without the delete, the first absent row would read the
        // "1" left by the row before it and give false.
        win::DeleteSetting(app, "Startup", "ViewAll");
        if (r.stored) {
            ASSERT_TRUE(win::SaveSetting(app, "Startup", "ViewAll", *r.stored));
        }
        EXPECT_EQ(panel::GetSettingBool(app, "Startup", "ViewAll", r.defaultValue), r.read)
            << r.stored.value_or("(absent)") << " default " << r.defaultValue;
    }

    panel::SaveSettingBool(app, "Startup", "ViewInstructions", false);
    EXPECT_EQ(win::GetSetting(app, "Startup", "ViewInstructions"), "False");
    panel::SaveSettingBool(app, "Startup", "ViewInstructions", true);
    EXPECT_EQ(win::GetSetting(app, "Startup", "ViewInstructions"), "True");
    try {
        // An empty application name cannot be written; the failure must come out as error 5 and
        // not pass in silence.
        panel::SaveSettingBool("", "Startup", "ViewAll", true);
        FAIL() << "an unwritable setting raised nothing";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}
