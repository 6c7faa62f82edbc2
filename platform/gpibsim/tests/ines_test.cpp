/*
 * Drives the simulated INES driver through its exported ordinals and checks both the returned
 * status and the state the simulator keeps. The fixture configures one board with a meter at
 * address 5 and a scope at 9 with secondary 3, then initialises the board at address 21. The tests
 * call the driver through Ines and look at the effect with GetBoard, GetInstrument and CallLog.
 * Addressing, read settings and status bytes carry over from call to call, so the order inside a
 * test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "DriverLibrary.h"
#include "gpibsim/Testing.h"
#include "testing/TestMachine.h"

using ::testing::ElementsAre;

namespace {

using Status = std::int16_t;
using Word = std::uint16_t;

// The INES driver ordinals, found as the passport finds them.
struct Ines {
    // The libraries stand before the function pointers because members are initialised in
    // declaration order and the pointers are looked up in them.
    DriverLibrary f3w{"IE488F3W.so"};
    DriverLibrary h3w{"IE488H3W.so"};
    Status (*prepare)(Word) = h3w.Get<Status(Word)>("ordinal_4");
    Status (*initialise)(Word, Word, Word,
                         Word) = f3w.Get<Status(Word, Word, Word, Word)>("ordinal_9");
    Status (*settings)(Word, Word, Word,
                       Word) = f3w.Get<Status(Word, Word, Word, Word)>("ordinal_26");
    // The last argument works both ways: the byte count goes in and the number of bytes sent comes
    // back. The enter call uses it likewise, with the buffer size going in.
    Status (*output)(Word, Word, const char*,
                     Word*) = f3w.Get<Status(Word, Word, const char*, Word*)>("ordinal_17");
    Status (*enter)(Word, Word, char*,
                    Word*) = f3w.Get<Status(Word, Word, char*, Word*)>("ordinal_7");
    Status (*trigger)(Word) = f3w.Get<Status(Word)>("ordinal_31");
    Status (*poll)(Word, Word*) = f3w.Get<Status(Word, Word*)>("ordinal_28");
    Status (*clear)(Word) = f3w.Get<Status(Word)>("ordinal_3");
    Status (*remote)(Word) = f3w.Get<Status(Word)>("ordinal_24");
    Status (*lockout)() = f3w.Get<Status()>("ordinal_11");
    Status (*local)(Word) = f3w.Get<Status(Word)>("ordinal_12");
    Status (*talker)(Word, Word) = f3w.Get<Status(Word, Word)>("ordinal_30");
    Status (*listener)(Word, Word) = f3w.Get<Status(Word, Word)>("ordinal_10");
    Status (*unlisten)() = f3w.Get<Status()>("ordinal_34");
    Status (*untalk)() = f3w.Get<Status()>("ordinal_32");
    Status (*command)(const char*) = f3w.Get<Status(const char*)>("ordinal_15");
    Status (*pass)(Word) = f3w.Get<Status(Word)>("ordinal_18");
};

// Stands for "no secondary address". Zero cannot do that, as it is a valid secondary address on
// the bus.
constexpr Word kNone = 0xFFFF;

class InesTest : public ::testing::Test {
  protected:
    // The log is cleared last, so that CallLog()[0] in a test is that test's own first call and
    // not this initialisation.
    InesTest() {
        gpibsim::Configure(
            "[Board INES]\nIo = 0x300\n"
            "[Instrument Meter]\nBoard=INES\nAddress=5\n*IDN?=TV,Meter,1,1.0\n"
            "[Instrument Scope]\nBoard=INES\nAddress=9\nSecondary=3\nStatusByte=0x50\n");
        ines_.initialise(0, 21, 0, 0);
        gpibsim::ClearCallLog();
    }

    // Passes the size explicitly, so data may hold zero bytes, but it must fit in 16 bits. The
    // count the driver writes back goes to sent when the caller wants it.
    Status Output(Word address, Word secondary, const std::string& data, Word* sent = nullptr) {
        Word count = static_cast<Word>(data.size());
        const Status status = ines_.output(address, secondary, data.data(), &count);
        if (sent) {
            *sent = count;
        }
        return status;
    }
    // The buffer has exactly maximum bytes and the driver is told so. Data is replaced whatever
    // the status, which lets a test look at what a failed or cut read delivered.
    Status Enter(Word address, Word secondary, Word maximum, std::string& data) {
        std::string buffer(maximum, '\0');
        Word count = maximum;
        const Status status = ines_.enter(address, secondary, buffer.data(), &count);
        data = buffer.substr(0, count);
        return status;
    }
    // Returns a copy of the state at this moment, so call it again after each driver call. The
    // instrument must exist, since the result is dereferenced unchecked.
    gpibsim::InstrumentState Meter() { return *gpibsim::GetInstrument(gpibsim::InesBoard(), {5}); }
    gpibsim::BoardState Board() { return *gpibsim::GetBoard(gpibsim::InesBoard()); }

    // Declared first, so the test machine exists before the driver libraries are loaded and
    // outlives them.
    testing_support::TestMachine machine_;
    Ines ines_;
};

}  // namespace

TEST_F(InesTest, InitialisationChecksTheBoard) {
    EXPECT_EQ(ines_.prepare(99), 0);
    EXPECT_EQ(ines_.initialise(0x2E0, 21, 0, 0), 4);  // another I/O base
    // Bus addresses end at 30, so 31 is a bad parameter (3), unlike a board that is not found (4).
    EXPECT_EQ(ines_.initialise(0x300, 31, 0, 0), 3);
    EXPECT_EQ(ines_.initialise(0x300, 12, 0, 0), 0);
    EXPECT_EQ(Board().address, 12);
    EXPECT_THAT(gpibsim::CallLog()[0].Text(), "IE488H3W#4(99)");
    // The log writes numbers in decimal: 0x2E0 is 2 * 256 + 14 * 16 = 736. Refused calls are
    // logged too.
    EXPECT_THAT(gpibsim::CallLog()[1].Text(), "IE488F3W#9(736, 21, 0, 0)");

    gpibsim::SetBoardPresent(gpibsim::InesBoard(), false);
    EXPECT_EQ(ines_.initialise(0, 0, 0, 0), 4);
    // With the board gone, commands and settings answer 4 as well, though their arguments are
    // valid.
    EXPECT_EQ(ines_.command("?_"), 4);
    EXPECT_EQ(ines_.settings(705, 500, 9010, 900), 4);
}

TEST_F(InesTest, OutputAndEnterOfAQuery) {
    Word sent = 0;
    // 705 is 7 for the board followed by the two-digit device address 05; a plain 7 means the
    // board itself.
    EXPECT_EQ(Output(705, kNone, "*IDN?", &sent), 0);
    EXPECT_EQ(sent, 5);
    EXPECT_THAT(Meter().received, ElementsAre("*IDN?"));  // ended by END (code 900)
    std::string data;
    EXPECT_EQ(Enter(705, kNone, 255, data), 0);
    // The line feed that ends the answer is handed over with the data.
    EXPECT_EQ(data, "TV,Meter,1,1.0\n");
    EXPECT_EQ(Enter(705, kNone, 255, data), 6);  // nothing more: time-out at once
    EXPECT_EQ(Output(706, kNone, "*IDN?", &sent), 1);
    EXPECT_EQ(sent, 0);
    // Three ways to a bad address: a prefix other than 7, a secondary for the board itself, and a
    // secondary above 30.
    EXPECT_EQ(Output(909, 3, "x"), 3);
    EXPECT_EQ(Output(7, 3, "x"), 3);
    EXPECT_EQ(Output(709, 31, "x"), 3);
    EXPECT_EQ(gpibsim::CallLog()[0].Text(), "IE488F3W#17(705, 65535, \"*IDN?\", 5)");
    EXPECT_EQ(gpibsim::CallLog()[1].Text(), "IE488F3W#7(705, 65535, 255)");

    // Without END the message waits for the instrument's end-of-string.
    EXPECT_EQ(ines_.settings(705, 500, 900, 0), 0);
    EXPECT_EQ(Output(705, kNone, "*IDN?"), 0);
    EXPECT_EQ(Meter().pendingInput, "*IDN?");
    // This single byte completes the query begun by the call before, so only now is there an
    // answer.
    EXPECT_EQ(Output(705, kNone, "\n"), 0);
    EXPECT_EQ(Meter().pendingOutput, "TV,Meter,1,1.0\n");

    // The termination byte ends a read and is kept; the maximum cuts it with 223.
    EXPECT_EQ(ines_.settings(705, 500, 9000 + ',', 900), 0);
    EXPECT_EQ(Enter(705, kNone, 3, data), 0);  // ended by the byte, not cut
    EXPECT_EQ(data, "TV,");
    // Unread bytes stay queued. After "TV," the answer goes on with "Meter,1,1.0\n"; four bytes
    // fill the buffer before the next comma, which gives 223 and leaves "r,1,1.0\n".
    EXPECT_EQ(Enter(705, kNone, 4, data), 223);
    EXPECT_EQ(data, "Mete");
    // The plain 900 takes the termination byte away again. With the comma still set, the next read
    // would stop after "r,".
    EXPECT_EQ(ines_.settings(705, 500, 900, 900), 0);
    EXPECT_EQ(Enter(705, kNone, 255, data), 0);
    EXPECT_EQ(data, "r,1,1.0\n");

    // One fault for each row: a termination byte above 255, a code that is neither 900 nor 9000
    // plus a byte, an END code that is neither 0 nor 900, device address 31, and a board number
    // other than 7.
    for (const auto& bad : {std::array<Word, 3>{705, 9256, 900},
                            {705, 901, 900},
                            {705, 900, 1},
                            {731, 900, 900},
                            {8, 900, 900}}) {
        EXPECT_EQ(ines_.settings(bad[0], 500, bad[1], bad[2]), 3) << bad[0] << " " << bad[1];
    }
}

TEST_F(InesTest, BoardTransfersNeedAddressing) {
    // Address 7 sends to whoever is addressed at the moment. Status 2 says the board is not the
    // talker yet.
    EXPECT_EQ(Output(7, kNone, "x"), 2);
    EXPECT_EQ(ines_.talker(7, kNone), 0);
    EXPECT_EQ(ines_.listener(709, 3), 0);
    EXPECT_EQ(Output(7, kNone, "*IDN?\n"), 0);
    EXPECT_THAT(gpibsim::GetInstrument(gpibsim::InesBoard(), {9, 3})->received,
                ElementsAre("*IDN?\n"));
    EXPECT_EQ(ines_.unlisten(), 0);
    // The board still talks but nobody listens any more, hence 1 and not 2.
    EXPECT_EQ(Output(7, kNone, "x"), 1);

    std::string data;
    EXPECT_EQ(Enter(7, kNone, 10, data), 2);
    EXPECT_EQ(ines_.listener(721, kNone), 0);  // the board's own address
    EXPECT_EQ(ines_.talker(705, kNone), 0);
    EXPECT_TRUE(Board().boardListens);
    // The addressing is right now, so the failure moves from 2 to 6: the meter has nothing to say.
    EXPECT_EQ(Enter(7, kNone, 10, data), 6);
    EXPECT_EQ(ines_.untalk(), 0);
    EXPECT_FALSE(Board().talker);
}

// The bytes follow IEEE 488: 0x20 plus the address is listen, 0x40 plus the address is talk, 0x60
// plus the address is secondary, "?" is unlisten and "_" is untalk. So "%" (0x25) makes 5 listen,
// "U" (0x55) makes 21 talk, and ")c" (0x29, 0x63) makes 9 with secondary 3 listen.
TEST_F(InesTest, CommandBytes) {
    const struct {
        const char* bytes;
        Status status;
        bool boardTalks;
        std::vector<gpibsim::Address> listeners;
    } cases[] = {
        {"?_", 0, false, {}},
        {"?_U%", 0, true, {{5}}},      // MTA (own address 21), LISTEN 5
        {"?_U)c", 0, true, {{9, 3}}},  // LISTEN 9 SEC 3
        {"?_c%U", 0, true, {{5}}},     // a secondary after no primary is ignored
        {"?_ %\x01\x04\x08\x11", 0, false, {{0}, {5}}},
        // Bytes it does not know (parallel poll configure, DEL): nothing is done.
        {"?_\x05", 14, false, {{0}, {5}}},
        {"?_\x7F", 14, false, {{0}, {5}}},
    };
    // The rows run in order on one board. The two refused rows expect the listeners of the row
    // before, because not even their leading "?_" is carried out.
    for (const auto& c : cases) {
        EXPECT_EQ(ines_.command(c.bytes), c.status) << c.bytes;
        EXPECT_EQ(Board().boardTalks, c.boardTalks) << c.bytes;
        EXPECT_EQ(Board().listeners, c.listeners) << c.bytes;
    }
    EXPECT_EQ(Meter().triggers, 1);
    EXPECT_EQ(Meter().clears, 1);
    // DCL reaches the meter although "?" has just removed all listeners; the selected clear in the
    // table needed it addressed.
    EXPECT_EQ(ines_.command("?_\x14"), 0);  // DCL
    EXPECT_EQ(Meter().clears, 2);
    EXPECT_EQ(gpibsim::CallLog().back().Text(), "IE488F3W#15(\"?_\\x14\")");
}

TEST_F(InesTest, PollTriggerClearAndTheSrqLine) {
    Word value = 0;
    EXPECT_EQ(ines_.poll(721, &value), 0);  // the board's own address reads SRQ
    // The scope starts with status byte 0x50, which contains the request bit 0x40, so the line is
    // active from the start.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ines_.poll(709, &value), 6);  // the scope answers only with its secondary
    gpibsim::SetStatusByte(gpibsim::InesBoard(), {5}, 0x41);
    EXPECT_EQ(ines_.poll(705, &value), 0);
    EXPECT_EQ(value, 0x41);
    EXPECT_EQ(ines_.poll(705, &value), 0);
    // The first poll took the request bit away: 0x41 - 0x40 = 0x01.
    EXPECT_EQ(value, 0x01);
    // The scope was never polled successfully and still asks for service, so its byte must be
    // zeroed before the line can drop.
    gpibsim::SetStatusByte(gpibsim::InesBoard(), {9, 3}, 0);
    EXPECT_EQ(ines_.poll(721, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(ines_.poll(7, &value), 3);

    EXPECT_EQ(ines_.trigger(705), 0);
    EXPECT_EQ(ines_.clear(705), 0);
    // trigger(705) and clear(705) leave the meter addressed, which is what the form with a plain 7
    // relies on.
    EXPECT_EQ(ines_.trigger(7), 0);  // the same listener again
    EXPECT_EQ(Meter().triggers, 2);
    EXPECT_EQ(Meter().clears, 1);
    EXPECT_EQ(ines_.clear(7), 0);
    EXPECT_EQ(Meter().clears, 2);
    EXPECT_EQ(ines_.trigger(699), 3);
}

TEST_F(InesTest, RemoteLocalLockoutAndPassingControl) {
    EXPECT_EQ(ines_.remote(705), 0);
    EXPECT_TRUE(Meter().remote);
    EXPECT_EQ(ines_.lockout(), 0);
    EXPECT_TRUE(Meter().lockout);
    EXPECT_EQ(ines_.local(705), 0);
    EXPECT_FALSE(Meter().remote);
    EXPECT_EQ(ines_.remote(7), 0);
    EXPECT_TRUE(Board().ren);
    // With 7 the call acts on the REN line and not on one device; dropping REN also ends the
    // lockout.
    EXPECT_EQ(ines_.local(7), 0);
    EXPECT_FALSE(Board().ren);
    EXPECT_FALSE(Meter().lockout);

    EXPECT_EQ(ines_.pass(706), 1);
    EXPECT_EQ(ines_.pass(7), 3);
    // The successful pass has to come after the two refused ones, since afterwards the board is no
    // longer in charge and commands answer 8.
    EXPECT_EQ(ines_.pass(705), 0);
    EXPECT_EQ(ines_.command("?_"), 8);
    EXPECT_EQ(ines_.lockout(), 8);
    EXPECT_EQ(ines_.remote(7), 0);  // still system controller

    // Sets the same board up again with the third value, system controller, off. REN belongs to
    // the system controller, so both calls now answer 9.
    gpibsim::AddBoard({gpibsim::InesBoard(), true, false});
    EXPECT_EQ(ines_.remote(7), 9);
    EXPECT_EQ(ines_.local(7), 9);
}

TEST_F(InesTest, InjectedStatusesByOrdinal) {
    // With Inject::After the call is carried out first and its status replaced afterwards. The
    // five bytes therefore reach the meter, and its answer is there for the read below.
    gpibsim::InjectNext("IE488F3W#17", 60, gpibsim::Inject::After);
    Word sent = 0;
    EXPECT_EQ(Output(705, kNone, "*IDN?", &sent), 60);
    EXPECT_EQ(sent, 5);
    std::string data;
    gpibsim::InjectNext("IE488F3W#7", 223, gpibsim::Inject::After);
    EXPECT_EQ(Enter(705, kNone, 255, data), 223);
    EXPECT_EQ(data, "TV,Meter,1,1.0\n");
    // The name is the library, "#" and the ordinal. Status is signed, so negative values pass
    // through.
    gpibsim::InjectNext("IE488H3W#4", -5);
    EXPECT_EQ(ines_.prepare(99), -5);
}
