// GPIB command bytes as the INES driver sends them (its command ordinal): 0x20 + n listen
// and 0x40 + n talk address n (the board's own address makes the board listener or
// talker), each optionally followed by a secondary address 0x60 + s; 0x3F UNL, 0x5F UNT,
// 0x01 GTL, 0x04 SDC, 0x08 GET, 0x09 TCT, 0x11 LLO, 0x14 DCL. A secondary byte that follows
// no primary address is ignored.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/Board.h"

namespace gpibsim {

class InesCommand {
  public:
    // The bus commands of the bytes, or nothing when a byte is none of the above.
    static std::optional<std::vector<BusCommand>> Parse(std::string_view bytes, int ownAddress);
};

}  // namespace gpibsim
