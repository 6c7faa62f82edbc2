/*
 * Checks how viWrite and viRead turn into driver calls: address the device, move the data, then
 * unaddress it. The tests vary END, the termination character and unaddressing through attributes,
 * then compare the logged calls, the byte count and what the simulated instrument received or
 * answered. Calls() empties the log as it returns it, so an index such as Calls()[1] counts from
 * the latest operation, where entry 0 is the addressing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LmxFixture.h"

namespace lmx::testing {
namespace {

using Log = std::vector<std::string>;

class DeviceIo : public LmxFixture {
  protected:
    DeviceIo() { EXPECT_TRUE(Attach()); }

    // The length comes from the string's size and not from a terminator, so data holding zero
    // bytes is passed whole.
    ViStatus Write(ViSession vi, const std::string& data, ViUInt32* count) {
        return viWrite(vi, reinterpret_cast<ViConstBuf>(data.data()),
                       static_cast<ViUInt32>(data.size()), count);
    }

    // Returns a copy of the state at the time of the call, so it has to be fetched again after
    // each write. The meter must be configured, since the result is dereferenced unchecked.
    gpibsim::InstrumentState Meter() { return *gpibsim::GetInstrument(gpibsim::LmxBoard(0), {5}); }
};

TEST_F(DeviceIo, WriteSendsEveryByteAndEndsWithTheLastByte) {
    const ViSession vi = MustOpen("GPIB0::5::INSTR");
    ViUInt32 count = 0;
    ASSERT_EQ(Write(vi, "*RST\n", &count), VI_SUCCESS);
    EXPECT_EQ(count, 5u);
    // The five bytes are split: four go out through tarray without END, and the last, a line feed,
    // is sent as the decimal number 10 behind EOI so that END goes with it.
    EXPECT_EQ(Calls(), (Log{"ieee488_transmit(\"UNT UNL REN MTA LISTEN 5\", 24)",
                            "ieee488_tarray(\"*RST\", 4, 0)", "ieee488_transmit(\"EOI 10\", 6)",
                            "ieee488_transmit(\"UNT UNL\", 7)"}));
    EXPECT_EQ(Meter().received.back(), "*RST\n");

    // Binary data: a zero byte does not end it, and the last byte keeps its eighth bit.
    const std::string binary("#13A\0\xC8", 6);
    ASSERT_EQ(Write(vi, binary, &count), VI_SUCCESS);
    EXPECT_EQ(count, 6u);
    // Five of the six bytes are in this call. The sixth, 0xC8, travels with EOI, and the meter's
    // received message shows that it arrived unchanged.
    EXPECT_EQ(Calls()[1], "ieee488_tarray(\"#13A\\x00\", 5, 0)");
    EXPECT_EQ(Meter().received.back(), binary);

    // One byte goes out with END alone.
    ASSERT_EQ(Write(vi, "X", &count), VI_SUCCESS);
    // Entry 1 follows the addressing directly, so there was no tarray call for an empty front
    // part. 88 is the code of X.
    EXPECT_EQ(Calls()[1], "ieee488_transmit(\"EOI 88\", 6)");

    // With END off every byte goes out plainly; the message stays open.
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "*RST\n", &count), VI_SUCCESS);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(Calls(),
              (Log{"ieee488_transmit(\"UNT UNL REN MTA LISTEN 5\", 24)",
                   "ieee488_tarray(\"*RST\\n\", 5, 0)", "ieee488_transmit(\"UNT UNL\", 7)"}));

    // No data touches nothing.
    ASSERT_EQ(Write(vi, "", &count), VI_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(Calls(true).empty());
}

TEST_F(DeviceIo, ReadAppendsTheTerminationCharacterTheDriverKeepsBack) {
    const ViSession vi = MustOpen("GPIB0::5::INSTR");
    ASSERT_TRUE(gpibsim::QueueOutput(gpibsim::LmxBoard(0), {5}, "1.0\n"));
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    ViByte buffer[10];
    // The filler differs from anything the read should store, so a byte that was left alone can be
    // told from one that was written.
    std::fill(std::begin(buffer), std::end(buffer), ViByte{0xEE});
    ViUInt32 count = 0;
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_SUCCESS);
    EXPECT_EQ(count, 4u);
    // Five bytes are compared although the count is 4: the byte after the data must have become
    // zero in place of 0xEE.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), std::string("1.0\n\0", 5));
    EXPECT_EQ(Calls(), (Log{"ieee488_transmit(\"UNT UNL REN MLA TALK 5\", 22)",
                            "ieee488_receive(10)", "ieee488_transmit(\"UNT UNL\", 7)"}));

    // A buffer the answer fills gets no character added.
    ASSERT_TRUE(gpibsim::QueueOutput(gpibsim::LmxBoard(0), {5}, "1.0\n"));
    // The three characters "1.0" use up the whole buffer, so the count stays 3 where the larger
    // buffer gave 4.
    ASSERT_EQ(viRead(vi, buffer, 3, &count), VI_SUCCESS);
    EXPECT_EQ(count, 3u);
}

TEST_F(DeviceIo, ReadWithoutTerminationTakesEndAsTheEnd) {
    const ViSession vi = MustOpen("GPIB0::5::INSTR");
    ViUInt32 count = 0;
    // The query makes the meter queue its answer. The log is then emptied so that the comparison
    // below holds the read alone.
    ASSERT_EQ(Write(vi, "*IDN?", &count), VI_SUCCESS);
    Calls();
    ViByte buffer[256] = {};
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count),
              "Tolvaner Instruments,TV100,1,1.0\n");
    // With the termination character off the data comes through rarray, where the read with it on
    // used receive.
    EXPECT_EQ(Calls(), (Log{"ieee488_transmit(\"UNT UNL REN MLA TALK 5\", 22)",
                            "ieee488_rarray(256)", "ieee488_transmit(\"UNT UNL\", 7)"}));

    // Nothing to send: the time-out is the answer and the device stays addressed.
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_ERROR_TMO);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Calls(),
              (Log{"ieee488_transmit(\"UNT UNL REN MLA TALK 5\", 22)", "ieee488_rarray(256)"}));
    EXPECT_TRUE(LockIsFree());
}

TEST_F(DeviceIo, WithUnaddressingOffTheDeviceIsAddressedOnlyWhenItIsNotAlready) {
    const ViSession vi = MustOpen("GPIB0::9::2::INSTR");
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_GPIB_UNADDR_EN, VI_FALSE), VI_SUCCESS);
    ViUInt32 count = 0;
    ViByte buffer[64];
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    // With END off the message stays open, so the "?" sent next completes "*IDN?". The device is
    // still addressed to listen, so the second write logs no addressing.
    ASSERT_EQ(Write(vi, "*IDN", &count), VI_SUCCESS);
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "?", &count), VI_SUCCESS);
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count),
              "Tolvaner Instruments,TV200,2,1.0\n");
    // The time-out leaves the device addressed to talk, so this read logs just rarray. The write
    // after it changes direction and has to address again.
    EXPECT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_ERROR_TMO);
    ASSERT_EQ(Write(vi, "*IDN?", &count), VI_SUCCESS);
    EXPECT_EQ(Calls(),
              (Log{"ieee488_transmit(\"UNT UNL REN MTA LISTEN 9 SEC 2\", 30)",
                   "ieee488_tarray(\"*IDN\", 4, 0)", "ieee488_transmit(\"EOI 63\", 6)",
                   "ieee488_transmit(\"UNT UNL REN MLA TALK 9 SEC 2\", 28)", "ieee488_rarray(64)",
                   "ieee488_rarray(64)", "ieee488_transmit(\"UNT UNL REN MTA LISTEN 9 SEC 2\", 30)",
                   "ieee488_tarray(\"*IDN\", 4, 0)", "ieee488_transmit(\"EOI 63\", 6)"}));

    // A failed addressing is forgotten: the next read addresses again.
    gpibsim::InjectNext("ieee488_transmit", 16);
    // The failed addressing ends the read before rarray, so the answer to the last query is still
    // waiting for the next read.
    EXPECT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_ERROR_SYSTEM_ERROR);
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_SUCCESS);
    EXPECT_EQ(Calls(), (Log{"ieee488_transmit(\"UNT UNL REN MLA TALK 9 SEC 2\", 28)",
                            "ieee488_transmit(\"UNT UNL REN MLA TALK 9 SEC 2\", 28)",
                            "ieee488_rarray(64)"}));
}

TEST_F(DeviceIo, DriverStatusesBecomeVisaStatusesAndEndTheOperation) {
    const ViSession vi = MustOpen("GPIB0::5::INSTR");
    struct Case {
        long driver;
        ViStatus visa;
    };
    // Statuses 1 and 2 give the same VISA error, and 64 counts as success, so that write runs to
    // its end.
    for (const Case& c : {Case{1, VI_ERROR_NLISTENERS}, Case{2, VI_ERROR_NLISTENERS},
                          Case{4, VI_ERROR_INV_PARAMETER}, Case{8, VI_ERROR_TMO},
                          Case{16, VI_ERROR_SYSTEM_ERROR}, Case{64, VI_SUCCESS}}) {
        // The listen addressing fails: nothing is sent, nothing unaddressed.
        gpibsim::InjectNext("ieee488_transmit", c.driver, gpibsim::Inject::After);
        // The 99 shows that a failed write stores a zero count and does not leave the variable
        // alone.
        ViUInt32 count = 99;
        EXPECT_EQ(Write(vi, "*RST", &count), c.visa) << c.driver;
        // VISA errors are negative. A failure leaves the addressing as the single call; success
        // makes four: addressing, tarray, the last byte with EOI, and unaddressing.
        EXPECT_EQ(Calls().size(), c.visa < 0 ? 1u : 4u) << c.driver;
        EXPECT_EQ(count, c.visa < 0 ? 0u : 4u) << c.driver;
    }
    // The last byte fails: the bytes before it went out.
    gpibsim::InjectNext("ieee488_transmit", 0, gpibsim::Inject::After);
    // The 0 is used by the addressing and the 8 by the transmit of the final T. The tarray between
    // them is another function and uses up neither, so three bytes, "*RS", are counted.
    gpibsim::InjectNext("ieee488_transmit", 8, gpibsim::Inject::After);
    ViUInt32 count = 0;
    EXPECT_EQ(Write(vi, "*RST", &count), VI_ERROR_TMO);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(LockIsFree());
}

}  // namespace
}  // namespace lmx::testing
