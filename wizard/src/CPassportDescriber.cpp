/*
 * Ties a VISA passport library to its entry in the stored passport list, its manufacturer text and
 * its INI file. Initialize has to run first, since it finds the list entry that IsResourceClaimed
 * tests; without an entry nothing is claimed. A claim then depends on whether the board part of
 * the resource name is a section name in the INI file.
 */
#include "wizard/CPassportDescriber.h"

#include "WizardErrors.h"
#include "com/Text.h"
#include "store/Passports.h"
#include "store/RegistryHelpers.h"
#include "win/Profile.h"
#include "win/Resources.h"
#include "wizard/modWizard.h"

namespace wizard {

CPassportDescriber::CPassportDescriber(std::string className, std::string library,
                                       std::int32_t manufacturerId, std::string iniFile)
    : className_(std::move(className)),
      library_(std::move(library)),
      manufacturerId_(manufacturerId),
      iniFile_(std::move(iniFile)) {}

// Takes the first listed passport whose name equals the library name, ignoring case; with no match
// entry_ stays as it was.
void CPassportDescriber::Initialize() {
    store::Passports list;
    list.Initialize();
    for (const auto& passport : list) {
        if (com::SameText(passport->Name(), library_)) {
            entry_ = passport;
            return;
        }
    }
}

std::string CPassportDescriber::Manufacturer() const {
    if (auto text = win::Resources(kWizardResources).String(manufacturerId_))
        return *text;
    throw com::ComError(
        326, kWizardResources,
        "Resource with identifier '" + std::to_string(manufacturerId_) + "' not found");
}

std::string CPassportDescriber::IniFile() const {
    if (iniFile_.empty())
        return "";
    return store::GetVxiPnpPath() + store::GetOSFolderName() + iniFile_;
}

bool CPassportDescriber::IsResourceClaimed(const std::string& resourceName) {
    // A passport that NI-VISA does not list is not installed: it serves nothing.
    if (!entry_ || !entry_->Enabled() || iniFile_.empty())
        return false;
    // GPIB0::5::INSTR gives the board GPIB0; a name without "::" is taken whole, since find then
    // returns npos.
    const std::string board = resourceName.substr(0, resourceName.find("::"));
    if (board.empty())
        return false;
    // The whole list of section names, however long the file's list is.
    std::string names;
    if (!win::ProfileSectionNames(IniFile(), &names))
        return false;
    // The section names arrive in one string with a NUL between them, so the empty part after a
    // trailing NUL has to be skipped.
    for (const std::string& name : SplitText(names, std::string(1, '\0'))) {
        if (!name.empty() && com::SameText(name, board))
            return true;
    }
    return false;
}

}  // namespace wizard
