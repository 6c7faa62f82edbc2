/*
 * Checks which names a device search lists and what the search does to the board on the way. The
 * searches go through viFindRsrc and viFindNext to a simulated bus, and the tests then look at the
 * recorded driver calls, the delays and the lock. A board initialised by a search or an open stays
 * so for those that follow, until Restart. Failures are produced by injecting a driver status or
 * naming a library that does not exist.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "InesFixture.h"

namespace passport::ines::testing {
namespace {

using ::testing::Contains;

class InesFind : public InesFixture {
  protected:
    // The names a find lists, or its status as the only entry.
    std::vector<std::string> Find(const std::string& expression) {
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[256] = {};
        const ViStatus status = viFindRsrc(Rm(), expression.c_str(), &list, &count, name);
        if (status < 0)
            return {std::to_string(status)};
        // viFindRsrc itself delivers the first name, so viFindNext only supplies the second and
        // later ones.
        std::vector<std::string> names{name};
        while (viFindNext(list, name) == VI_SUCCESS)
            names.push_back(name);
        viClose(list);
        return names;
    }
    long Initialisations() {
        const auto calls = Calls();
        // The opening bracket in the prefix keeps a longer function number from being counted too.
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.starts_with("IE488F3W#9("); });
    }
};

TEST_F(InesFind, ListsTheDevicesThatAnswerOnTheFirstConfiguredInterface) {
    ASSERT_TRUE(Attach());
    EXPECT_EQ(Find("?*INSTR"), std::vector<std::string>{"GPIB0::5::INSTR"});
    const auto calls = Calls();
    // The board takes its configured address, as an open would give it.
    EXPECT_EQ(calls[0], "IE488H3W#4(99)");
    EXPECT_EQ(calls[1], "IE488F3W#9(0, 21, 0, 0)");
    // 700 and 730 are primary addresses 0 and 30, the two ends of the range, and the 31 delays
    // below equal the number of addresses in it.
    EXPECT_THAT(calls, Contains("IE488F3W#26(700, 500, 9010, 900)"));
    EXPECT_THAT(calls, Contains("IE488F3W#26(730, 500, 9010, 900)"));
    EXPECT_EQ(std::count(delays.begin(), delays.end(), 10u), 31);
    EXPECT_TRUE(LockIsFree());

    // Found, the meter answers a query: the board's address is the one the sessions use.
    const ViSession meter = Open("GPIB0::5::INSTR");
    ASSERT_NE(meter, VI_NULL);
    ViUInt32 n = 0;
    EXPECT_EQ(viWrite(meter, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    ViChar answer[64] = {};
    EXPECT_EQ(viRead(meter, reinterpret_cast<ViBuf>(answer), sizeof answer - 1, &n), VI_SUCCESS);
    EXPECT_STREQ(answer, "Tolvaner Instruments,TV100,1,1.0\n");
}

// Whichever comes first does the only initialisation: a search in the first half, a device open
// after Restart in the second.
TEST_F(InesFind, AnInitialisedBoardIsLeftAsItIs) {
    ASSERT_TRUE(Attach());
    Find("?*INSTR");
    Find("?*INSTR");
    viClose(Open("GPIB0::5::INSTR"));
    EXPECT_EQ(Initialisations(), 1);

    Restart();
    ASSERT_TRUE(Attach());
    viClose(Open("GPIB0::5::INSTR"));
    EXPECT_EQ(Find("GPIB0::5::INSTR"), std::vector<std::string>{"GPIB0::5::INSTR"});
    EXPECT_EQ(Initialisations(), 1);
}

TEST_F(InesFind, FindsNothingWhenTheBoardOrItsDriverFails) {
    const std::string notFound = std::to_string(VI_ERROR_RSRC_NFOUND);
    struct Case {
        const char* what;
        DriverLibraries libraries;
        const char* inject;  // the driver call that fails with status 3
    };
    for (const Case& c :
         {Case{"board refused", {}, "IE488F3W#9"}, Case{"settings refused", {}, "IE488F3W#26"},
          Case{"no driver", {.main = "IE488Missing"}, nullptr}}) {
        ASSERT_TRUE(Attach(c.libraries)) << c.what;
        // The injection follows Attach so that it meets the search's own call. With the driver
        // library missing there is no call to fail, hence the null.
        if (c.inject)
            gpibsim::InjectNext(c.inject, 3);
        EXPECT_EQ(Find("?*INSTR"), std::vector<std::string>{notFound}) << c.what;
        EXPECT_TRUE(LockIsFree()) << c.what;
        Restart();
    }
    // A refused initialisation leaves the board to the next find.
    ASSERT_TRUE(Attach());
    gpibsim::InjectNext("IE488F3W#9", 3);
    Find("?*INSTR");
    EXPECT_EQ(Find("?*INSTR"), std::vector<std::string>{"GPIB0::5::INSTR"});
    // Refused calls are logged as well, so 2 is the failed attempt plus the one that worked.
    EXPECT_EQ(Initialisations(), 2);

    // No configured interface: the driver is not called.
    Restart();
    // A section with no keys in it is not enough to make GPIB0 a configured interface.
    machine.WriteFile("drives/c/VXIPNP/winNT/TnViInes/TnViInes.ini", "[GPIB0]\n");
    ASSERT_TRUE(Attach());
    EXPECT_EQ(Find("?*INSTR"), std::vector<std::string>{notFound});
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace passport::ines::testing
