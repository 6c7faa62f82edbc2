// The LMX passport: the framework's traits for it and its board backend over the LMX boards'
// driver library.
#pragma once

#include <memory>
#include <string>

#include "passport/Backend.h"
#include "passport/Passport.h"

namespace lmx {

// The passport's name, TnViLmx, with the framework's defaults.
const passport::PassportTraits& Traits();

// The backend over the driver library of that name ("LmxDrv" for the passport itself).
std::unique_ptr<passport::Backend> MakeBackend(const std::string& driverLibrary = "LmxDrv");

}  // namespace lmx
