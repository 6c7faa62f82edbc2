/*
 * Checks viFindRsrc from the expression to the finished list of names, against a scripted set of
 * three devices on two interfaces. The Find helper collects a whole result, and the tests vary the
 * expression or the enumeration status.
 */
#include <gtest/gtest.h>

#include "PassportFixture.h"

namespace passport::testing {
namespace {

class FindResources : public PassportFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Attach());
        // Each pair is an interface number and a primary address, so {1, 7} is found as
        // GPIB1::7::INSTR.
        script->devices = {{0, 5}, {0, 9}, {1, 7}};
    }
    // Returns the matches in the order they are reported, or an empty list with the error in
    // status.
    std::vector<std::string> Find(const char* expression, ViStatus* status = nullptr) {
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[VI_FIND_BUFLEN];
        std::vector<std::string> names;
        const ViStatus result = viFindRsrc(Rm(), expression, &list, &count, name);
        if (status)
            *status = result;
        if (result < 0)
            return names;
        names.push_back(name);
        // The first name came with viFindRsrc, so a count of 3 needs two more calls.
        for (ViUInt32 i = 1; i < count; ++i) {
            EXPECT_EQ(viFindNext(list, name), VI_SUCCESS);
            names.push_back(name);
        }
        viClose(list);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(FindResources, ListsThePresentDevicesThatMatch) {
    EXPECT_EQ(Find("?*INSTR"), (Names{"GPIB0::5::INSTR", "GPIB0::9::INSTR", "GPIB1::7::INSTR"}));
    EXPECT_EQ(Find("GPIB1?*"), Names{"GPIB1::7::INSTR"});
    ViStatus status = VI_SUCCESS;
    EXPECT_TRUE(Find("GPIB2?*", &status).empty());
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    // Boards are not listed.
    EXPECT_TRUE(Find("?*INTFC", &status).empty());
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
}

TEST_F(FindResources, AttributeClausesAreTestedOnEachMatchingDevice) {
    // Address 5 fails the comparison; 9 and 7 pass.
    EXPECT_EQ(Find("?*INSTR{VI_ATTR_GPIB_PRIMARY_ADDR > 6}"),
              (Names{"GPIB0::9::INSTR", "GPIB1::7::INSTR"}));
    EXPECT_EQ(Find("GPIB0?*{vi_attr_intf_num == 0 && VI_ATTR_RSRC_MANF_ID == 0xDEAD}"),
              (Names{"GPIB0::5::INSTR", "GPIB0::9::INSTR"}));
    // The stored name is in upper case, so text has to compare without regard to case.
    EXPECT_EQ(Find("?*{VI_ATTR_RSRC_NAME == \"gpib1::7::instr\"}"), Names{"GPIB1::7::INSTR"});
    ViStatus status = VI_SUCCESS;
    // An attribute these devices lack makes the clause false, not the whole search an error.
    Find("?*{VI_ATTR_ASRL_BAUD == 9600}", &status);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(FindResources, AFailedEnumerationIsTheAnswer) {
    // A failed enumeration must not pass for an empty one, which the second half shows giving
    // VI_ERROR_RSRC_NFOUND.
    script->enumerateStatus = VI_ERROR_SYSTEM_ERROR;
    ViStatus status = VI_SUCCESS;
    Find("?*INSTR", &status);
    EXPECT_EQ(status, VI_ERROR_SYSTEM_ERROR);
    script->enumerateStatus = VI_SUCCESS;
    script->devices.clear();
    Find("?*INSTR", &status);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
}

}  // namespace
}  // namespace passport::testing
