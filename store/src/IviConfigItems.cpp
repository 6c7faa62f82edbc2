// The editing half of the IVI store: adding, linking, unlinking, renaming and removing items,
// the table of logical names, and the reference rules that keep the items consistent.
#include <initializer_list>

#include "com/ComError.h"
#include "com/Text.h"
#include "store/ConfiguratorEnums.h"
#include "store/IviConfig.h"
#include "store/Referer.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

const char* const kLogicalNamesSection = "IviLogicalNames";
const char* const kLogicalNameWord = "LogicalName";

com::ComError IviError(std::int32_t n) {
    return ConfigError(ErrorOrigin::IviConfig, n);
}

// Texts that go into lines of the file: one that would end its line is refused before
// anything changes, as a key refuses such a value.
void CheckLineTexts(std::initializer_list<const std::string*> texts) {
    for (const std::string* text : texts) {
        if (BreaksLine(*text))
            throw com::ComError::Runtime(5, "IviConfig");
    }
}

// A logical name is also the name of a line of IviLogicalNames, so it must read back as
// that name: not empty, no "=" or ";", no blank at either end.
void CheckLogicalName(const std::string& logicalName) {
    // With "a=b" the table line would be "a=b = VInstr->X", whose first equals sign lies inside
    // the name, so the line would no longer give back "a=b".
    const bool fits = !logicalName.empty() &&
                      logicalName.find_first_of("=;") == std::string::npos &&
                      logicalName.front() != ' ' && logicalName.back() != ' ';
    // Brackets are refused as well, because the same name also ends up in the header of its own
    // LogicalName section.
    if (!fits || BreaksLine(logicalName) || logicalName.find_first_of("[]") != std::string::npos)
        throw IviError(8);
}

// Gives the part behind the type word, "Scope" for "LogicalName->Scope"; LogicalNameItem goes the
// other way.
std::string OwnName(const std::string& itemName) {
    std::string typeWord;
    std::string ownName;
    SplitSectionName(itemName, typeWord, ownName);
    return ownName;
}

// In upper case, so that callers can compare with literals such as "VINSTR" by plain equality,
// however the tag is written.
std::string UpperTypeWord(const std::string& itemName) {
    std::string typeWord;
    std::string ownName;
    SplitSectionName(itemName, typeWord, ownName);
    return com::UpperAscii(typeWord);
}

std::string LogicalNameItem(const std::string& logicalName) {
    return std::string(kLogicalNameWord) + "->" + logicalName;
}

// Adding, attaching and renaming build their table lines here, so they keep one format.
std::string MappingLine(const std::string& logicalName, const std::string& instrName) {
    return logicalName + " = " + instrName;
}

}  // namespace

// A section name stands between brackets on a single line, so a bracket or a line break inside it
// would spoil the header when the file is read again.
bool IviConfig::FitsHeader(const std::string& name) {
    return !BreaksLine(name) && name.find_first_of("[]") == std::string::npos;
}

// Edits of VISA resources go through here, so that a store without VISA support ends them with an
// error and not with a null dereference.
VisaConfig& IviConfig::VisaStore() const {
    if (!visaConfig_)
        throw IviError(Configurator_UnexpectedError);
    return *visaConfig_;
}

// Makes no check of its own: callers must have made sure that the name is valid and free. The
// section is typed before it is filed, then becomes the current item.
void IviConfig::AddSection(const SectionPtr& section, const std::string& name) {
    section->ApplySectionType(GetSectionTypeCode(name));
    sections_.Add(section, name);
    SetCurrentItem(name);
    changed_ = true;
}

// Tries the numbers 1 to 100 in turn. With "VInstr->NewInstrument1" and "VInstr->NewInstrument2"
// taken, the base "VInstr->NewInstrument" gives "VInstr->NewInstrument3".
std::string IviConfig::MakeUniqueName(const std::string& base) const {
    for (int i = 1; i <= 100; ++i) {
        std::string candidate = base + std::to_string(i);
        if (!FindSection(candidate))
            return candidate;
    }
    // All taken: the add's validation refuses this one.
    return base + "100";
}

