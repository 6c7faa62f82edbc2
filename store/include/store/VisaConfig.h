// The VISA store: the VISA configuration file (visaconf.ini) held as sections and keys. The
// three resource sections hold numbered keys (a field name followed by the resource number)
// and their count, and are written back canonically, resource by resource; every other
// section is written back as read. Each resource is also shown as a view section named
// "Visa->" and the resource name, with its stored codes turned into texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/Collection.h"
#include "store/SectionCollection.h"
#include "store/StringItem.h"

namespace store {

class Section;

// A collection of texts without keys, in order.
using TextCollection = com::Collection<std::string>;
// Resources, each filed under "Visa->" and its name.
using ResourceCollection = com::Collection<StringItem>;

class VisaConfig {
  public:
    // Reads the default file. Without a VXIplug&play root or an operating-system folder
    // the store is empty and has no file. A failed read raises 0x80040202: no store.
    VisaConfig();
    // Reads that file instead of the default one; a failed read raises 0x80040202.
    explicit VisaConfig(const std::string& iniFile);
    ~VisaConfig();
    VisaConfig(const VisaConfig&) = delete;
    VisaConfig& operator=(const VisaConfig&) = delete;

    const std::string& IniFile() const { return iniFile_; }
    // Stores the path and reads that file anew. A failed read raises 0x80040202 and leaves
    // the store empty; the path stays stored.
    void IniFile(const std::string& path);

    // Every resource of the three resource sections (by name without regard to case), in
    // section and key order: its name and its interface word "GPIB", "ASRL" or "TCPIP".
    // Two resources of one name without regard to case raise 457.
    ResourceCollection Resources() const;

    // Writes every section to the file (empty: IniFile): the whole text goes to a
    // temporary file beside it, which then replaces the file. Afterwards the store is
    // clean and IniFile is that name. Raises 0x80040203, leaving the file and the store as
    // they were: no file, a resource section without a count that is a whole number, or
    // the file of a failed read, which the store does not hold.
    void SaveIniFile(const std::string& fileName = "");

    // Fills RetSec with the shown fields of the resource and names it "Visa->" and ResName;
    // leaves it untouched when no resource has that name (compared with case).
    void GetVisaResource(const std::string& ResName, Section& RetSec) const;
    // Sets one field (its shown name, as "Parity") of the resource from its shown text
    // (as "Even"), converted to the stored code. A resource that is not there changes
    // nothing; a shown field it lacks is added. A Parity or FlowCtrl text that is no
    // choice and no number raises 13 before anything changes.
    void ChangeKeyValue(const std::string& ResName, const std::string& KeyName,
                        const std::string& NewValue);
    // Within one interface the name is changed in place, as passed; across interfaces the
    // resource is added anew under NewName (with AddNewVisaResource's errors) and the old
    // one deleted. A name that cannot stand as one value of a line raises 0x80040208.
    void RenameVisaResource(const std::string& OldName, const std::string& NewName);
    // Adds the resource, upper-cased, after the existing ones of its interface, with the
    // lines a new resource of that interface has. Raises 0x80040208 for a name of no known
    // interface (or one that cannot stand as a value) and 0x80040207 for a name in use
    // without regard to case, before anything changes.
    void AddNewVisaResource(const std::string& ResName, const std::string& Alias);
    // Removes the resource and numbers the following ones of its section down by one. A
    // resource that is not there changes nothing.
    void DeleteVisaResource(const std::string& ResName);

    TextCollection GetBaudRateChoices() const;
    TextCollection GetDataBitsChoices() const;
    TextCollection GetParityChoices() const;
    TextCollection GetStopBitsChoices() const;
    TextCollection GetFlowControlChoices() const;
    // The resource names, in order, each once; nullopt when they cannot be listed.
    std::optional<TextCollection> GetResourceChoices() const;

    bool IsDirty() const;

    // One view section per resource, filed under "Visa->" and the resource name; built on
    // first use, kept up by add, delete and rename, and dropped by a new read.
    SectionCollection& VisaSections();

    // The file's sections in file order, then any resource section created since.
    const SectionCollection& Sections() const { return sections_; }

  private:
    struct Located;

    void GetDefaultIniFile();
    void ConstructIniTree();
    void PurgeSections();
    std::string RenderFile() const;
    void WriteResourceSection(const Section& section, std::string& out) const;
    void BuildVisaSections();
    SectionPtr AddVisaSection(const std::string& resName);
    SectionPtr RemoveVisaSection(const std::string& resName);
    SectionPtr FirstSection(const std::string& name) const;
    Located FindResourceSection(const std::string& resName) const;
    SectionPtr CreateResourceSection(std::int32_t interfaceCode);
    std::vector<StringItem> ResourceWalk() const;

    std::string iniFile_;
    SectionCollection sections_;
    bool changed_ = false;
    SectionCollection visaSections_;
    bool visaSectionsBuilt_ = false;
    // Files that held configuration the store failed to read: saving over one would lose
    // what it held, so the store refuses to.
    std::vector<std::string> unreadFiles_;
};

}  // namespace store
