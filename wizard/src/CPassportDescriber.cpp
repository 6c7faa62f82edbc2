#include "wizard/CPassportDescriber.h"

#include <array>

#include "WizardErrors.h"
#include "com/Text.h"
#include "store/Passports.h"
#include "store/RegistryHelpers.h"
#include "win/Profile.h"
#include "win/Resources.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

// What the profile read of every section name gets; a longer list is cut.
constexpr std::size_t kSectionNamesBuffer = 512;

}  // namespace

CPassportDescriber::CPassportDescriber(std::string className, std::string library,
                                       std::int32_t manufacturerId, std::string iniFile)
    : className_(std::move(className)),
      library_(std::move(library)),
      manufacturerId_(manufacturerId),
      iniFile_(std::move(iniFile)) {}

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
    if (!entry_)
        throw NoObject(className_);
    if (!entry_->Enabled() || iniFile_.empty())
        return false;
    const std::string board = resourceName.substr(0, resourceName.find("::"));
    if (board.empty())
        return false;
    std::array<char, kSectionNamesBuffer> names{};
    const auto length = win::GetPrivateProfileString(
        nullptr, nullptr, "", names.data(), static_cast<win::DWORD>(names.size()), IniFile());
    for (std::size_t at = 0; at < length;) {
        const std::string name(names.data() + at);
        if (com::SameText(name, board))
            return true;
        at += name.size() + 1;
    }
    return false;
}

}  // namespace wizard