// For sections that are already typed: the late line is classified here on its own, by the type
// its section's name gives.
void IviConfig::AppendLine(Section& section, const std::string& line) {
    if (const KeyPtr key = section.AddKeys(line))
        key->ClassifyBySectionType(GetSectionTypeCode(section.Name()));
    // A filed line is itself unmarked: the store records the change.
    changed_ = true;
}

namespace {

// Makes the section of a new item, validated and filled with its lines in order.
SectionPtr NewItem(const IviConfig& ivi, const std::string& name, std::int32_t kind,
                   std::initializer_list<std::string> lines) {
    // The name and all the lines are checked before the section is made, and the section reaches
    // the store only through the caller's AddSection, so a refused item leaves the store as it
    // was.
    ivi.ValidateNewSectionName(name, kind);
    // A line whose text would end it early is refused before anything changes.
    for (const std::string& line : lines)
        CheckLineTexts({&line});
    auto section = std::make_shared<Section>();
    section->SetName(name);
    for (const std::string& line : lines)
        section->AddKeys(line);
    return section;
}

// An empty text becomes a bare pair of quotes, so the line still has something after its equals
// sign.
std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// An empty name asks for a generated one; a given name must already carry its type word, because
// NewItem checks the kind against it. The name really used is returned, and the other adding
// methods that return a name work the same way.
std::string IviConfig::AddNewInstrument(
    const std::string& name, const std::string& description, const std::string& hardware,
    const std::string& driver, const std::string& defaultSetup, const std::string& simulationVInstr,
    const std::string& driverSetup, const std::string& virtualChannelNames, bool isSimulationVInstr,
    bool cache, bool rangeCheck, bool queryInstrStatus, bool recordCoercions, bool simulate,
    bool useSpecificSimulation, bool spy, bool interchangeCheck) {
    const std::string itemName = name.empty() ? MakeUniqueName("VInstr->NewInstrument") : name;
    const SectionPtr section =
        NewItem(*this, itemName, Kind_VInstr,
                {
                    "Description = " + description,
                    "Hardware = " + hardware,
                    "Driver = " + driver,
                    "DefaultSetup = " + defaultSetup,
                    "SimulationVInstr = " + Quote(simulationVInstr),
                    "DriverSetup = " + Quote(driverSetup),
                    "VirtualChannelNames = " + Quote(virtualChannelNames),
                    "IsSimulationVInstr = " + BoolToText(isSimulationVInstr),
                    "Cache = " + BoolToText(cache),
                    "RangeCheck = " + BoolToText(rangeCheck),
                    "QueryInstrStatus = " + BoolToText(queryInstrStatus),
                    "RecordCoercions = " + BoolToText(recordCoercions),
                    "Simulate = " + BoolToText(simulate),
                    "UseSpecificSimulation = " + BoolToText(useSpecificSimulation),
                    "Spy = " + BoolToText(spy),
                    "InterchangeCheck = " + BoolToText(interchangeCheck),
                });
    AddSection(section, itemName);
    return itemName;
}

std::string IviConfig::AddNewDriver(const std::string& name, const std::string& description,
                                    const std::string& modulePath, const std::string& prefix,
                                    const std::string& interfaceName, bool isSimulationDriver,
                                    const std::string& className) {
    const std::string itemName = name.empty() ? MakeUniqueName("Driver->NewDriver") : name;
    const SectionPtr section = NewItem(*this, itemName, Kind_Driver,
                                       {
                                           "Description = " + description,
                                           "ModulePath = " + modulePath,
                                           "Prefix = " + prefix,
                                           "Interface = " + interfaceName,
                                           "IsSimulationDriver = " + BoolToText(isSimulationDriver),
                                           "Class = " + className,
                                       });
    AddSection(section, itemName);
    return itemName;
}

// The setup starts without lines; AddAttribute can fill it afterwards.
std::string IviConfig::AddNewDefaultSetup(const std::string& name) {
    const std::string itemName = name.empty() ? MakeUniqueName("DefaultSetup->NewSetup") : name;
    AddSection(NewItem(*this, itemName, Kind_DefaultSetup, {}), itemName);
    return itemName;
}

std::string IviConfig::AddNewClass(const std::string& name, const std::string& description,
                                   const std::string& simulationVInstr) {
    const std::string itemName = name.empty() ? MakeUniqueName("Class->NewClass") : name;
    const SectionPtr section =
        NewItem(*this, itemName, Kind_Class,
                {"Description = " + description, "SimulationVInstr = " + simulationVInstr});
    AddSection(section, itemName);
    return itemName;
}

std::string IviConfig::AddNewHardware(const std::string& name, const std::string& description,
                                      const std::string& resourceDesc) {
    const std::string itemName = name.empty() ? MakeUniqueName("Hardware->NewHardware") : name;
    const SectionPtr section =
        NewItem(*this, itemName, Kind_Hardware,
                {"Description = " + description, "ResourceDesc = " + resourceDesc});
    AddSection(section, itemName);
    return itemName;
}

void IviConfig::AddNewVisaResource(const std::string& name, const std::string& desc) {
    // The VISA store knows a resource by its bare name, while the current item keeps the full one.
    // changed_ stays as it is, since none of this store's sections changes.
    VisaStore().AddNewVisaResource(OwnName(name), desc);
    SetCurrentItem(name);
}

// A logical name lives in two places: a line in the IviLogicalNames table that maps it to an
// instrument, and a section of its own that holds its description. Both are brought up to date
// here. With an empty logicalName and no such item yet, the section is
// "LogicalName->NewLogicalName1", the table line starts with "NewLogicalName1 = ", and both
// reference parameters return the generated texts.
std::string IviConfig::AddLogicalNames(const std::string& instrName, std::string& logicalName,
                                       std::string& description) {
    std::string item;
    // Work goes on in copies until the checks have passed, so a refused call leaves the caller's
    // strings untouched.
    std::string givenName = logicalName;
    std::string givenDescription = description;
    if (!givenName.empty()) {
        CheckLogicalName(givenName);
        item = LogicalNameItem(givenName);
    } else {
        item = MakeUniqueName(LogicalNameItem("NewLogicalName"));
        givenName = OwnName(item);
        givenDescription = "New logical name";
    }
    CheckLineTexts({&instrName, &givenDescription});
    logicalName = givenName;
    description = givenDescription;

    if (const SectionPtr table = FindSection(kLogicalNamesSection)) {
        if (const KeyPtr line = table->Keys().Find(logicalName)) {
            // An empty instrument name keeps an existing mapping, so a description can be changed
            // without unlinking the name.
            if (!instrName.empty())
                line->Value(instrName);
        } else {
            AppendLine(*table, MappingLine(logicalName, instrName));
        }
    } else {
        auto created = std::make_shared<Section>();
        created->SetName(kLogicalNamesSection);
        // The first mapping goes in before the table is filed; AddSection then types the table and
        // records the change, so AppendLine is not needed.
        created->AddKeys(MappingLine(logicalName, instrName));
        AddSection(created, kLogicalNamesSection);
    }

    // An existing item has its Description lines rewritten and is then finished. One without such
    // a line goes on to have it appended below, as a new item does.
    SectionPtr section = FindSection(item);
    if (section) {
        bool described = false;
        for (const KeyPtr& key : section->Keys()) {
            if (com::SameText(key->NameView(), "Description")) {
                key->Value(description);
                described = true;
            }
        }
        if (described)
            return item;
    }
    if (!section) {
        section = std::make_shared<Section>();
        section->SetName(item);
        AddSection(section, item);
    }
    AppendLine(*section, "Description = " + description);
    // AddSection typed a new section while it was still empty, so it is typed again now that its
    // line is there.
    section->ApplySectionType(Kind_None);
    return item;
}

// Touches only the table: no LogicalName section is made for the name. Unlike AddLogicalNames, it
// overwrites an existing mapping even with an empty instrument name.
std::string IviConfig::AttachLogicalNames(const std::string& instrName,
                                          const std::string& logicalName) {
    CheckLogicalName(logicalName);
    CheckLineTexts({&instrName});
    if (const SectionPtr table = FindSection(kLogicalNamesSection)) {
        if (const KeyPtr line = table->Keys().Find(logicalName)) {
            line->Value(instrName);
        } else {
            AppendLine(*table, MappingLine(logicalName, instrName));
        }
    } else {
        auto created = std::make_shared<Section>();
        created->SetName(kLogicalNamesSection);
        created->AddKeys(MappingLine(logicalName, instrName));
        AddSection(created, kLogicalNamesSection);
    }
    SetCurrentItem(LogicalNameItem(logicalName));
    return CurrentItemName();
}

// The instrument is not looked at: the line goes whichever instrument it maps to. Without a table
// or a matching line nothing changes, and the current item stays too.
void IviConfig::DetachLogicalName(const std::string&, const std::string& logicalName) {
    const SectionPtr table = FindSection(kLogicalNamesSection);
    if (!table)
        return;
    const std::int32_t index = table->Keys().IndexOf(logicalName);
    if (!index)
        return;
    table->Keys().Remove(index);
    // A removed line takes its own mark with it, so the store has to record the removal.
    changed_ = true;
    SelectParentItem();
}

void IviConfig::RemoveLogicalName(const std::string& instrName, const std::string& logicalName) {
    // The table line and the item are removed independently, so a name that has only one of the
    // two is still cleared away.
    DetachLogicalName(instrName, logicalName);
    // The item goes without a reference check: nothing refers to a logical name's item.
    if (const std::int32_t index = sections_.IndexOf(LogicalNameItem(logicalName))) {
        sections_.Remove(index);
        changed_ = true;
    }
}

// Links by writing the other item's full name as a value: item "VInstr->Scope", value
// "Driver->Abc" and key "Driver" give the line "Driver = Driver->Abc". Existing lines of that key
// are overwritten, and one is appended if there is none. An unknown item is passed over silently;
// otherwise the linked item becomes the current one.
void IviConfig::AttachItem(const std::string& item, const std::string& value,
                           const std::string& keyName) {
    const SectionPtr section = FindSection(item);
    if (!section)
        return;
    CheckLineTexts({&value});
    bool found = false;
    for (const KeyPtr& key : section->Keys()) {
        if (com::SameText(key->NameView(), keyName)) {
            key->Value(value);
            found = true;
        }
    }
    if (!found)
        AppendLine(*section, keyName + " = " + value);
    SetCurrentItem(value);
}

// Only the value is emptied. The line stays, and a later AttachItem fills it again in the same
// place.
void IviConfig::DetachItem(const std::string& item, const std::string& keyName) {
    const SectionPtr section = FindSection(item);
    if (!section)
        return;
    // The walk uses a snapshot because SelectParentItem calls into the view between keys; a change
    // to the list meanwhile does not disturb the loop.
    for (const KeyPtr& key : section->Keys().Snapshot()) {
        if (!com::SameText(key->NameView(), keyName))
            continue;
        key->Value("");
        SelectParentItem();
    }
}

void IviConfig::AttachDriver(const std::string& instrName, const std::string& driverName) {
    AttachItem(instrName, driverName, "Driver");
}

void IviConfig::AttachHardware(const std::string& instrName, const std::string& hardwareName) {
    AttachItem(instrName, hardwareName, "Hardware");
}

void IviConfig::AttachDefaultSetup(const std::string& instrName, const std::string& defaultName) {
    AttachItem(instrName, defaultName, "DefaultSetup");
}

void IviConfig::DetachDriver(const std::string& instrName, const std::string& driverName) {
    // The link is a line in one of the two sections, and the type of the first name tells which:
    // an instrument holds its "Driver" line itself, while for a class the line is the driver's
    // "Class".
    switch (GetSectionTypeCode(instrName)) {
        case Kind_VInstr:
            DetachItem(instrName, "Driver");
            break;
        case Kind_Class:
            // A class given first: the driver is unlinked from it.
            DetachItem(driverName, "Class");
            break;
        default:
            break;
    }
}

// The hardware name is not looked at: whatever the instrument's Hardware line holds is unlinked.
void IviConfig::DetachHardware(const std::string& instrName, const std::string&) {
    DetachItem(instrName, "Hardware");
}

void IviConfig::DetachDefaultSetup(const std::string& instrName, const std::string&) {
    DetachItem(instrName, "DefaultSetup");
}

// VISA resources are handed to their own store and skip the reference check below. For the other
// kinds a referenced item is refused unless byForce is set, and then the references are emptied
// before the section goes, so none is left pointing at it.
void IviConfig::RemoveSection(const std::string& sectionName, bool byForce) {
    if (GetSectionTypeCode(sectionName) == Kind_Visa) {
        VisaStore().DeleteVisaResource(OwnName(sectionName));
        return;
    }
    const std::int32_t index = sections_.IndexOf(sectionName);
    if (!index)
        throw com::ComError::Runtime(5, "IviConfig");

    Referer referer;
    referer.WhoReferToMe(sections_, sectionName, "");
    if (referer.Referers().Count() > 0) {
        if (!byForce)
            throw IviError(Configurator_CannotRemoveItemError);
        for (const SectionPtr& section : referer.Referers()) {
            for (const KeyPtr& key : section->Keys()) {
                // Only a value that is the whole section name counts; a name inside a longer text
                // is left alone.
                if (com::SameText(key->ValueView(), sectionName))
                    key->Value("");
            }
        }
    }
    // The index found at the start still holds, because emptying references changes keys and not
    // the list of sections.
    sections_.Remove(index);
    changed_ = true;
    SelectParentItem();
}

// Renames an item and then whatever refers to it. The checks come before the first edit, so a
// refused name changes nothing. The type word of newName decides whether this store or the VISA
// store does the renaming.
void IviConfig::ChangeName(const std::string& oldName, const std::string& newName) {
    if (newName == oldName)
        return;
    if (!FitsHeader(newName))
        throw IviError(8);
    std::string oldType;
    std::string oldOwn;
    SplitSectionName(oldName, oldType, oldOwn);
    // A logical name is also a key in the table, so its new name must pass the stricter check as
    // well.
    const bool logicalName = com::SameText(oldType, kLogicalNameWord);
    if (logicalName)
        CheckLogicalName(OwnName(newName));

    const std::int32_t kind = GetSectionTypeCode(newName);
    if (kind == Kind_Visa) {
        // The VISA store's own list, not the view sections, which keep a renamed
        // resource's old name.
        store::VisaConfig& visa = VisaStore();
        const std::string newResource = OwnName(newName);
        for (const StringItem& resource : visa.Resources()) {
            if (com::SameText(resource.StrItem, newResource))
                throw IviError(Configurator_ItemNameExistsError);
        }
        visa.RenameVisaResource(oldOwn, newResource);
        // References to a resource hold its bare name, as in a hardware's ResourceDesc, so the
        // parts without type word are exchanged here; the other kinds exchange full item names.
        ReplaceReferences(oldOwn, newResource);
        SetCurrentItem(newName);
        return;
    }

    for (const SectionPtr& section : GetSections(kind)) {
        if (com::SameText(section->Name(), newName))
            throw IviError(Configurator_ItemNameExistsError);
    }
    // Taken out, renamed and put back at the same index: the collection files sections by name, so
    // the entry must be made anew, and the section keeps its place in the order. The local pointer
    // keeps the section alive in between.
    if (const std::int32_t index = sections_.IndexOf(oldName)) {
        const SectionPtr section = sections_.Item(index);
        sections_.Remove(index);
        section->Rename(newName);
        sections_.Insert(index, section, newName);
    }
    if (logicalName)
        RenameLogicalNameEntry(oldOwn, OwnName(newName));
    ReplaceReferences(oldName, newName);
    SetCurrentItem(newName);
}

// Matches whole values under any key name, the table of logical names included: renaming
// "VInstr->A" to "VInstr->B" turns "Scope = VInstr->A" into "Scope = VInstr->B".
void IviConfig::ReplaceReferences(const std::string& oldValue, const std::string& newValue) {
    // An empty value refers to nothing; lines without a name hold no value at all.
    if (oldValue.empty())
        return;
    for (const SectionPtr& section : sections_) {
        for (const KeyPtr& key : section->Keys()) {
            if (!key->NameView().empty() && com::SameText(key->ValueView(), oldValue))
                key->Value(newValue);
        }
    }
}

void IviConfig::RenameLogicalNameEntry(const std::string& oldName, const std::string& newName) {
    const SectionPtr table = FindSection(kLogicalNamesSection);
    if (!table || oldName.empty())
        return;
    for (const KeyPtr& line : table->Keys().Snapshot()) {
        if (!com::SameText(line->Name(), oldName))
            continue;
        // The name is the key here, so setting a value is not enough and the raw line is rebuilt:
        // "Old = VInstr->Scope" becomes "New = VInstr->Scope". The old value is read before the
        // line is overwritten, and the change mark is set by hand.
        line->rawData(MappingLine(newName, line->Value()));
        line->IsDirty(true);
    }
}

TextCollection IviConfig::ListAllAvailable(const std::string& secType) const {
    TextCollection names;
    for (const SectionPtr& section : sections_) {
        // Compares the type text kept in each section, not the type code of its name. VISA
        // resources are not in this list and so do not appear.
        if (com::SameText(section->SectionType(), secType))
            names.Add(section->Name());
    }
    return names;
}

// Cuts the link between a node and its parent in the tree. The link is stored in only one of the
// two sections, and which one depends on the pair of types, not on who is the parent. A pair that
// no branch names is left alone.
void IviConfig::DetachNode(const std::string& nodeTag, const std::string& parentTag) {
    // A parent without "->" is no item, so there is no link to cut and the node's own item is
    // removed.
    if (parentTag.find("->") == std::string::npos) {
        RemoveNode(nodeTag);
        return;
    }
    const std::string child = UpperTypeWord(nodeTag);
    const std::string parent = UpperTypeWord(parentTag);
    std::string childWord;
    std::string parentWord;
    std::string unused;
    // The type words are also kept as written, since they serve below as the names of the linking
    // keys.
    SplitSectionName(nodeTag, childWord, unused);
    SplitSectionName(parentTag, parentWord, unused);

    if (parent == "VINSTR" &&
        (child == "HARDWARE" || child == "DEFAULTSETUP" || child == "DRIVER")) {
        // The instrument holds the link under the child's type word, so "Hardware->H1" below
        // "VInstr->Scope" empties that instrument's "Hardware" line.
        DetachItem(parentTag, childWord);
    } else if ((parent == "DRIVER" || parent == "DEFAULTSETUP") && child == "VINSTR") {
        // Here the instrument is the child but still holds the link, now under the parent's type
        // word.
        DetachItem(nodeTag, parentWord);
    } else if (parent == "HARDWARE" && child == "VISA") {
        // The resource is named in the hardware's section, so the hardware is edited here as the
        // parent, and in the opposite case below as the child.
        ChangeKeyValue(parentTag, "ResourceDesc", "");
    } else if (parent == "HARDWARE" && child == "VINSTR") {
        DetachItem(nodeTag, "HARDWARE");
    } else if (parent == "VISA" && child == "HARDWARE") {
        ChangeKeyValue(nodeTag, "ResourceDesc", "");
    } else if (parent == "LOGICALNAME") {
        DetachLogicalName(nodeTag, OwnName(parentTag));
    }
}

// Tells whether the type word is one that can be removed here; for others, such as a class,
// nothing happens and the result is false. Removal is not forced, so an item that is still
// referred to raises the error of RemoveSection.
bool IviConfig::RemoveNode(const std::string& nodeTag) {
    const std::string word = UpperTypeWord(nodeTag);
    if (word == "VINSTR" || word == "DEFAULTSETUP" || word == "HARDWARE" || word == "DRIVER") {
        RemoveSection(nodeTag, false);
        return true;
    }
    if (word == "LOGICALNAME") {
        RemoveLogicalName("", OwnName(nodeTag));
        return true;
    }
    if (word == "VISA") {
        VisaStore().DeleteVisaResource(OwnName(nodeTag));
        return true;
    }
    return false;
}

void IviConfig::AddAttribute(const std::string& sectionName, const KeyPtr& aKey) {
    const SectionPtr section = FindItem(sectionName);
    if (!section)
        throw IviError(Configurator_UnexpectedError);
    if (!aKey)
        throw com::ComError::Runtime(91, "IviConfig");
    // The section may not take the key, so the change is recorded only if this very object is
    // found in its list afterwards.
    section->AddAKey(aKey);
    // The key's own mark says whether its value changed; the store records the new line.
    if (section->Keys().IndexOf(aKey.get()))
        changed_ = true;
}

void IviConfig::RemoveAttribute(const std::string& setupName, const std::string& keyName) {
    const SectionPtr section = FindSection(setupName);
    if (!section)
        return;
    const std::int32_t index = section->Keys().IndexOf(keyName);
    if (!index)
        return;
    section->Keys().Remove(index);
    changed_ = true;
    // The view is asked to show the section under its stored name, which may be written
    // differently from setupName.
    if (const auto view = View())
        view->DisplayNode(section->Name());
}

// Changes existing lines only: unlike AttachItem, it adds none when the key is missing. The
// store's flag is not set here, as a changed value shows in the key's own mark.
void IviConfig::ChangeKeyValue(const std::string& setupName, const std::string& keyName,
                               const std::string& value) {
    if (GetSectionTypeCode(setupName) == Kind_Visa) {
        VisaStore().ChangeKeyValue(OwnName(setupName), keyName, value);
        return;
    }
    const SectionPtr section = FindSection(setupName);
    if (!section || keyName.empty())
        return;
    for (const KeyPtr& key : section->Keys()) {
        if (com::SameText(key->NameView(), keyName))
            key->Value(value);
    }
}

// The first line of each name wins, and the names must match exactly, case included. Whatever is
// not found leaves its parameter as the caller set it, so callers should give both a starting
// value.
void IviConfig::ReadHardwareRescource(const std::string& hardwareName, std::string& resName,
                                      std::string& desc) const {
    const SectionPtr section = FindSection(hardwareName);
    if (!section)
        return;
    bool haveResource = false;
    bool haveDescription = false;
    for (const KeyPtr& key : section->Keys()) {
        if (!haveResource && key->NameView() == "ResourceDesc") {
            resName.assign(key->ValueView());
            haveResource = true;
        } else if (!haveDescription && key->NameView() == "Description") {
            desc.assign(key->ValueView());
            haveDescription = true;
        }
    }
}

// Makes the parent of the view's selected node the current item after an unlink or a removal;
// without a view the current item becomes empty.
void IviConfig::SelectParentItem() {
    std::string parent;
    if (const auto view = View()) {
        try {
            parent = view->SelectedParentTag();
        } catch (const com::ComError&) {
            // No node selected, or one without a parent: no current item.
        }
    }
    SetCurrentItem(parent);
}

}  // namespace store
