// The IVI store: the IVI configuration file (ivi.ini) held as sections and keys, read when
// the store is made or given a file and written back on request, with every unchanged line
// as it was read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/IConfigView.h"
#include "store/SectionCollection.h"
#include "store/VisaConfig.h"

namespace store {

class IviConfig {
  public:
    // Reads the default file; a failure only leaves IsIVIInstalled false.
    IviConfig();
    ~IviConfig();
    IviConfig(const IviConfig&) = delete;
    IviConfig& operator=(const IviConfig&) = delete;

    const std::shared_ptr<store::VisaConfig>& VisaConfig() const { return visaConfig_; }
    void VisaConfig(std::shared_ptr<store::VisaConfig> visa) { visaConfig_ = std::move(visa); }

    const std::string& IniFile() const { return iniFile_; }
    // Stores the path, reads that file and types its sections. A failed read raises
    // 0x80040202 and leaves the store empty; the path stays stored.
    void IniFile(const std::string& path);

    bool IsIVIInstalled() const { return isIviInstalled_; }

    // Writes every section to the file (empty: IniFile): the whole text goes to a temporary
    // file beside it, which then replaces the file. Afterwards the store is clean and
    // IniFile is that name. Raises 0x80040203, leaving the file and the store as they were;
    // also for the file of a failed read, which the store does not hold.
    void SaveIniFile(const std::string& fileName = "");

    // True when a VXIplug&play root exists and the name (empty: IniFile) is the default
    // file's path, compared without regard to case.
    bool IsDefaultINIFile(const std::string& fileName = "") const;
    bool IsDirty() const;

    // The own names of all virtual instruments, in order; nullopt on failure.
    std::optional<TextCollection> GetSimulationVInstrChoices() const;
    // The VISA store's lists; without a VISA store they raise 91.
    TextCollection GetBaudRateChoices() const;
    TextCollection GetDataBitsChoices() const;
    TextCollection GetParityChoices() const;
    TextCollection GetStopBitsChoices() const;
    TextCollection GetFlowControlChoices() const;
    std::optional<TextCollection> GetResourceChoices() const;

    // Has the dependency fixer refresh the support files of the system and of every
    // driver. Never fails.
    void FixDriverDependencies();

    void SetCurrentItem(const std::string& itemName);
    const std::string& CurrentItemName() const { return currentItemName_; }
    const std::string& CurrentItemParentPath() const { return currentItemParentPath_; }

    // Sets, or with null clears, the store's view; the store does not keep it alive.
    void AttachView(const std::shared_ptr<IConfigView>& view) { view_ = view; }

    // The store's sections, each filed under its name, in file order.
    const SectionCollection& Sections() const { return sections_; }

    // A new collection of the sections of a kind: 0 every IVI section and then the VISA
    // view sections, 1 to 6 and 8 that kind, 7 the VISA view sections. Never raises.
    SectionCollection GetSections(std::int32_t kind) const;
    // The first section of that name without regard to case; null for "" or none.
    SectionPtr FindSection(const std::string& name) const;
    // The IVI section filed under that name; null when there is none.
    SectionPtr FindItem(const std::string& name) const;
    // Refuses a name of another kind (0x80040204), an empty own name or one that cannot
    // stand in a header (0x80040208) and a name in use (0x80040207).
    void ValidateNewSectionName(const std::string& name, std::int32_t kind) const;

  private:
    void GetDefaultIniFile();
    void ConstructIniTree();
    void ApplySectionTypes();
    void PurgeSections();
    std::string DefaultIniFile() const;
    std::shared_ptr<IConfigView> View() const { return view_.lock(); }

    std::string iniFile_;
    SectionCollection sections_;
    bool changed_ = false;
    std::shared_ptr<store::VisaConfig> visaConfig_;
    std::string currentItemName_;
    std::string currentItemParentPath_;
    bool isIviInstalled_ = false;
    std::weak_ptr<IConfigView> view_;
    // Files that held configuration the store failed to read: saving over one would lose
    // what it held, so the store refuses to.
    std::vector<std::string> unreadFiles_;
};

}  // namespace store
