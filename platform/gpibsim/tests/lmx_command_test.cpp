/*
 * Checks LmxCommand::Parse, which turns a text of bus words into a list of commands, or into no
 * result at all when a single word is wrong.
 */
#include <gtest/gtest.h>

#include "lmx/LmxCommand.h"

using gpibsim::BusCommand;
using gpibsim::LmxCommand;
using C = gpibsim::BusCommand;

// Case and the kind of white space do not matter. EOI followed by a number becomes a byte sent
// with END, while EOI alone is plain END, so "EOI 255 EOI" gives one of each.
TEST(LmxCommand, ParsesEveryToken) {
    const struct {
        const char* text;
        std::vector<BusCommand> commands;
    } cases[] = {
        {"", {}},
        {"UNT UNL REN MTA LISTEN 5",
         {{C::Untalk}, {C::Unlisten}, {C::RenOn}, {C::MyTalk}, {C::Listen, {5}}}},
        {"unt unl ren mla talk 30 sec 0",
         {{C::Untalk}, {C::Unlisten}, {C::RenOn}, {C::MyListen}, {C::Talk, {30, 0}}}},
        {"  LISTEN 5 SEC 2\tGET EOI\r\n", {{C::Listen, {5, 2}}, {C::Trigger}, {C::End}}},
        {"SDC LLO GTL IFC TCT",
         {{C::SelectedClear},
          {C::LocalLockout},
          {C::GoToLocal},
          {C::InterfaceClear},
          {C::TakeControl}}},
        {"EOI 10", {{C::EndByte, {}, 10}}},
        {"EOI 255 EOI", {{C::EndByte, {}, 255}, {C::End}}},
        {"EOI 0", {{C::EndByte, {}, 0}}},
    };
    for (const auto& c : cases) {
        const auto parsed = LmxCommand::Parse(c.text);
        // Empty text is valid and gives an empty list, which differs from a refusal.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.commands) << c.text;
    }
}

// Good words before the bad one do not save the text. Numbers are decimal, addresses end at 30, an
// EOI byte ends at 255, and SEC needs an address before it.
TEST(LmxCommand, RefusesBadTokensAndAddresses) {
    for (const char* text :
         {"UNT FOO", "LISTEN", "LISTEN 31", "TALK -1", "TALK x", "LISTEN 5 SEC", "LISTEN 5 SEC 31",
          "SEC 2", "5", "EOI 256", "EOI 1000", "MTA,UNL", "LISTEN 0x05", "DCL"}) {
        EXPECT_FALSE(LmxCommand::Parse(text)) << text;
    }
}
