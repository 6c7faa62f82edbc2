// The three passport describers, keyed by their Manufacturer text, in the order the
// board labels ask them: LMX, INES, NI.
#pragma once

#include <vector>

#include "com/Collection.h"
#include "wizard/IPassport.h"

namespace wizard {

class CPassports {
  public:
    // Makes, initialises and adds the three; a failure of any ends the construction.
    CPassports();

    // Files the describer under its Manufacturer; a second of one text raises 457.
    void Add(const IPassportPtr& passport);
    std::vector<IPassportPtr> NewEnum() const;

  private:
    com::Collection<IPassportPtr> passports_{"CPassports"};
};

}  // namespace wizard
