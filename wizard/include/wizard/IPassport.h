// What the wizard asks of a GPIB passport describer: whether that passport serves the
// board a resource name begins with, and whose passport it is.
#pragma once

#include <memory>
#include <string>

namespace wizard {

class IPassport {
  public:
    virtual ~IPassport() = default;
    // True when the passport is enabled and serves the board before the first "::".
    virtual bool IsResourceClaimed(const std::string& resourceName) = 0;
    // The vendor, from the wizard's string table.
    virtual std::string Manufacturer() const = 0;
    // Finds the passport's entry in NI-VISA's passport list.
    virtual void Initialize() = 0;
};

using IPassportPtr = std::shared_ptr<IPassport>;

}  // namespace wizard
