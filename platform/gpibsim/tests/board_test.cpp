/*
 * Checks the simulated board directly: bus commands go in through Execute, data moves through Send
 * and Receive, and the effects are read back from the states of the board and its instruments.
 * Each test starts with a new board holding a meter at 5 and a scope at 7 secondary 2, so
 * addresses can be tried with and without a secondary. Addressing carries over from one Execute to
 * the next, so the order of calls within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Board.h"

using gpibsim::Address;
using gpibsim::Board;
using gpibsim::BusCommand;
using gpibsim::BusStatus;
using ::testing::ElementsAre;
using C = gpibsim::BusCommand;

namespace {

class BoardTest : public ::testing::Test {
  protected:
    BoardTest() : board_(gpibsim::BoardSetup{gpibsim::LmxBoard(0)}) {
        Add("Meter", {5});
        Add("Scope", {7, 2});
    }

    void Add(const std::string& name, Address at) {
        gpibsim::InstrumentSetup setup;
        setup.name = name;
        setup.address = at;
        setup.answers = {{"*IDN?", name}};
        ASSERT_TRUE(board_.Add(setup));
    }
    // An instrument must answer at the address, since the result of Find is dereferenced directly.
    // The state comes back by value, so it has to be fetched again after each command.
    gpibsim::InstrumentState State(Address at) { return board_.Find(at)->State(); }

    Board board_;
};

}  // namespace

TEST_F(BoardTest, DataNeedsTheBoardTalkingAndAPresentListener) {
    const struct {
        std::vector<BusCommand> addressing;
        BusStatus status;
    } cases[] = {
        {{{C::Listen, {5}}}, BusStatus::NotAddressed},
        {{{C::MyTalk}}, BusStatus::NoListener},
        {{{C::MyTalk}, {C::Listen, {6}}}, BusStatus::NoListener},  // absent
        {{{C::MyTalk}, {C::Listen, {7}}}, BusStatus::NoListener},  // 7 needs its secondary
        {{{C::MyTalk}, {C::Listen, {5}}, {C::Listen, {6}}}, BusStatus::Ok},
        {{{C::MyTalk}, {C::Listen, {5}}, {C::Talk, {7, 2}}}, BusStatus::NotAddressed},
        {{{C::MyTalk}, {C::Listen, {5}}, {C::Unlisten}}, BusStatus::NoListener},
        {{{C::MyTalk}, {C::Listen, {5}}, {C::InterfaceClear}}, BusStatus::NotAddressed},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The cases share one board, so the addressing left by the previous case is undone first.
        board_.Execute({{C::Untalk}, {C::Unlisten}});
        ASSERT_EQ(board_.Execute(cases[i].addressing), BusStatus::Ok);
        EXPECT_EQ(board_.Send("x", true), cases[i].status) << "case " << i;
    }
    // Only case 4 got through; the seven refused sends left nothing with the meter.
    EXPECT_EQ(State({5}).received.size(), 1u);
}

TEST_F(BoardTest, ListenersGetTheDataAndAnswerToTheirOwnAddress) {
    board_.Execute({{C::MyTalk}, {C::Listen, {7, 2}}});
    EXPECT_TRUE(board_.State().atn);  // commands leave ATN asserted, data releases it
    // Without END the message stays open; EndByte then adds the newline with END, and the scope
    // records both parts as one message.
    EXPECT_EQ(board_.Send("*IDN?", false), BusStatus::Ok);
    EXPECT_FALSE(board_.State().atn);
    EXPECT_EQ(board_.Execute(BusCommand{C::EndByte, {}, '\n'}), BusStatus::Ok);
    EXPECT_THAT(State({7, 2}).received, ElementsAre("*IDN?\n"));
    EXPECT_THAT(State({5}).received, ElementsAre());

    // A talker with nothing to send times out at once; so does an absent talker.
    board_.Execute({{C::Unlisten}, {C::MyListen}, {C::Talk, {5}}});
    EXPECT_EQ(board_.Receive(100, std::nullopt, false).status, BusStatus::Timeout);
    board_.Execute(BusCommand{C::Talk, {9}});
    EXPECT_EQ(board_.Receive(100, std::nullopt, false).status, BusStatus::Timeout);

    // The scope's answer to the earlier query is still waiting. It is read in two parts: 3 bytes
    // by count, then up to the newline, which carries END and is dropped.
    board_.Execute(BusCommand{C::Talk, {7, 2}});
    auto first = board_.Receive(3, std::nullopt, false);
    EXPECT_EQ(first.data, "Sco");
    EXPECT_FALSE(first.end);
    auto rest = board_.Receive(100, '\n', false);
    EXPECT_EQ(rest.data, "pe");
    EXPECT_TRUE(rest.end);
    EXPECT_TRUE(rest.stopped);

    board_.Execute({{C::Unlisten}, {C::Listen, {7, 2}}});
    EXPECT_EQ(board_.Receive(100, std::nullopt, false).status, BusStatus::NotAddressed);
}

TEST_F(BoardTest, TheStopByteIsKeptOnlyWhenAsked) {
    board_.Find({5})->QueueOutput("1.0\n2.0\n");
    board_.Execute({{C::MyListen}, {C::Talk, {5}}});
    // The first newline stops the read while more output follows, so there is no END; the second
    // is the last byte queued and brings END with it.
    const auto kept = board_.Receive(100, '\n', true);
    EXPECT_EQ(kept.data, "1.0\n");
    EXPECT_FALSE(kept.end);
    const auto dropped = board_.Receive(100, '\n', false);
    EXPECT_EQ(dropped.data, "2.0");
    EXPECT_TRUE(dropped.end && dropped.stopped);
}

TEST_F(BoardTest, RemoteLocalAndLockout) {
    board_.Execute(BusCommand{C::Listen, {5}});
    EXPECT_FALSE(State({5}).remote);  // no REN yet
    board_.Execute(BusCommand{C::RenOn});
    EXPECT_TRUE(State({5}).remote);
    EXPECT_FALSE(State({7, 2}).remote);
    // Lockout also reaches the scope, which is not addressed. GoToLocal then returns the listening
    // meter to local but leaves its lockout set.
    board_.Execute(BusCommand{C::LocalLockout});
    EXPECT_TRUE(State({7, 2}).lockout);
    board_.Execute(BusCommand{C::GoToLocal});
    EXPECT_FALSE(State({5}).remote);
    EXPECT_TRUE(State({5}).lockout);
    board_.Execute(BusCommand{C::Listen, {7, 2}});
    EXPECT_TRUE(State({7, 2}).remote);
    board_.Execute(BusCommand{C::RenOff});
    EXPECT_FALSE(State({7, 2}).remote);
    EXPECT_FALSE(State({7, 2}).lockout);
    EXPECT_FALSE(board_.State().ren);
}

TEST_F(BoardTest, TriggerAndClearReachTheListenersDeviceClearEveryone) {
    // The meter alone listens when these commands go out, so the scope's first clear comes from
    // DeviceClear.
    board_.Execute({{C::Listen, {5}}, {C::Trigger}, {C::SelectedClear}});
    EXPECT_EQ(State({5}).triggers, 1);
    EXPECT_EQ(State({5}).clears, 1);
    EXPECT_EQ(State({7, 2}).triggers, 0);
    board_.Execute(BusCommand{C::DeviceClear});
    EXPECT_EQ(State({5}).clears, 2);
    EXPECT_EQ(State({7, 2}).clears, 1);
}

TEST_F(BoardTest, PassingControlAndInterfaceClear) {
    // Address 9 is absent, so control stays with the board and the next Execute can still address
    // the meter. That one gives control away midway, so the Unlisten after it in the same list is
    // refused.
    EXPECT_EQ(board_.Execute({{C::Talk, {9}}, {C::TakeControl}}), BusStatus::NoListener);
    EXPECT_EQ(board_.Execute({{C::Talk, {5}}, {C::TakeControl}, {C::Unlisten}}),
              BusStatus::NotController);
    EXPECT_FALSE(board_.State().controllerInCharge);
    std::uint8_t value = 0;
    EXPECT_EQ(board_.SerialPoll({5}, value), BusStatus::NotController);
    EXPECT_EQ(board_.Execute(BusCommand{C::RenOn}), BusStatus::Ok);  // still system controller
    // InterfaceClear takes charge back before the Listen in the same list needs it.
    EXPECT_EQ(board_.Execute({{C::InterfaceClear}, {C::Listen, {5}}}), BusStatus::Ok);
    EXPECT_TRUE(board_.State().controllerInCharge);

    // This board is not system controller and starts without control; the two error statuses tell
    // the missing rights apart.
    Board other(gpibsim::BoardSetup{gpibsim::LmxBoard(1), true, false});
    EXPECT_FALSE(other.State().controllerInCharge);
    for (const auto kind : {C::RenOn, C::RenOff, C::InterfaceClear}) {
        EXPECT_EQ(other.Execute(BusCommand{kind}), BusStatus::NotSystemController);
    }
    EXPECT_EQ(other.Execute(BusCommand{C::Unlisten}), BusStatus::NotController);
}

TEST_F(BoardTest, SerialPollAndSrq) {
    board_.Find({7, 2})->StatusByte(0x42);
    EXPECT_TRUE(board_.Srq());
    std::uint8_t value = 0;
    // Primary 7 alone does not reach the scope, so its request stays pending. The next poll reads
    // 0x42 and clears the request bit 0x40, which leaves 0x02.
    EXPECT_EQ(board_.SerialPoll({7}, value), BusStatus::Timeout);
    EXPECT_EQ(board_.SerialPoll({7, 2}, value), BusStatus::Ok);
    EXPECT_EQ(value, 0x42);
    EXPECT_FALSE(board_.Srq());
    EXPECT_EQ(State({7, 2}).statusByte, 0x02);
}

TEST_F(BoardTest, InitialiseTakesTheAddressAndClearsTheInterface) {
    board_.Execute({{C::MyTalk}, {C::Listen, {5}}});
    board_.Initialise(12);
    const auto state = board_.State();
    EXPECT_TRUE(state.initialised);
    EXPECT_EQ(state.address, 12);
    EXPECT_FALSE(state.boardTalks);
    EXPECT_TRUE(state.listeners.empty());
}

TEST_F(BoardTest, DevicesWithoutSecondaryAddressesIgnoreSecondaryCommands) {
    // Which instrument answers an address sent on the bus: the meter (5) has no secondary
    // address, the scope has 7 SEC 2; 0 is none.
    const struct {
        Address sent;
        int answers;
    } cases[] = {
        {{5}, 5}, {{5, 0}, 5}, {{5, 30}, 5}, {{7}, 0}, {{7, 0}, 0}, {{7, 2}, 7}, {{6, 0}, 0},
    };
    for (const auto& c : cases) {
        const std::string at =
            std::to_string(c.sent.primary) + " SEC " + std::to_string(c.sent.secondary);
        // Messages pile up over the cases, so the checks compare growth, not totals.
        const auto meter = State({5}).received.size();
        const auto scope = State({7, 2}).received.size();
        board_.Execute({{C::Untalk}, {C::Unlisten}, {C::MyTalk}, {C::Listen, c.sent}});
        EXPECT_EQ(board_.Send("x", true), c.answers ? BusStatus::Ok : BusStatus::NoListener) << at;
        EXPECT_EQ(State({5}).received.size() - meter, c.answers == 5 ? 1u : 0u) << at;
        EXPECT_EQ(State({7, 2}).received.size() - scope, c.answers == 7 ? 1u : 0u) << at;

        // It talks, and is polled, at the same addresses.
        board_.At({5})->QueueOutput("5");
        board_.At({7, 2})->QueueOutput("7");
        // Both instruments have their own digit queued, so the data read shows which one talked: 5
        // for {5, 30}, nothing for {7, 0}.
        board_.Execute({{C::Untalk}, {C::Unlisten}, {C::MyListen}, {C::Talk, c.sent}});
        const std::string expected = c.answers ? std::to_string(c.answers) : "";
        EXPECT_EQ(board_.Receive(10, std::nullopt, false).data, expected) << at;
        std::uint8_t value = 0;
        EXPECT_EQ(board_.SerialPoll(c.sent, value), c.answers ? BusStatus::Ok : BusStatus::Timeout)
            << at;
        // At least one queued digit stays unread in each case, so both instruments are cleared
        // before the next.
        board_.At({5})->Clear();
        board_.At({7, 2})->Clear();
    }
    // The configured address itself is exact.
    EXPECT_EQ(board_.At({5, 0}), nullptr);
    // Find follows the bus rule, by which the meter also answers at 5 secondary 0, while At wants
    // the address as configured.
    EXPECT_EQ(board_.Find({5, 0}), board_.At({5}));
}
