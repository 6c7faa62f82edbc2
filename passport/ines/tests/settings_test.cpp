/*
 * Follows attribute changes from viSetAttribute to the driver and back through viGetAttribute. On
 * a device session a change is sent to the driver twice, for the device and then for the board,
 * and is stored only if both calls succeed. On a board session it is stored without any driver
 * call. SetUp opens the meter with the default settings and clears the log, so each test sees only
 * the calls it causes itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InesFixture.h"
#include "visa/HostTesting.h"

namespace passport::ines::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InesSettings : public InesFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Attach());
        meter_ = Open("GPIB0::5::INSTR");
        ASSERT_NE(meter_, VI_NULL);
        ClearCalls();
    }
    ViUInt32 Get32(ViSession vi, ViAttr id) {
        ViUInt32 value = 0;
        EXPECT_EQ(viGetAttribute(vi, id, &value), VI_SUCCESS);
        return value;
    }

    ViSession meter_ = VI_NULL;
};

TEST_F(InesSettings, ADeviceSettingReachesTheDriverForTheDeviceAndTheBoard) {
    struct Case {
        ViAttr id;
        ViUInt32 value;
        const char* arguments;  // of both ordinal 26 calls, after the address
    };
    // Each case keeps the settings of the cases before it.
    for (const Case& c : {
             // The three arguments build up from 2000, 900, 900. Setting the termination character
             // to 13 changes nothing while it is disabled; enabling it turns the second argument
             // into 9013, and switching END off turns the third into 0.
             Case{VI_ATTR_TMO_VALUE, 5000, "5000, 900, 900"},
             // The driver's time-out has 16 bits: longer ones are cut to the longest.
             Case{VI_ATTR_TMO_VALUE, 100000, "65535, 900, 900"},
             Case{VI_ATTR_TMO_VALUE, VI_TMO_INFINITE, "65535, 900, 900"},
             Case{VI_ATTR_TERMCHAR, '\r', "65535, 900, 900"},
             Case{VI_ATTR_TERMCHAR_EN, VI_TRUE, "65535, 9013, 900"},
             Case{VI_ATTR_SEND_END_EN, VI_FALSE, "65535, 9013, 0"},
         }) {
        ClearCalls();
        EXPECT_EQ(viSetAttribute(meter_, c.id, c.value), VI_SUCCESS) << c.arguments;
        EXPECT_THAT(Calls(), ElementsAre(std::string("IE488F3W#26(705, ") + c.arguments + ")",
                                         std::string("IE488F3W#26(7, ") + c.arguments + ")"));
    }
    // The session keeps the value it was given, not the 65535 the driver received, so a caller
    // reads back what it set.
    EXPECT_EQ(Get32(meter_, VI_ATTR_TMO_VALUE), VI_TMO_INFINITE);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(InesSettings, ASettingTheDriverRefusesIsNotStored) {
    // The device's settings refused, then the board's.
    gpibsim::InjectNext("IE488F3W#26", 3);
    EXPECT_EQ(viSetAttribute(meter_, VI_ATTR_TMO_VALUE, 5000), VI_ERROR_INV_PARAMETER);
    // Injected statuses are used up in order: the 0 lets the device's call succeed, so that the 6
    // falls on the board's call and gives the time-out error.
    gpibsim::InjectNext("IE488F3W#26", 0, gpibsim::Inject::After);
    gpibsim::InjectNext("IE488F3W#26", 6);
    EXPECT_EQ(viSetAttribute(meter_, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_ERROR_TMO);
    // With the semaphore wait failing, the setting is refused as well, and END stays enabled.
    visa::testing::FailSemaphoreWaits(VI_ERROR_SYSTEM_ERROR);
    EXPECT_EQ(viSetAttribute(meter_, VI_ATTR_SEND_END_EN, VI_FALSE), VI_ERROR_SYSTEM_ERROR);
    visa::testing::ClearFailures();
    EXPECT_EQ(Get32(meter_, VI_ATTR_TMO_VALUE), 2000u);
    ViUInt16 flag = 0;
    EXPECT_EQ(viGetAttribute(meter_, VI_ATTR_TERMCHAR_EN, &flag), VI_SUCCESS);
    EXPECT_EQ(flag, VI_FALSE);
    EXPECT_EQ(viGetAttribute(meter_, VI_ATTR_SEND_END_EN, &flag), VI_SUCCESS);
    EXPECT_EQ(flag, VI_TRUE);

    // A value the session refuses never reaches the driver.
    ClearCalls();
    // A time-out of 0 is not accepted, and 256 is one more than a termination character of eight
    // bits can hold.
    EXPECT_EQ(viSetAttribute(meter_, VI_ATTR_TMO_VALUE, 0), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(viSetAttribute(meter_, VI_ATTR_TERMCHAR, 256), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(Get32(meter_, VI_ATTR_TMO_VALUE), 2000u);
}

TEST_F(InesSettings, ABoardSettingIsOnlyStored) {
    const ViSession board = Open("GPIB0::INTFC");
    ASSERT_NE(board, VI_NULL);
    ClearCalls();
    EXPECT_EQ(viSetAttribute(board, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(board, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(Get32(board, VI_ATTR_TMO_VALUE), 5000u);
    // A board session passes its settings, as read, only when it opens.
    viClose(Open("GPIB0::INTFC"));
    EXPECT_THAT(Calls(), ::testing::Contains("IE488F3W#26(7, 2000, 900, 900)"));
}

}  // namespace
}  // namespace passport::ines::testing
