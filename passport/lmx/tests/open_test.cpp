/*
 * Checks what opening a session does: which driver calls are made and in what order, which INI
 * section supplies the settings, and which status comes back when a board, device or driver
 * library is absent. Select() and Join() build the expected logs, and Calls(true) supplies the
 * real ones with the settings calls kept in. The tests cut fixed ranges out of those logs, so a
 * call added to or removed from the open sequence shifts the offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LmxFixture.h"

namespace lmx::testing {
namespace {

using Log = std::vector<std::string>;

// The calls that apply a session's settings before it talks to the board.
Log Select(int board, int dma, int timeout, int eos) {
    // Five entries in a fixed order, which the five-entry slices below depend on. The output EOS
    // is 10 whatever the session's own character; eos sets just the input side.
    return {"ieee488_boardselect(" + std::to_string(board) + ")",
            "ieee488_dmachannel(" + std::to_string(dma) + ")",
            "ieee488_settimeout(" + std::to_string(timeout) + ")", "ieee488_setoutputEOS(10, 0)",
            "ieee488_setinputEOS(" + std::to_string(eos) + ")"};
}

Log Join(std::initializer_list<Log> parts) {
    Log all;
    // Flattens the parts in the order given, so literal calls and Select() blocks can be mixed in
    // one expected log.
    for (const Log& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class OpenLmx : public LmxFixture {
  protected:
    // For attributes that are 32 bits wide. The 8-bit and 16-bit ones are read into variables of
    // their own width in the test. A failed read is recorded and gives 0.
    ViUInt32 Get32(ViSession vi, ViAttr id) {
        ViUInt32 value = 0;
        EXPECT_EQ(viGetAttribute(vi, id, &value), VI_SUCCESS);
        return value;
    }
};

TEST_F(OpenLmx, DeviceOpenPreparesTheBoardOnceAndProbesTheDevice) {
    ASSERT_TRUE(Attach());
    ViStatus status = VI_SUCCESS;
    const ViSession vi = Open("GPIB0::5::INSTR", &status);
    ASSERT_EQ(status, VI_SUCCESS);
    // The order is: select and check the board, apply the settings, initialise the board, then
    // probe the device with an identification query and read its answer.
    EXPECT_EQ(Calls(true),
              Join({{"ieee488_boardselect(0)", "ieee488_feature(204)", "ieee488_board_present()"},
                    Select(0, 255, 2000, 10),
                    {"ieee488_initialize(0, 0)", "ieee488_enable_488ex(0)",
                     "ieee488_send(5, \"*idn?\", 65535)", "ieee488_enter(255, 5)"}}));
    EXPECT_EQ(delays, std::vector<ViUInt32>{100});

    // The board is initialised once per process; an absent device still opens, with a warning.
    const ViSession absent = Open("GPIB0::12::INSTR", &status);
    // The warning is a positive status, so Open() still hands back the session.
    EXPECT_EQ(status, VI_SUCCESS_DEV_NPRESENT);
    EXPECT_NE(absent, VI_NULL);
    EXPECT_EQ(Calls(true),
              Join({{"ieee488_boardselect(0)", "ieee488_feature(204)", "ieee488_board_present()"},
                    Select(0, 255, 2000, 10),
                    {"ieee488_send(12, \"*idn?\", 65535)", "ieee488_enter(255, 12)"}}));
    // Probes of a secondary address go to its driver address.
    ASSERT_NE(Open("GPIB0::9::2::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_SUCCESS);
    // The counter answers only at secondary address 2, so its primary address alone counts as
    // absent.
    ASSERT_NE(Open("GPIB0::9::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_SUCCESS_DEV_NPRESENT);
    // The meter has no secondary address and answers whatever secondary follows.
    Calls(true);
    ASSERT_NE(Open("GPIB0::5::0::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_SUCCESS);
    // Secondary 0 is not the same as no secondary: 5 * 100 + 0 gives 500, while GPIB0::5 is probed
    // as 5.
    EXPECT_EQ(Calls(true).back(), "ieee488_enter(255, 500)");
    EXPECT_EQ(viClose(vi), VI_SUCCESS);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(OpenLmx, SettingsComeFromTheInterfaceOrTheAliasedResourceSection) {
    // GPIB1 has a DMA channel but UseDma=no, so 255 is expected for it. Scope resolves to GPIB0::5
    // and takes that resource's section, while opening GPIB0::5::INSTR by its own name takes the
    // values of [GPIB0].
    machine.WriteFile("drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini",
                      "[GPIB0]\nMyAddress=0\nLmxBrdIndex=0\nUseDma=yes\nDmaChan=3\ntmo=3000\n"
                      "[GPIB1]\nMyAddress=0\nLmxBrdIndex=1\nUseDma=no\nDmaChan=3\n"
                      "[Scope]\nGpibBrdIndex=0\npad=5\n"
                      "[GPIB0::5::INSTR]\ntmo=5000\neos=269\nreos=yes\neot=no\n"
                      "UseGpibUnaddress=no\n");
    ASSERT_TRUE(Attach());
    struct Case {
        const char* name;
        Log select;
        ViUInt32 timeout, termChar, termCharEn, sendEnd, unaddress;
    };
    // Only the low eight bits of eos count.
    for (const Case& c : {Case{"Scope", Select(0, 3, 5000, 13), 5000, 13, 1, 0, 0},
                          Case{"GPIB0::5::INSTR", Select(0, 3, 3000, 10), 3000, 10, 0, 1, 1},
                          Case{"GPIB1::7::INSTR", Select(1, 255, 2000, 10), 2000, 10, 0, 1, 1}}) {
        ViStatus status = VI_SUCCESS;
        const ViSession vi = Open(c.name, &status);
        ASSERT_EQ(status, VI_SUCCESS) << c.name;
        const Log calls = Calls(true);
        // Skips the three board checks (boardselect, feature, board_present) and compares the five
        // settings calls.
        EXPECT_EQ(Log(calls.begin() + 3, calls.begin() + 8), c.select) << c.name;
        EXPECT_EQ(Get32(vi, VI_ATTR_TMO_VALUE), c.timeout) << c.name;
        ViUInt8 termChar = 0;
        ASSERT_EQ(viGetAttribute(vi, VI_ATTR_TERMCHAR, &termChar), VI_SUCCESS);
        // For Scope, 269 is 256 + 13, so the character is 13.
        EXPECT_EQ(termChar, c.termChar) << c.name;
        // Starts as neither 0 nor 1, so the first flag read must really store a value.
        ViUInt16 flag = 9;
        ASSERT_EQ(viGetAttribute(vi, VI_ATTR_TERMCHAR_EN, &flag), VI_SUCCESS);
        EXPECT_EQ(flag, c.termCharEn) << c.name;
        ASSERT_EQ(viGetAttribute(vi, VI_ATTR_SEND_END_EN, &flag), VI_SUCCESS);
        EXPECT_EQ(flag, c.sendEnd) << c.name;
        ASSERT_EQ(viGetAttribute(vi, VI_ATTR_GPIB_UNADDR_EN, &flag), VI_SUCCESS);
        EXPECT_EQ(flag, c.unaddress) << c.name;
        viClose(vi);
    }
    ViStatus status = VI_SUCCESS;
    ASSERT_NE(Open("GPIB0::INTFC", &status), VI_NULL);
    const Log calls = Calls(true);
    // The slice starts at 2 here because opening an interface does not make the feature call.
    EXPECT_EQ(Log(calls.begin() + 2, calls.begin() + 7), Select(0, 3, 3000, 10));
}

TEST_F(OpenLmx, BoardsThatAreNotThereAreNotFound) {
    ASSERT_TRUE(Attach());
    ViStatus status = VI_SUCCESS;
    // GPIB2 is served by board 3, which is not there.
    EXPECT_EQ(Open("GPIB2::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(Open("GPIB2::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    // A driver that does not report the board selected: devices are refused, boards are not
    // asked.
    gpibsim::InjectNext("ieee488_feature", 1);
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    // Empties the log so that entry 1 below belongs to the interface open.
    gpibsim::ClearCallLog();
    gpibsim::InjectNext("ieee488_feature", 1);
    EXPECT_NE(Open("GPIB0::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_EQ(Calls(true)[1], "ieee488_board_present()");
    // A board taken away.
    gpibsim::SetBoardPresent(gpibsim::LmxBoard(0), false);
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(OpenLmx, AMissingDriverLibraryIsReported) {
    ASSERT_TRUE(Attach("LmxDrvNowhere"));
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    // Attaching succeeds without the library; its absence shows first when a session is opened.
    EXPECT_EQ(status, VI_ERROR_LIBRARY_NFOUND);
    EXPECT_EQ(Open("GPIB0::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_LIBRARY_NFOUND);
    ViFindList list = VI_NULL;
    ViUInt32 count = 7;
    ViChar name[256] = {};
    // A find does not pass on the library error; it answers that no resource was found.
    EXPECT_EQ(viFindRsrc(Rm(), "?*INSTR", &list, &count, name), VI_ERROR_RSRC_NFOUND);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(OpenLmx, ADriverLibraryWithoutAFunctionIsRefused) {
    ASSERT_TRUE(Attach("LmxDrvPartial"));
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_SYSTEM_ERROR);
    // The partial library replaces the simulated driver, whose log must therefore stay empty.
    EXPECT_TRUE(gpibsim::CallLog().empty());
    EXPECT_TRUE(LockIsFree());
}

}  // namespace
}  // namespace lmx::testing
