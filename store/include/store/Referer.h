// Cross-reference search: collects the sections that refer to an item, or bear its name.
// Each search appends; nothing clears the result.
#pragma once

#include <string>

#include "com/Collection.h"
#include "store/Section.h"

namespace store {

class Referer {
  public:
    // Unkeyed and in search order; a section may appear more than once.
    const com::Collection<SectionPtr>& Referers() const { return referers_; }

    // Appends each section of secs once for every key whose value equals myName (and, when
    // key is not empty, whose name equals key), both without regard to case.
    void WhoReferToMe(const SectionCollection& secs, const std::string& myName,
                      const std::string& key);
    // Appends every section of secs whose name equals myName without regard to case.
    void WhoIRefer(const SectionCollection& secs, const std::string& myName);

  private:
    com::Collection<SectionPtr> referers_;
};

}  // namespace store
