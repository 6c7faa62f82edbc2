// NI-VISA's passport list, read from the registry into Passport objects in the order in
// which the registry lists the subkeys, keyed by subkey name without regard to case.
#pragma once

#include <cstdint>
#include <memory>

#include "com/Collection.h"
#include "com/Variant.h"
#include "store/Passport.h"

namespace store {

using PassportPtr = std::shared_ptr<Passport>;

class Passports {
  public:
    // A subkey name, or a position from 1; a missing name raises 5, a position out of
    // range 9.
    PassportPtr Item(const com::Variant& indexOrKey) const;
    std::int32_t Count() const { return passports_.Count(); }
    // In list order.
    com::Collection<PassportPtr>::Iterator begin() const { return passports_.begin(); }
    com::Collection<PassportPtr>::Iterator end() const { return passports_.end(); }
    bool IsDirty() const;

    // Reads every subkey of the passport list, once per list: a second call stops at the
    // first passport already listed. A failure raises E_FAIL "Initialization failed."
    // (source "VISA Passport Collection"); the passports read before it stay listed.
    void Initialize();
    // Saves every passport in list order; the first failure raises E_FAIL "Save failed."
    // and the later passports are not saved.
    void Save();

  private:
    com::Collection<PassportPtr> passports_;
};

}  // namespace store
