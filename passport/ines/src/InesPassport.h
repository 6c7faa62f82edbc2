// The INES passport's copy of the framework: its traits and its backend.
#pragma once

#include <memory>

#include "InesBackend.h"
#include "passport/Passport.h"

namespace passport::ines {

// Name "TnViInes"; aliases count on interfaces with "MyAddress"; the device table adds the
// event operations and the board table the serial poll and clear; the device find leaves
// the count alone; board sessions look up no attribute name; a device without a secondary
// address records 0xFFFF; four device attributes are restricted; close forgets the record
// outside the lock.
const PassportTraits& InesTraits();

std::unique_ptr<Backend> MakeInesBackend();

}  // namespace passport::ines
