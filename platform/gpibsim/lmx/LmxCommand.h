// The LMX driver's command language, as ieee488_transmit takes it: blank-separated tokens
// UNT, UNL, REN, MTA, MLA, LISTEN n [SEC s], TALK n [SEC s], GET, SDC, LLO, GTL, IFC, TCT
// and EOI [n] (n 0 to 255: that data byte with END; alone: END that ends the listeners'
// messages). Addresses are decimal 0 to 30; letter case does not matter.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/Board.h"

namespace gpibsim {

class LmxCommand {
  public:
    // The bus commands of the text, or nothing when a token or address is bad.
    static std::optional<std::vector<BusCommand>> Parse(std::string_view text);
};

}  // namespace gpibsim
