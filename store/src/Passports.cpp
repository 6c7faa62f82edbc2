/*
 * Loads the passports listed in the registry under HKEY_LOCAL_MACHINE, one object for each section
 * name found, into a collection that the other methods work on. They find nothing there until
 * Initialize has run.
 */
#include "store/Passports.h"

#include <new>
#include <optional>

#include "com/ComError.h"
#include "com/HResult.h"
#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"

namespace store {

namespace {

constexpr const char* kSource = "VISA Passport Collection";
constexpr com::HRESULT kNotMade = com::Hr(0x80000002u);

}  // namespace

// Text is a key even when it holds digits: "2" looks for a passport of that name, while the number
// 2 is an index.
PassportPtr Passports::Item(const com::Variant& indexOrKey) const {
    const com::Variant& v = indexOrKey.Deref();
    if (v.IsString())
        return passports_.Item(v.ToString());
    return passports_.Item(v.ToInt32());
}

bool Passports::IsDirty() const {
    for (const PassportPtr& passport : passports_) {
        if (passport->IsDirty())
            return true;
    }
    return false;
}

void Passports::Initialize() {
    std::optional<cRegistry> registry;
    try {
        registry.emplace();
    } catch (const std::bad_alloc&) {
        throw com::ComError(kNotMade, kSource, "Object instantiation failed.");
    }
    // An exception on one passport ends the loading; those added before it stay in passports_.
    try {
        registry->ClassKey(HKEY_LOCAL_MACHINE);
        registry->SectionKey(kPassportListKey);
        com::StringArray names;
        std::int32_t count = 0;
        registry->EnumerateSections(names, count);
        for (const std::string& name : names.items) {
            auto passport = std::make_shared<Passport>();
            passport->Initialize(name);
            passports_.Add(passport, name);
        }
    } catch (const std::exception&) {
        throw com::ComError(com::E_FAIL, kSource, "Initialization failed.");
    }
}

// Stops at the first failure: earlier passports have been saved by then, later ones are not tried.
void Passports::Save() {
    try {
        for (const PassportPtr& passport : passports_)
            passport->Save();
    } catch (const std::exception&) {
        throw com::ComError(com::E_FAIL, kSource, "Save failed.");
    }
}

}  // namespace store
