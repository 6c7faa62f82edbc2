/*
 * Supplies the passport's traits and creates its backend, which stores the driver library's name
 * without loading it yet.
 */
#include "lmx/LmxPassport.h"

#include "LmxBackend.h"

namespace lmx {

const passport::PassportTraits& Traits() {
    static const passport::PassportTraits traits{.name = "TnViLmx"};
    return traits;
}

std::unique_ptr<passport::Backend> MakeBackend(const std::string& driverLibrary) {
    return std::make_unique<LmxBackend>(driverLibrary);
}

}  // namespace lmx
