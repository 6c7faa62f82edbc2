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
#include "store/Key.h"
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
    SectionPtr FindItem(std::string_view name) const;
    // Refuses a name of another kind (0x80040204), an empty own name or one that cannot
    // stand in a header (0x80040208) and a name in use (0x80040207).
    void ValidateNewSectionName(const std::string& name, std::int32_t kind) const;

    // Item operations. Names are item names (type word, "->", own name); one of the kind
    // Visa ("Visa->" and a resource name) works on the VISA store, and raises 0x80040201
    // when the store has none. A failing operation leaves what it changed before the error.

    // Each adds an item: an empty name takes the first free one of its kind's series
    // (VInstr->NewInstrument1 ...). Refuses a name of another kind (0x80040204), an invalid
    // one (0x80040208) and one in use (0x80040207), and a text that would break its line
    // (5), all before any change. Answers the name; the new item is the current item.
    std::string AddNewInstrument(const std::string& name, const std::string& description,
                                 const std::string& hardware, const std::string& driver,
                                 const std::string& defaultSetup,
                                 const std::string& simulationVInstr,
                                 const std::string& driverSetup,
                                 const std::string& virtualChannelNames, bool isSimulationVInstr,
                                 bool cache, bool rangeCheck, bool queryInstrStatus,
                                 bool recordCoercions, bool simulate, bool useSpecificSimulation,
                                 bool spy, bool interchangeCheck);
    std::string AddNewDriver(const std::string& name, const std::string& description,
                             const std::string& modulePath, const std::string& prefix,
                             const std::string& interfaceName, bool isSimulationDriver,
                             const std::string& className);
    std::string AddNewDefaultSetup(const std::string& name);
    std::string AddNewClass(const std::string& name, const std::string& description,
                            const std::string& simulationVInstr);
    std::string AddNewHardware(const std::string& name, const std::string& description,
                               const std::string& resourceDesc);
    // Adds the resource of "Visa->" and its name to the VISA store.
    void AddNewVisaResource(const std::string& name, const std::string& desc);

    // Maps the logical name to the instrument and gives its item the description. An empty
    // logical name takes the first free one (NewLogicalName1 ...) with the description "New
    // logical name", both handed back. A logical name that cannot stand as the name of a
    // line of IviLogicalNames raises 0x80040208. Answers the logical name's item name.
    std::string AddLogicalNames(const std::string& instrName, std::string& logicalName,
                                std::string& description);
    // Maps the logical name to the instrument; answers "LogicalName->" and the logical name.
    std::string AttachLogicalNames(const std::string& instrName, const std::string& logicalName);
    // Removes the logical name's mapping line, whatever instrument it names.
    void DetachLogicalName(const std::string& instrName, const std::string& logicalName);
    // Removes the mapping line and the logical name's item.
    void RemoveLogicalName(const std::string& instrName, const std::string& logicalName);

    // Set or empty an instrument's reference key. Neither the instrument nor the item is
    // checked: a missing instrument changes nothing.
    void AttachDriver(const std::string& instrName, const std::string& driverName);
    void AttachHardware(const std::string& instrName, const std::string& hardwareName);
    void AttachDefaultSetup(const std::string& instrName, const std::string& defaultName);
    // Given a class first, empties the driver's Class key instead.
    void DetachDriver(const std::string& instrName, const std::string& driverName);
    void DetachHardware(const std::string& instrName, const std::string& hardwareName);
    void DetachDefaultSetup(const std::string& instrName, const std::string& defaultName);

    void RemoveInstrument(const std::string& name) { RemoveSection(name, false); }
    void RemoveDriver(const std::string& name) { RemoveSection(name, false); }
    void RemoveDefaultSetup(const std::string& name) { RemoveSection(name, false); }
    void RemoveHardware(const std::string& name) { RemoveSection(name, false); }
    // Removes an item. A missing one raises 5; one that another key names raises 0x80040206
    // unless forced, which empties those keys first. A VISA resource goes from the VISA
    // store alone: hardware items keep its name.
    void RemoveSection(const std::string& sectionName, bool byForce);

    // Renames an item and every key that names it; the item keeps its place. A name in use
    // (letter case ignored, the item itself included) raises 0x80040207, one that cannot
    // stand in a header 0x80040208.
    void ChangeName(const std::string& oldName, const std::string& newName);

    // The names of the items of that type word, in store order; never VISA resources.
    TextCollection ListAllAvailable(const std::string& secType) const;

    // Undoes the link that a tree node stands for, given its tag and its parent's tag (a
    // view root's, or empty): below a root the item itself is removed.
    void DetachNode(const std::string& nodeTag, const std::string& parentTag);

    // Adds the key to the item, typed by its kind; a missing item raises 0x80040201.
    void AddAttribute(const std::string& sectionName, const KeyPtr& aKey);
    // Removes the item's first key of that name and has the view list the item again.
    void RemoveAttribute(const std::string& setupName, const std::string& keyName);
    // Sets every key of that name of the item; a missing key is not added.
    void ChangeKeyValue(const std::string& setupName, const std::string& keyName,
                        const std::string& value);
    // The values of the hardware item's keys "ResourceDesc" and "Description" (names with
    // letter case); an out argument whose key is missing keeps what it held.
    void ReadHardwareRescource(const std::string& hardwareName, std::string& resName,
                               std::string& desc) const;

  private:
    void GetDefaultIniFile();
    void ConstructIniTree();
    void PurgeSections();
    std::string DefaultIniFile() const;
    std::shared_ptr<IConfigView> View() const { return view_.lock(); }

    void AddSection(const SectionPtr& section, const std::string& name);
    std::string MakeUniqueName(const std::string& base) const;
    // Files a built line in a held section, typed by the section's kind.
    void AppendLine(Section& section, const std::string& line);
    void AttachItem(const std::string& item, const std::string& value, const std::string& keyName);
    void DetachItem(const std::string& item, const std::string& keyName);
    void SelectParentItem();
    bool RemoveNode(const std::string& nodeTag);
    void ReplaceReferences(const std::string& oldValue, const std::string& newValue);
    void RenameLogicalNameEntry(const std::string& oldName, const std::string& newName);
    // The VISA store; raises 0x80040201 without one.
    store::VisaConfig& VisaStore() const;
    // True when the name can stand between the brackets of one header line.
    static bool FitsHeader(const std::string& name);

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
