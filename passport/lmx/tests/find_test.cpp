#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LmxFixture.h"

namespace lmx::testing {
namespace {

using Log = std::vector<std::string>;

class FindLmx : public LmxFixture {
  protected:
    FindLmx() { EXPECT_TRUE(Attach()); }

    // The names a find lists, or its failure as the only entry.
    Log Find(const std::string& expression) {
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[256] = {};
        const ViStatus status = viFindRsrc(Rm(), expression.c_str(), &list, &count, name);
        if (status < 0)
            return {"status " + std::to_string(status)};
        Log names{name};
        for (ViUInt32 i = 1; i < count; ++i) {
            EXPECT_EQ(viFindNext(list, name), VI_SUCCESS);
            names.push_back(name);
        }
        viClose(list);
        return names;
    }

    static std::string NotFound() { return "status " + std::to_string(VI_ERROR_RSRC_NFOUND); }
};

TEST_F(FindLmx, ListsTheDevicesThatAnswerOnBoardsAnInterfaceNames) {
    // Board 2 is named by no interface; the counter answers only at its secondary address.
    EXPECT_EQ(Find("?*INSTR"), (Log{"GPIB0::5::INSTR", "GPIB1::7::INSTR"}));
    const Log calls = Calls(true);
    // Board 0 is selected before it is initialised, and each board is initialised once.
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 5),
              (Log{"ieee488_boardselect(0)", "ieee488_initialize(0, 0)", "ieee488_enable_488ex(0)",
                   "ieee488_boardselect(0)", "ieee488_feature(204)"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ieee488_initialize(0, 0)"), 4);
    // Probing sets one second and line feeds, no DMA.
    EXPECT_EQ(Log(calls.begin() + 6, calls.begin() + 12),
              (Log{"ieee488_boardselect(0)", "ieee488_dmachannel(255)", "ieee488_settimeout(1000)",
                   "ieee488_setoutputEOS(10, 0)", "ieee488_setinputEOS(10)",
                   "ieee488_send(0, \"*idn?\", 65535)"}));
    // Every address of the two named boards is probed, none of board 2.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with("ieee488_send("); }),
              62);

    EXPECT_EQ(Find("GPIB1?*INSTR"), Log{"GPIB1::7::INSTR"});
    const Log again = Calls(true);
    EXPECT_EQ(std::count(again.begin(), again.end(), "ieee488_initialize(0, 0)"), 0);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(FindLmx, AnInterfaceListsTheDevicesOfTheBoardItNames) {
    struct Case {
        const char* ini;
        Log found;
    };
    for (const Case& c : {
             // One interface, on the second board.
             Case{"[GPIB0]\nMyAddress=0\nLmxBrdIndex=1\n", Log{"GPIB0::7::INSTR"}},
             // Numbers need not follow the boards.
             Case{"[GPIB4]\nMyAddress=0\nLmxBrdIndex=0\n[GPIB6]\nMyAddress=0\nLmxBrdIndex=2\n",
                  Log{"GPIB4::5::INSTR", "GPIB6::3::INSTR"}},
             // An interface without MyAddress is not configured and lists nothing.
             Case{"[GPIB0]\nMyAddress=0\nLmxBrdIndex=0\n[GPIB1]\nLmxBrdIndex=1\n",
                  Log{"GPIB0::5::INSTR"}},
             Case{"[GPIB0]\nLmxBrdIndex=0\n", Log{NotFound()}},
             // A board no interface names.
             Case{"[GPIB0]\nMyAddress=0\nLmxBrdIndex=3\n", Log{NotFound()}},
         }) {
        machine.WriteFile("drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini", c.ini);
        EXPECT_EQ(Find("?*INSTR"), c.found) << c.ini;
    }
    // No instrument answers.
    machine.WriteFile("drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini", kIni);
    gpibsim::Configure("[Board LMX0]\n[Instrument Mute]\nBoard=LMX0\nAddress=4\n");
    EXPECT_EQ(Find("?*INSTR"), Log{NotFound()});
}

}  // namespace
}  // namespace lmx::testing
