// The VISA store, so far as the IVI store reaches it: the view sections of the VISA
// resources and the choice lists of their settings. It reads no file yet: it has no
// resources, so it has no view sections and no resource choices.
#pragma once

#include <optional>
#include <string>

#include "com/Collection.h"
#include "store/SectionCollection.h"

namespace store {

// A collection of texts without keys, in order.
using TextCollection = com::Collection<std::string>;

class VisaConfig {
  public:
    // One section per VISA resource, filed under "Visa->" and the resource name.
    SectionCollection& VisaSections() { return visaSections_; }

    TextCollection GetBaudRateChoices() const;
    TextCollection GetDataBitsChoices() const;
    TextCollection GetParityChoices() const;
    TextCollection GetStopBitsChoices() const;
    TextCollection GetFlowControlChoices() const;
    // The resource names; nullopt when they cannot be listed.
    std::optional<TextCollection> GetResourceChoices() const;

  private:
    SectionCollection visaSections_;
};

}  // namespace store
