// Reads the text of gpibsim.ini into board and instrument setups.
//
// The file describes the simulated GPIB boards and the instruments on their buses. Comment
// lines begin with ";" or "#"; blank lines are ignored.
//
//   [Board LMX0]           an LMX board, index 0 to 3 (LMX0 .. LMX3), with the keys
//     Present              yes/no (yes): a board that is not present answers as missing
//     SystemController     yes/no (yes): only the system controller drives REN and IFC
//     Address              own primary address until the driver initialises the board (0)
//   [Board INES]           the INES board: the keys above, and
//     Io                   the I/O base its initialisation must name (0, the default,
//                          accepts any)
//   [Instrument Meter]     one instrument, named for the reader, with the keys
//     Board                required: LMX0 .. LMX3 or INES, a board with a section
//     Address              required: primary address 0 to 30
//     Secondary            secondary address 0 to 30 (none when absent)
//     StatusByte           status byte at start (bit 0x40 requests service)
//     Eos                  the byte that ends an input message, as END does (10)
//     Terminator           text appended to every answer ("\n")
//     *IDN?                a key holding "?" is a query: the instrument answers the value
//                          to a message equal to the key (blanks and the line end trimmed,
//                          letter case ignored)
//
// A line is "key = value". Section and key names are matched without regard to case;
// blanks around names and values are dropped. A value in double quotes keeps its blanks.
// Values may hold \n \r \t \\ \" and \xHH. Numbers are decimal or 0x hex; yes/no values are
// yes, no, true, false, 1 or 0. Whatever cannot be used is skipped and reported as a
// problem naming its line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gpibsim/Testing.h"

namespace gpibsim {

class ConfigFile {
  public:
    static ConfigFile Parse(std::string_view text);

    std::vector<BoardSetup> boards;
    std::vector<InstrumentSetup> instruments;
    std::vector<std::string> problems;
};

}  // namespace gpibsim
