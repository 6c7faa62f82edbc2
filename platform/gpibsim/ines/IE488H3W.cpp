// The INES helper library: ordinal 4 prepares the driver before the board is initialised.
// The simulation needs no preparation; the call is logged and answers 0.
#include <cstdint>

#include "core/DriverCall.h"

extern "C" __attribute__((visibility("default"))) std::int16_t ordinal_4(std::uint16_t mode) {
    gpibsim::DriverCall call("IE488H3W#4", {gpibsim::Arg(mode)});
    if (const auto value = call.Instead()) {
        return static_cast<std::int16_t>(*value);
    }
    return static_cast<std::int16_t>(call.Answer(0));
}
