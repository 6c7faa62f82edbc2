/*
 * Calls the simulated LMX driver through its exported names and checks the statuses, the data and
 * the simulator's own record of boards, instruments and calls. A test first selects a board,
 * because the other functions act on the selected one. Data then moves either with send and enter,
 * which take a device address, or with transmit, tarray, receive and rarray, which depend on the
 * addressing set up by earlier commands. That addressing, the end-of-string settings and control
 * of the bus persist between calls, so the steps of a test build on each other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DriverLibrary.h"
#include "gpibsim/Testing.h"
#include "testing/TestMachine.h"

using ::testing::ElementsAre;

namespace {

// The LMX driver functions, found as the passport finds them.
struct Lmx {
    // Has to stay the first member: the initialisers below look their functions up in it, and
    // members are initialised in declaration order.
    DriverLibrary library{"LmxDrv.so"};
    void (*boardselect)(std::int32_t) = library.Get<void(std::int32_t)>("ieee488_boardselect");
    std::int32_t (*feature)(std::int32_t) =
        library.Get<std::int32_t(std::int32_t)>("ieee488_feature");
    std::uint8_t (*present)() = library.Get<std::uint8_t()>("ieee488_board_present");
    std::int32_t (*initialize)(std::int32_t, std::int32_t) =
        library.Get<std::int32_t(std::int32_t, std::int32_t)>("ieee488_initialize");
    std::int32_t (*enable488ex)(std::int32_t) =
        library.Get<std::int32_t(std::int32_t)>("ieee488_enable_488ex");
    std::int32_t (*dmachannel)(std::uint8_t) =
        library.Get<std::int32_t(std::uint8_t)>("ieee488_dmachannel");
    std::int32_t (*settimeout)(std::uint32_t) =
        library.Get<std::int32_t(std::uint32_t)>("ieee488_settimeout");
    std::int32_t (*setoutputEOS)(std::uint8_t, std::uint8_t) =
        library.Get<std::int32_t(std::uint8_t, std::uint8_t)>("ieee488_setoutputEOS");
    std::int32_t (*setinputEOS)(std::uint8_t) =
        library.Get<std::int32_t(std::uint8_t)>("ieee488_setinputEOS");
    // Many of these functions return nothing and write their status through the last pointer
    // instead.
    void (*send)(std::int32_t, const char*, std::uint32_t, std::int32_t*) =
        library.Get<void(std::int32_t, const char*, std::uint32_t, std::int32_t*)>("ieee488_send");
    void (*enter)(char*, std::uint32_t, std::uint32_t*, std::int32_t, std::int32_t*) =
        library.Get<void(char*, std::uint32_t, std::uint32_t*, std::int32_t, std::int32_t*)>(
            "ieee488_enter");
    void (*transmit)(const char*, std::uint32_t, std::int32_t*) =
        library.Get<void(const char*, std::uint32_t, std::int32_t*)>("ieee488_transmit");
    void (*tarray)(const void*, std::uint32_t, std::int32_t, std::int32_t*) =
        library.Get<void(const void*, std::uint32_t, std::int32_t, std::int32_t*)>(
            "ieee488_tarray");
    void (*rarray)(void*, std::uint32_t, std::uint32_t*, std::int32_t*) =
        library.Get<void(void*, std::uint32_t, std::uint32_t*, std::int32_t*)>("ieee488_rarray");
    void (*receive)(char*, std::uint32_t, std::uint32_t*, std::int32_t*) =
        library.Get<void(char*, std::uint32_t, std::uint32_t*, std::int32_t*)>("ieee488_receive");
    void (*spoll)(std::int32_t, std::uint8_t*, std::int32_t*) =
        library.Get<void(std::int32_t, std::uint8_t*, std::int32_t*)>("ieee488_spoll");
    std::uint8_t (*srq)() = library.Get<std::uint8_t()>("ieee488_srq");
};

// Selects no board, so that a test can also look at the state before boardselect. The meter and
// the scope share primary address 5 and differ only in the secondary, which shows whether the
// driver keeps them apart.
class LmxDrvTest : public ::testing::Test {
  protected:
    LmxDrvTest() {
        gpibsim::Configure(
            "[Board LMX0]\n"
            "[Board LMX1]\nPresent = no\n"
            "[Instrument Meter]\nBoard=LMX0\nAddress=5\n*IDN?=TV,Meter,1,1.0\nREAD?=1.0\n"
            "[Instrument Scope]\nBoard=LMX0\nAddress=5\nSecondary=2\nStatusByte=0xC1\n");
    }

    std::int32_t Transmit(const std::string& text) {
        // Starts at -1, a value no test expects from transmit, so a call that leaves the status
        // unwritten is noticed.
        std::int32_t status = -1;
        lmx_.transmit(text.c_str(), static_cast<std::uint32_t>(text.size()), &status);
        return status;
    }
    // Reads with the function and answers the status, filling data.
    template <typename F>
    std::int32_t Read(F read, std::uint32_t count, std::string& data) {
        std::string buffer(count, '\0');
        // A deliberately wrong start value: if the function wrote no length, data would come back
        // as the whole buffer, since substr stops at its end, and the comparison would fail.
        std::uint32_t length = 99;
        std::int32_t status = -1;
        read(buffer.data(), count, &length, &status);
        data = buffer.substr(0, length);
        return status;
    }
    std::vector<std::string> Log() {
        std::vector<std::string> texts;
        for (const auto& call : gpibsim::CallLog()) {
            texts.push_back(call.Text());
        }
        return texts;
    }
    // Returns a copy of the state at this moment; the meter must exist, as the result is
    // dereferenced unchecked.
    gpibsim::InstrumentState Meter() { return *gpibsim::GetInstrument(gpibsim::LmxBoard(0), {5}); }

    testing_support::TestMachine machine_;
    Lmx lmx_;
};

}  // namespace

TEST_F(LmxDrvTest, CallsActOnTheSelectedBoard) {
    // Nothing is selected yet: the board number reads as -1 and calls that need a board answer 16.
    EXPECT_EQ(lmx_.feature(204), -1);
    EXPECT_EQ(lmx_.present(), 0);
    EXPECT_EQ(lmx_.initialize(0, 0), 16);
    EXPECT_EQ(Transmit("UNL"), 16);

    const struct {
        int board;
        std::uint8_t present;
        std::int32_t status;
    } cases[] = {{0, 1, 0}, {1, 0, 16}, {3, 0, 16}, {9, 0, 16}};
    // Board 1 is configured as not present, 3 is not configured and 9 is no LMX board at all. The
    // three look alike to the caller, yet feature(204) still answers the number selected.
    for (const auto& c : cases) {
        lmx_.boardselect(c.board);
        EXPECT_EQ(lmx_.feature(204), c.board);
        EXPECT_EQ(lmx_.present(), c.present) << c.board;
        EXPECT_EQ(lmx_.settimeout(1000), c.status) << c.board;
        EXPECT_EQ(Transmit("UNL"), c.status) << c.board;
    }
    // Board 9 is still selected here, but another feature number gets -1.
    EXPECT_EQ(lmx_.feature(1), -1);

    lmx_.boardselect(0);
    // 31 is above the highest bus address, so the status is 4 and not the 16 of a missing board.
    EXPECT_EQ(lmx_.initialize(31, 0), 4);
    EXPECT_EQ(lmx_.initialize(0, 0), 0);
    EXPECT_EQ(lmx_.enable488ex(0), 0);
    EXPECT_EQ(lmx_.dmachannel(0xFF), 0);
    EXPECT_EQ(lmx_.settimeout(3000), 0);
    EXPECT_EQ(lmx_.setinputEOS(';'), 0);
    const auto board = *gpibsim::GetBoard(gpibsim::LmxBoard(0));
    EXPECT_TRUE(board.initialised);
    EXPECT_EQ(board.timeout, 3000u);
    EXPECT_EQ(board.inputEos, ';');
}

TEST_F(LmxDrvTest, SendAndEnterAQueryLoggingEveryCall) {
    lmx_.boardselect(0);
    // boardselect is logged as well. Clearing here makes the send below entry 0 of the log checked
    // at the end.
    gpibsim::ClearCallLog();
    std::int32_t status = -1;
    // A count of 0xFFFF sends the text up to its terminating zero.
    lmx_.send(5, "*idn?", 0xFFFF, &status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(Meter().received, ElementsAre("*idn?\n"));  // the output end-of-string follows

    char buffer[256] = {};
    std::uint32_t length = 0;
    lmx_.enter(buffer, 255, &length, 5, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(buffer, length), "TV,Meter,1,1.0");  // the input end-of-string dropped
    lmx_.enter(buffer, 255, &length, 5, &status);
    EXPECT_EQ(status, 8);  // nothing more to say
    lmx_.send(6, "*idn?", 0xFFFF, &status);
    EXPECT_EQ(status, 1);  // nobody there
    lmx_.enter(buffer, 255, &length, 6, &status);
    // An absent device looks like a silent one when reading; only sending tells them apart, with
    // status 1.
    EXPECT_EQ(status, 8);

    lmx_.setoutputEOS('\r', '\n');
    // An address above 99 holds a secondary: 502 is 5 * 100 + 2, the scope. The count of 4 takes
    // "*RST" out of the longer text, and the two end-of-string bytes set above follow it.
    lmx_.send(502, "*RST;*idn?", 4, &status);  // count bytes of the text
    EXPECT_EQ(status, 0);
    EXPECT_THAT(gpibsim::GetInstrument(gpibsim::LmxBoard(0), {5, 2})->received,
                ElementsAre("*RST\r\n"));
    // 3100 means primary 31 with secondary 0, and 531 means primary 5 with secondary 31, so each
    // has one part above 30.
    for (const std::int32_t bad : {31, 99, 3100, 531, -1}) {
        lmx_.send(bad, "x", 0xFFFF, &status);
        EXPECT_EQ(status, 4) << bad;
    }

    const auto log = Log();
    // Looks at the first seven calls only, since the refused sends above are logged too. Output
    // pointers are left out of the text, and the sent text appears cut to its count.
    EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 7),
                ElementsAre("ieee488_send(5, \"*idn?\", 65535)", "ieee488_enter(255, 5)",
                            "ieee488_enter(255, 5)", "ieee488_send(6, \"*idn?\", 65535)",
                            "ieee488_enter(255, 6)", "ieee488_setoutputEOS(13, 10)",
                            "ieee488_send(502, \"*RST\", 4)"));
    // Entry 2 is the second enter, the one that found nothing to read.
    EXPECT_EQ(gpibsim::CallLog()[2].result, 8);
}

TEST_F(LmxDrvTest, TransmitTarrayAndEoiWriteAMessage) {
    lmx_.boardselect(0);
    EXPECT_EQ(Transmit("UNT UNL REN MTA LISTEN 5"), 0);
    std::int32_t status = -1;
    const char data[] = "*RST\n";
    // Sends four of the five bytes, without the line feed, and the 0 asks for no END. The meter
    // therefore keeps the text as an unfinished message.
    lmx_.tarray(data, 4, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Meter().pendingInput, "*RST");
    // Sends byte 10, the line feed, together with END and so completes "*RST\n".
    EXPECT_EQ(Transmit("EOI 10"), 0);
    EXPECT_THAT(Meter().received, ElementsAre("*RST\n"));
    EXPECT_TRUE(Meter().remote);

    // Binary data, END with the last byte from tarray itself.
    const std::string binary("#\x00\xFF\x8A", 4);
    // The second byte is zero, so the length has to be given both when the string is built and
    // here. No end-of-string is added to the data.
    lmx_.tarray(binary.data(), 4, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Meter().received.back(), binary);
    EXPECT_EQ(gpibsim::CallLog().back().Text(), "ieee488_tarray(\"#\\x00\\xFF\\x8A\", 4, 1)");

    EXPECT_EQ(Transmit("UNT UNL MTA LISTEN 9"), 0);  // addressing an absent device works
    lmx_.tarray("x", 1, 0, &status);
    EXPECT_EQ(status, 1);  // the data finds no listener
    // UNT took the talk address from the board and this text has no MTA, so the transfer fails
    // although the meter listens.
    EXPECT_EQ(Transmit("UNT UNL LISTEN 5"), 0);
    lmx_.tarray("x", 1, 0, &status);
    EXPECT_EQ(status, 2);  // the board is not talker
    // The whole text is parsed before anything is done: the bad last word also keeps the MTA
    // before it from taking effect.
    EXPECT_EQ(Transmit("UNL UNT MTA LISTEN 5 FOO"), 4);
    EXPECT_FALSE(gpibsim::GetBoard(gpibsim::LmxBoard(0))->boardTalks);  // nothing done

    // The length counts; a zero byte ends the text early.
    lmx_.transmit("UNL UNT", 3, &status);
    EXPECT_EQ(gpibsim::CallLog().back().Text(), "ieee488_transmit(\"UNL\", 3)");
    // The count of 7 covers XYZ, which would be refused with 4. Status 0 shows that reading
    // stopped at the zero byte.
    lmx_.transmit("UNL\0XYZ", 7, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(LmxDrvTest, ReceiveDropsTheEndOfStringRarrayReportsAnEarlyEnd) {
    lmx_.boardselect(0);
    // Two separate messages. The second has no line feed, so END with its last byte is all that
    // marks its end.
    gpibsim::QueueOutput(gpibsim::LmxBoard(0), {5}, "1.0\n");
    gpibsim::QueueOutput(gpibsim::LmxBoard(0), {5}, "abc");
    std::string data;
    EXPECT_EQ(Read(lmx_.receive, 10, data), 2);  // the board is not listener
    // One addressing serves all the reads below, as neither receive nor rarray changes it.
    EXPECT_EQ(Transmit("UNT UNL MLA TALK 5"), 0);
    EXPECT_EQ(Read(lmx_.receive, 10, data), 0);
    EXPECT_EQ(data, "1.0");
    // Two bytes were asked for and two came, so this is a full read although "c" is still waiting.
    EXPECT_EQ(Read(lmx_.rarray, 2, data), 0);
    EXPECT_EQ(data, "ab");
    // END arrives after one byte of the ten asked for, which rarray reports as 32. With nothing
    // left, the next read gives 8.
    EXPECT_EQ(Read(lmx_.rarray, 10, data), 32);
    EXPECT_EQ(data, "c");
    EXPECT_EQ(Read(lmx_.rarray, 10, data), 8);
    EXPECT_EQ(data, "");
}

TEST_F(LmxDrvTest, SerialPollSrqAndControl) {
    lmx_.boardselect(0);
    // The scope's status byte 0xC1 contains the request bit 0x40. The first poll returns it and
    // clears that bit, leaving 0xC1 - 0x40 = 0x81, and the line drops.
    EXPECT_EQ(lmx_.srq(), 1);
    std::uint8_t byte = 0;
    std::int32_t status = -1;
    lmx_.spoll(502, &byte, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(byte, 0xC1);
    EXPECT_EQ(lmx_.srq(), 0);
    lmx_.spoll(502, &byte, &status);
    EXPECT_EQ(byte, 0x81);
    lmx_.spoll(7, &byte, &status);
    // A valid address with nobody there gives 8, an impossible address gives 4.
    EXPECT_EQ(status, 8);
    lmx_.spoll(40, &byte, &status);
    EXPECT_EQ(status, 4);

    // GET and SDC act on the current listeners, so each text addresses the meter first.
    EXPECT_EQ(Transmit("UNL UNT MTA LISTEN 5 GET EOI"), 0);
    EXPECT_EQ(Transmit("UNL UNT MTA LISTEN 5 SDC"), 0);
    EXPECT_EQ(Meter().triggers, 1);
    EXPECT_EQ(Meter().clears, 1);

    EXPECT_EQ(Transmit("UNL UNT TALK 9 TCT"), 1);  // nobody to take control
    // TCT hands control to the device addressed to talk. The failed attempt before left control
    // with the board, or this text would be refused.
    EXPECT_EQ(Transmit("UNL UNT TALK 5 TCT"), 0);
    EXPECT_EQ(Transmit("UNL"), 16);
    lmx_.spoll(5, &byte, &status);
    EXPECT_EQ(status, 16);
    // REN belongs to the system controller, which the board still is, so it works without control
    // of the bus.
    EXPECT_EQ(Transmit("REN"), 0);
    EXPECT_EQ(Transmit("UNL UNT IFC"), 16);  // UNL comes before the IFC
    // IFC takes control back, and only then can UNL and UNT be carried out.
    EXPECT_EQ(Transmit("IFC UNL UNT"), 0);
    EXPECT_TRUE(gpibsim::GetBoard(gpibsim::LmxBoard(0))->controllerInCharge);
}

TEST_F(LmxDrvTest, InjectedAnswers) {
    lmx_.boardselect(0);
    // An injection serves one call; the next one answers the selected board again.
    gpibsim::InjectNext("ieee488_feature", 3);
    EXPECT_EQ(lmx_.feature(204), 3);
    EXPECT_EQ(lmx_.feature(204), 0);

    std::int32_t status = -1;
    // Without Inject::After the answer replaces the call, so the meter receives nothing.
    gpibsim::InjectNext("ieee488_send", 8);
    lmx_.send(5, "*IDN?", 0xFFFF, &status);
    EXPECT_EQ(status, 8);
    EXPECT_TRUE(Meter().received.empty());  // not sent

    gpibsim::InjectNext("ieee488_send", 16, gpibsim::Inject::After);
    lmx_.send(5, "*IDN?", 0xFFFF, &status);
    EXPECT_EQ(status, 16);
    EXPECT_EQ(Meter().received.size(), 1u);  // sent all the same
    EXPECT_EQ(gpibsim::CallLog().back().result, 16);

    // boardselect has no result to replace, but the injection still keeps it from acting, so board
    // 0 stays selected.
    gpibsim::InjectNext("ieee488_boardselect", 0);
    lmx_.boardselect(1);
    EXPECT_EQ(lmx_.feature(204), 0);
}
