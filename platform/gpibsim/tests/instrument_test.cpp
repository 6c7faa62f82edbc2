#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Instrument.h"

using gpibsim::Instrument;
using gpibsim::InstrumentSetup;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

InstrumentSetup Meter() {
    InstrumentSetup setup;
    setup.name = "Meter";
    setup.address = {5};
    setup.answers = {{"*IDN?", "TV,Meter,1,1.0"}, {"MEAS:VOLT? 10", "1.5"}};
    return setup;
}

}  // namespace

TEST(Instrument, MessagesEndAtEosOrEndAndQueriesAnswer) {
    Instrument meter(Meter());
    meter.Receive("*id", false);
    EXPECT_EQ(meter.State().pendingInput, "*id");
    EXPECT_FALSE(meter.HasOutput());
    meter.Receive("n?\n*RST", false);  // EOS ends the query; *RST waits for its end
    meter.Receive("", true);           // END alone ends it
    meter.Receive("  meas:volt? 10 ", true);
    meter.Receive("SYST:ERR?\n", false);  // not a query it knows: no answer
    const auto state = meter.State();
    EXPECT_THAT(state.received, ElementsAre("*idn?\n", "*RST", "  meas:volt? 10 ", "SYST:ERR?\n"));
    EXPECT_EQ(state.pendingInput, "");
    EXPECT_EQ(state.pendingOutput, "TV,Meter,1,1.0\n1.5\n");

    // Each answer is one message: END comes with its last byte.
    std::string sent;
    bool end = false;
    while (!end) {
        sent += meter.NextByte(end);
    }
    EXPECT_EQ(sent, "TV,Meter,1,1.0\n");
    EXPECT_TRUE(meter.HasOutput());
}

TEST(Instrument, OwnEosAndTerminator) {
    InstrumentSetup setup = Meter();
    setup.eos = '\r';
    setup.terminator = "\r\n";
    Instrument meter(setup);
    meter.Receive("*IDN?\n\r", false);  // "\n" is data here; the query is "*IDN?\n" trimmed
    EXPECT_EQ(meter.State().pendingOutput, "TV,Meter,1,1.0\r\n");
}

TEST(Instrument, SerialPollClearsRqsAndClearEmptiesBuffers) {
    InstrumentSetup setup = Meter();
    setup.statusByte = 0xC1;
    Instrument meter(setup);
    EXPECT_TRUE(meter.RequestsService());
    EXPECT_EQ(meter.SerialPoll(), 0xC1);
    EXPECT_EQ(meter.SerialPoll(), 0x81);
    EXPECT_FALSE(meter.RequestsService());

    meter.Receive("*IDN?\n*I", false);
    meter.Clear();
    const auto state = meter.State();
    EXPECT_EQ(state.clears, 1);
    EXPECT_EQ(state.pendingInput, "");
    EXPECT_EQ(state.pendingOutput, "");
    EXPECT_THAT(state.received, ElementsAre("*IDN?\n"));
}
