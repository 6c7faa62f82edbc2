/*
 * Checks the functions that tests use to steer the simulator. The first test adds, changes and
 * removes instruments and boards while it runs; the second puts prepared answers in front of
 * driver calls and reads the call log. Both build a TestMachine and call Configure first, so they
 * start from one board without instruments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriverLibrary.h"
#include "gpibsim/Testing.h"
#include "testing/TestMachine.h"

using gpibsim::Address;
using gpibsim::LmxBoard;
using ::testing::ElementsAre;

TEST(TestingApi, DevicesComeAndGo) {
    testing_support::TestMachine machine;
    gpibsim::Configure("[Board LMX0]\n");
    gpibsim::InstrumentSetup meter;
    meter.name = "Meter";
    meter.board = LmxBoard(0);
    meter.address = {5, 1};
    EXPECT_TRUE(gpibsim::AddInstrument(meter));
    EXPECT_FALSE(gpibsim::AddInstrument(meter));  // the address is taken
    meter.board = LmxBoard(2);
    EXPECT_FALSE(gpibsim::AddInstrument(meter));  // no such board

    EXPECT_TRUE(gpibsim::SetStatusByte(LmxBoard(0), {5, 1}, 0x40));
    // 0x40 is the request bit, so setting it raises the board's SRQ line.
    EXPECT_TRUE(gpibsim::GetBoard(LmxBoard(0))->srq);
    EXPECT_TRUE(gpibsim::QueueOutput(LmxBoard(0), {5, 1}, "1.0"));
    EXPECT_EQ(gpibsim::GetInstrument(LmxBoard(0), {5, 1})->pendingOutput, "1.0");
    // Address 5 without a secondary is a different address from 5 with secondary 1.
    EXPECT_FALSE(gpibsim::SetStatusByte(LmxBoard(0), {5}, 0x40));
    EXPECT_FALSE(gpibsim::QueueOutput(LmxBoard(1), {5, 1}, "1.0"));

    // A board set up again keeps its instruments.
    gpibsim::AddBoard({LmxBoard(0), false});
    EXPECT_FALSE(gpibsim::GetBoard(LmxBoard(0))->present);
    gpibsim::SetBoardPresent(LmxBoard(0), true);
    EXPECT_TRUE(gpibsim::GetBoard(LmxBoard(0))->present);

    EXPECT_TRUE(gpibsim::RemoveInstrument(LmxBoard(0), {5, 1}));
    EXPECT_FALSE(gpibsim::RemoveInstrument(LmxBoard(0), {5, 1}));
    EXPECT_FALSE(gpibsim::GetInstrument(LmxBoard(0), {5, 1}));
    // The request goes away with the instrument that made it.
    EXPECT_FALSE(gpibsim::GetBoard(LmxBoard(0))->srq);
}

TEST(TestingApi, InjectionsQueueByFunctionAndResetForgetsThem) {
    testing_support::TestMachine machine;
    gpibsim::Configure("[Board LMX0]\n");
    DriverLibrary library("LmxDrv.so");
    auto feature = library.Get<std::int32_t(std::int32_t)>("ieee488_feature");
    auto select = library.Get<void(std::int32_t)>("ieee488_boardselect");
    select(0);
    gpibsim::InjectNext("ieee488_feature", 7);
    // Waits in a queue of its own and does not come between the two feature answers.
    gpibsim::InjectNext("ieee488_board_present", 0);
    gpibsim::InjectNext("ieee488_feature", 8);
    EXPECT_EQ(feature(204), 7);
    EXPECT_EQ(feature(204), 8);
    EXPECT_EQ(feature(204), 0);
    // Left unused on purpose, so that Reset has an injection to forget.
    gpibsim::InjectNext("ieee488_feature", 9);

    const auto log = gpibsim::CallLog();
    // One select and three feature calls; InjectNext itself is not logged.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].function, "ieee488_boardselect");
    EXPECT_THAT(log[1].arguments, ElementsAre("204"));
    EXPECT_EQ(log[1].result, 7);
    gpibsim::ClearCallLog();
    EXPECT_TRUE(gpibsim::CallLog().empty());

    gpibsim::Reset();             // the machine folder has no gpibsim.ini
    EXPECT_EQ(feature(204), -1);  // no injection left, no board selected
    EXPECT_EQ(gpibsim::CallLog().size(), 1u);
}
