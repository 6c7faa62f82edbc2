/*
 * Checks how ConfigFile::Parse turns ini-like text into boards, instruments and a list of
 * problems. The first test reads one text with varied spelling that must leave no problem, the
 * second feeds short faulty texts and compares the message, and the third goes through
 * gpibsim::Reset, which takes its text from gpibsim.ini in the machine folder. Parsing goes on
 * after a fault: the unusable part is reported and the rest is kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ConfigFile.h"
#include "gpibsim/Testing.h"
#include "testing/TestMachine.h"

using gpibsim::ConfigFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Section words, board names and keys come in mixed case and with uneven blanks to show that
// neither matters. The last line ends in \r\n, and the carriage return must not reach the value.
TEST(ConfigFile, ReadsBoardsInstrumentsAndAnswers) {
    const ConfigFile config = ConfigFile::Parse(
        "; simulated boards\n"
        "[board lmx2]\n"
        "Present = no\n"
        "SystemController=0\n"
        "Address = 3\n"
        "[Board INES]\n"
        "Io = 0x300\n"
        "\n"
        "# one instrument\n"
        "[Instrument  Meter One ]\n"
        "board = Ines\n"
        "Address = 22\n"
        "Secondary = 4\n"
        "StatusByte = 0x41\n"
        "Eos = 13\n"
        "Terminator = \"\\r\\n\"\n"
        "*IDN? = Tolvaner Instruments,TV100,7,1.0\n"
        "MEAS:VOLT? = \"  1.5\\x00\"\r\n");
    EXPECT_THAT(config.problems, IsEmpty());
    ASSERT_EQ(config.boards.size(), 2u);
    EXPECT_EQ(config.boards[0].id, gpibsim::LmxBoard(2));
    EXPECT_FALSE(config.boards[0].present);
    EXPECT_FALSE(config.boards[0].systemController);
    EXPECT_EQ(config.boards[0].address, 3);
    EXPECT_EQ(config.boards[1].id, gpibsim::InesBoard());
    // The INES section has no Present key, so this is the default.
    EXPECT_TRUE(config.boards[1].present);
    EXPECT_EQ(config.boards[1].io, 0x300);

    ASSERT_EQ(config.instruments.size(), 1u);
    const gpibsim::InstrumentSetup& meter = config.instruments[0];
    // Blanks around the name are dropped, the one inside it is kept.
    EXPECT_EQ(meter.name, "Meter One");
    EXPECT_EQ(meter.board, gpibsim::InesBoard());
    EXPECT_EQ(meter.address, (gpibsim::Address{22, 4}));
    EXPECT_EQ(meter.statusByte, 0x41);
    EXPECT_EQ(meter.eos, '\r');
    EXPECT_EQ(meter.terminator, "\r\n");
    EXPECT_EQ(meter.answers.at("*IDN?"), "Tolvaner Instruments,TV100,7,1.0");
    // Quotes keep the leading blanks and \x00 becomes a real zero byte. The length is 2 + 3 + 1 =
    // 6; without it std::string would stop before the zero and hold 5 bytes.
    EXPECT_EQ(meter.answers.at("MEAS:VOLT?"), std::string("  1.5\0", 6));
}

TEST(ConfigFile, ReportsWhatItCannotUseAndKeepsTheRest) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"[Board LMX4]\n", "line 1: unknown board LMX4"},
        {"[Board LMX0]\n[Board lmx0]\n", "line 2: second section for board lmx0"},
        {"[Board LMX0]\nColour = red\n", "line 2: unknown board key Colour"},
        {"[Board LMX0]\nIo = 1\n", "unknown board key Io"},
        {"[Board LMX0]\nAddress = 31\n", "line 2: bad value for Address"},
        {"[Board LMX0]\nPresent = maybe\n", "bad value for Present"},
        {"Address = 1\n", "line 1: key outside a section"},
        {"[Board LMX0\n", "line 1: section header without ]"},
        {"[Device X]\n", "unknown section Device X"},
        {"[Board LMX0]\njust text\n", "line 2: not a key = value line"},
        {"[Instrument A]\nBoard = LMX0\n", "line 1: instrument A needs Board and Address"},
        {"[Instrument A]\nBoard = LMX1\nAddress = 5\n", "instrument A names a board without"},
        {"[Board LMX0]\n[Instrument A]\nBoard=LMX0\nAddress=5\n[Instrument B]\nBoard=LMX0\n"
         "Address=5\n",
         "line 5: instrument B takes an address already in use"},
        {"[Board LMX0]\n[Instrument A]\nBoard=LMX0\nAddress=5\n[instrument a]\n",
         "line 5: second section for instrument a"},
        {"[Board LMX0]\n[Instrument A]\nBoard=LMX0\nAddress=5\nSecondary=-1\n",
         "bad value for Secondary"},
        {"[Board LMX0]\n[Instrument A]\nBoard=LMX0\nAddress=5\n*IDN?=a\n*idn?=b\n",
         "line 6: second answer for *idn?"},
    };
    for (const auto& c : cases) {
        const ConfigFile config = ConfigFile::Parse(c.text);
        ASSERT_EQ(config.problems.size(), 1u) << c.text;
        EXPECT_THAT(config.problems[0], HasSubstr(c.problem)) << c.text;
    }

    // Address 40 is above the limit of 30, so Bad is dropped while the section after it is still
    // read.
    const ConfigFile mixed = ConfigFile::Parse(
        "[Board LMX0]\n[Instrument Bad]\nBoard=LMX0\nAddress=40\n"
        "[Instrument Good]\nBoard=LMX0\nAddress=6\n");
    ASSERT_EQ(mixed.instruments.size(), 1u);
    EXPECT_EQ(mixed.instruments[0].name, "Good");
}

TEST(ConfigFile, ResetReadsTheMachineFolder) {
    testing_support::TestMachine machine;
    machine.WriteFile("gpibsim.ini",
                      "[Board LMX1]\n[Instrument Dmm]\nBoard=LMX1\nAddress=9\nbroken\n");
    gpibsim::Reset();
    // The line "broken" stands inside the Dmm section and costs only itself, not the instrument.
    EXPECT_TRUE(gpibsim::GetInstrument(gpibsim::LmxBoard(1), {9}));
    EXPECT_THAT(gpibsim::ConfigProblems(), ElementsAre("line 5: not a key = value line"));

    // A machine folder without the file gives an empty set-up, not a problem.
    std::filesystem::remove(machine.Root() / "gpibsim.ini");
    gpibsim::Reset();
    EXPECT_FALSE(gpibsim::GetBoard(gpibsim::LmxBoard(1)));
    EXPECT_THAT(gpibsim::ConfigProblems(), IsEmpty());
}
