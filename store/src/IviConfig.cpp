/*
 * Loads an IVI ini file into a list of sections, writes the list back and answers lookups on it.
 * Construction tries the default file and IniFile takes any path; both go through
 * ConstructIniTree, which hands unreadFiles_ to the reader, and SaveIniFile checks its target
 * against that same list. Unsaved edits show in two places, changed_ and the sections' own marks,
 * and a save clears both. VISA data comes from visaConfig_, which may be null: the choice lists
 * then raise an error, while GetSections leaves VISA out.
 */
#include "store/IviConfig.h"

#include <algorithm>

#include "InstalledDrivers.h"
#include "TextFile.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Text.h"
#include "store/ConfiguratorEnums.h"
#include "store/RegistryHelpers.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"
#include "win/Registry.h"

namespace store {

namespace {

const char* const kReinstallerClsid = "{5456BD90-073D-11D5-9DF7-00A0C9050977}";

com::ComError IviError(std::int32_t n, const std::string& cause = {}) {
    return ConfigError(ErrorOrigin::IviConfig, n, cause);
}

}  // namespace

IviConfig::IviConfig() {
    GetDefaultIniFile();
}

IviConfig::~IviConfig() {
    PurgeSections();
}

// The root and the OS folder name are joined with nothing between them, so the separator has to
// come from one of the two: "C:\VXI\" and "WinNT" would give "C:\VXI\WinNT\niivi\ivi.ini". Without
// a root the result is a relative name.
std::string IviConfig::DefaultIniFile() const {
    const std::string root = GetVxiPnpPath();
    if (root.empty())
        return "ivi.ini";
    return root + GetOSFolderName() + "\\niivi\\ivi.ini";
}

void IviConfig::GetDefaultIniFile() {
    try {
        // IniFile stores the path before it reads, so iniFile_ names the default file even when
        // the load fails.
        IniFile(DefaultIniFile());
        isIviInstalled_ = true;
    } catch (const com::ComError&) {
        // No readable default file: the store starts empty.
        isIviInstalled_ = false;
    }
}

void IviConfig::IniFile(const std::string& path) {
    iniFile_ = path;
    // Typing reads every driver's installed version: one registry state serves them all.
    const win::RegistryReadScope registry;
    // Declared after the scope and so destroyed before it: the list cannot outlive the registry
    // state it came from.
    const InstalledDrivers drivers;
    ConstructIniTree();
}

// The old sections go first, so a failed read leaves the store empty instead of still holding the
// previous file.
void IviConfig::ConstructIniTree() {
    PurgeSections();
    changed_ = false;

    // The file is read whole into sections of its own, so that a failure leaves nothing
    // half-read in the store. Each section is typed by its name as soon as it is read.
    SectionCollection read;
    std::string why;
    const auto type = [](Section& section) { section.ApplySectionType(Kind_None); };
    if (!ReadConfigFile(iniFile_, read, unreadFiles_, &why, {}, type))
        throw IviError(Configurator_FailedToReadError, why);
    sections_ = std::move(read);
}

void IviConfig::PurgeSections() {
    sections_.Clear();
}

void IviConfig::SaveIniFile(const std::string& fileName) {
    const std::string target = fileName.empty() ? iniFile_ : fileName;
    // A target that could not be read is refused, since writing the store over it would lose text
    // that was never loaded.
    if (target.empty() || IsUnread(unreadFiles_, target))
        throw IviError(Configurator_FailedToWriteError);

    std::string text;
    for (const SectionPtr& section : sections_)
        section->Render(text);
    if (std::string why; !ReplaceFile(target, text, &why))
        throw IviError(Configurator_FailedToWriteError, why);

    // Marks are cleared and the path is switched only once the file has been replaced, so a failed
    // save leaves the store dirty and on its old path.
    for (const SectionPtr& section : sections_)
        section->MarkSaved();
    changed_ = false;
    iniFile_ = target;
}

bool IviConfig::IsDefaultINIFile(const std::string& fileName) const {
    if (GetVxiPnpPath().empty())
        return false;
    return com::SameText(fileName.empty() ? iniFile_ : fileName, DefaultIniFile());
}

bool IviConfig::IsDirty() const {
    // This flag covers added and removed sections and lines; edited values are found through the
    // sections' marks.
    if (changed_)
        return true;
    return std::any_of(sections_.begin(), sections_.end(),
                       [](const SectionPtr& section) { return section->IsModified(); });
}

std::optional<TextCollection> IviConfig::GetSimulationVInstrChoices() const {
    try {
        TextCollection names;
        for (const SectionPtr& section : GetSections(Kind_VInstr)) {
            names.Add(section->DisplayName());
        }
        return names;
    } catch (const com::ComError&) {
        // No list at all rather than a part of one.
        return std::nullopt;
    }
}

namespace {

const VisaConfig& Visa(const std::shared_ptr<VisaConfig>& visa) {
    if (!visa)
        throw com::ComError::Runtime(91, "IviConfig");
    return *visa;
}

}  // namespace

TextCollection IviConfig::GetBaudRateChoices() const {
    return Visa(visaConfig_).GetBaudRateChoices();
}
TextCollection IviConfig::GetDataBitsChoices() const {
    return Visa(visaConfig_).GetDataBitsChoices();
}
TextCollection IviConfig::GetParityChoices() const {
    return Visa(visaConfig_).GetParityChoices();
}
TextCollection IviConfig::GetStopBitsChoices() const {
    return Visa(visaConfig_).GetStopBitsChoices();
}
TextCollection IviConfig::GetFlowControlChoices() const {
    return Visa(visaConfig_).GetFlowControlChoices();
}
std::optional<TextCollection> IviConfig::GetResourceChoices() const {
    return Visa(visaConfig_).GetResourceChoices();
}

// Best effort: without the fixer component nothing happens and nothing is reported. The fixed
// entry goes first, then the Prefix value of each driver that has such a line.
void IviConfig::FixDriverDependencies() {
    com::ObjectPtr fixer;
    if (com::FAILED(com::CoCreateInstance(com::MakeGuid(kReinstallerClsid), &fixer)) || !fixer) {
        return;
    }
    std::vector<std::string> entries{"TVIOLayer"};
    for (const SectionPtr& driver : GetSections(Kind_Driver)) {
        if (const KeyPtr prefix = driver->Keys().Find("Prefix"))
            entries.push_back(prefix->Value());
    }
    for (const std::string& entry : entries) {
        try {
            com::Invoke(fixer, "FixIVIDriverDependencies", com::InvokeKind::Method,
                        {com::Variant(entry)});
        } catch (const com::ComError&) {
            // The fixer's answers are not looked at: one entry's failure stops no other.
        }
    }
}

void IviConfig::SetCurrentItem(const std::string& itemName) {
    currentItemName_ = itemName;
    // The parent path is whatever the view has selected at this moment; it is not worked out from
    // itemName.
    const auto view = View();
    currentItemParentPath_ = view ? view->SelectedParentPath() : "";
}

// Kind_None asks for every kind. The store's own sections are filed before the VISA ones, so on a
// shared name the store's section wins. The result shares its sections with the store, and an edit
// made through it reaches the store.
SectionCollection IviConfig::GetSections(std::int32_t kind) const {
    SectionCollection result;
    const auto file = [&](const SectionPtr& section) {
        // A name filed already is passed over and the rest still come.
        if (!result.Exists(section->Name()))
            result.Add(section, section->Name());
    };
    if (kind != Kind_Visa) {
        for (const SectionPtr& section : sections_) {
            if (kind == Kind_None || GetSectionTypeCode(section->Name()) == kind)
                file(section);
        }
    }
    if ((kind == Kind_None || kind == Kind_Visa) && visaConfig_) {
        try {
            for (const SectionPtr& section : visaConfig_->VisaSections())
                file(section);
        } catch (const com::ComError&) {
            // VISA resources that cannot be listed leave the IVI sections.
        }
    }
    return result;
}

SectionPtr IviConfig::FindSection(const std::string& name) const {
    return sections_.Find(name);
}

SectionPtr IviConfig::FindItem(std::string_view name) const {
    return sections_.Find(name);
}

// Checks in this order: the type word gives the expected kind, something follows it that fits a
// header line, and the name is free. Only this store's sections are searched, not the VISA
// resources.
void IviConfig::ValidateNewSectionName(const std::string& name, std::int32_t kind) const {
    if (GetSectionTypeCode(name) != kind)
        throw IviError(Configurator_UnknownDisplayModeError);
    std::string typeWord;
    std::string ownName;
    SplitSectionName(name, typeWord, ownName);
    if (ownName.empty() || !FitsHeader(name))
        throw IviError(8);
    if (FindSection(name))
        throw IviError(Configurator_ItemNameExistsError);
}

}  // namespace store
