/*
 * Builds the fixed set of passport describers at construction and files them under their
 * manufacturer texts. Each describer is initialized before it is added, and a manufacturer text
 * missing from the resources makes the constructor throw.
 */
#include "wizard/CPassports.h"

#include "WizardErrors.h"
#include "wizard/CNIGPIBPassport.h"
#include "wizard/CTolvanerINESPassport.h"
#include "wizard/CTolvanerLMXPassport.h"

namespace wizard {

CPassports::CPassports() {
    const IPassportPtr describers[] = {std::make_shared<CTolvanerLMXPassport>(),
                                       std::make_shared<CTolvanerINESPassport>(),
                                       std::make_shared<CNIGPIBPassport>()};
    for (const IPassportPtr& describer : describers) {
        describer->Initialize();
        Add(describer);
    }
}

void CPassports::Add(const IPassportPtr& passport) {
    if (!passport)
        throw NoObject("CPassports");
    passports_.Add(passport, passport->Manufacturer());
}

std::vector<IPassportPtr> CPassports::NewEnum() const {
    return {passports_.begin(), passports_.end()};
}

}  // namespace wizard
