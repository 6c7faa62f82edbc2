#include "store/VisaConfig.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "TextFile.h"
#include "com/ComError.h"
#include "com/Text.h"
#include "com/Variant.h"
#include "store/ConfiguratorEnums.h"
#include "store/Key.h"
#include "store/RegistryHelpers.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

// The field names of a resource's numbered keys; a name's place is its field number.
enum Field : std::size_t {
    Field_Name,
    Field_Alias,
    Field_Enabled,
    Field_Static,
    Field_SystemName,
    Field_BaudRate,
    Field_DataBits,
    Field_Parity,
    Field_StopBits,
    Field_FlowCtrl,
    Field_Count,
};
constexpr std::array<std::string_view, Field_Count> kFieldNames = {
    "Name",     "Alias",    "Enabled", "Static",   "SystemName",
    "BaudRate", "DataBits", "Parity",  "StopBits", "FlowCtrl",
};

// Interface codes of resource names.
enum Interface : std::int32_t {
    Interface_None = -1,
    Interface_ASRL = 0,
    Interface_GPIB = 1,
    Interface_TCPIP = 2,
};

const char* const kCountKey = "NumOfResources";
const std::string kViewPrefix = "Visa->";

com::ComError VisaError(std::int32_t n, const std::string& cause = {}) {
    return ConfigError(ErrorOrigin::VisaConfig, n, cause);
}

std::int32_t ResourceInterfaceType(std::string_view name) {
    if (com::StartsWithText(name, "GPIB"))
        return Interface_GPIB;
    if (com::StartsWithText(name, "ASRL"))
        return Interface_ASRL;
    if (com::StartsWithText(name, "TCPIP"))
        return Interface_TCPIP;
    return Interface_None;
}

std::string ResourceSectionName(std::int32_t code) {
    switch (code) {
        case Interface_ASRL:
            return "ASRL-RSRC-ALIAS";
        case Interface_GPIB:
            return "GPIB-RSRC-ALIAS";
        case Interface_TCPIP:
            return "TCPIP-RSRCS";
        default:
            return "";
    }
}

std::string InterfaceWord(std::int32_t code) {
    const std::string name = ResourceSectionName(code);
    return name.substr(0, name.find('-'));
}

// The interface of a resource section by its name without regard to case; -1 for any
// other section.
std::int32_t SectionInterface(const std::string& sectionName) {
    for (std::int32_t code : {Interface_ASRL, Interface_GPIB, Interface_TCPIP}) {
        if (com::SameText(sectionName, ResourceSectionName(code)))
            return code;
    }
    return Interface_None;
}

// Only these spellings are rewritten canonically; any other is written as read.
bool IsCanonicalResourceSection(const std::string& sectionName) {
    for (std::int32_t code : {Interface_ASRL, Interface_GPIB, Interface_TCPIP}) {
        if (sectionName == ResourceSectionName(code))
            return true;
    }
    return false;
}

bool ContainsText(std::string_view text, std::string_view part) {
    return com::LowerAscii(text).find(com::LowerAscii(part)) != std::string::npos;
}

// A key name of a resource: a field name and the resource number, written in decimal
// without sign, blanks or leading zeros.
struct FieldKey {
    Field field;
    std::int32_t number;
};

// exactCase: the field name must be spelled as in the table, as the writer wants it;
// otherwise it is compared without regard to case, as key lookups are.
std::optional<FieldKey> ParseFieldKey(std::string_view name, bool exactCase) {
    for (std::size_t f = 0; f < Field_Count; ++f) {
        const std::string_view field = kFieldNames[f];
        if (name.size() <= field.size())
            continue;
        const std::string_view head = name.substr(0, field.size());
        if (exactCase ? head != field : !com::SameText(head, field))
            continue;
        // No field name begins another, so no other field can match.
        const std::string_view digits = name.substr(field.size());
        if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
            return std::nullopt;
        std::int32_t number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return FieldKey{static_cast<Field>(f), number};
    }
    return std::nullopt;
}

// The number of the resource a key names: only a Name key followed by a number names one,
// never a key that merely holds the same text (an Alias equal to a name).
std::optional<std::int32_t> ResourceNumber(const Key& key) {
    const auto parsed = ParseFieldKey(key.NameView(), false);
    if (!parsed || parsed->field != Field_Name)
        return std::nullopt;
    return parsed->number;
}

// The highest resource number of any field key of the section; -1 when there is none.
std::int64_t HighestNumber(const Section& section) {
    std::int64_t highest = -1;
    for (const KeyPtr& key : section.Keys()) {
        if (const auto parsed = ParseFieldKey(key->NameView(), false))
            highest = std::max<std::int64_t>(highest, parsed->number);
    }
    return highest;
}

// The number a whole text is (blanks around it allowed), or nullopt.
std::optional<double> WholeNumber(const std::string& text) {
    double value = 0;
    if (!com::ParseNumber(text, &value))
        return std::nullopt;
    return value;
}

// A resource count must be a whole number from 0: written as it stands, a negative or
// broken count would drop resources from the file. (A count that is no number at all, or
// too big, fails the save instead.)
std::string CheckResourceCounts(const SectionCollection& sections) {
    for (const SectionPtr& section : sections) {
        if (!IsCanonicalResourceSection(section->Name()))
            continue;
        const KeyPtr count = section->Keys().Find(kCountKey);
        if (!count)
            continue;
        const auto number = WholeNumber(count->Value());
        if (number && (*number < 0 || *number != std::trunc(*number))) {
            return std::string(kCountKey) + " of [" + section->Name() + "] is " + count->Value() +
                   "; it must be a whole number from 0.";
        }
    }
    return {};
}

// The number a text begins with: blanks skipped, reading stops at the first character
// that cannot continue the number, none gives 0; rounded to a whole number, halves to even.
// Raises 6 when it does not fit 32 bits.
std::int32_t LeadingWholeNumber(const std::string& text) {
    const auto digit = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    std::size_t digits = 0;
    for (; digit(end); ++end)
        ++digits;
    if (end < text.size() && text[end] == '.') {
        for (++end; digit(end); ++end)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (digit(exponent)) {
            for (end = exponent; digit(end);)
                ++end;
        }
    }
    const auto value = WholeNumber(text.substr(start, end - start));
    if (!value)
        throw com::ComError::Runtime(6, "VisaConfig");
    return com::Variant(*value).ToInt32();
}

// A text that a key line gives back unchanged as its value: no line break, no ";", no
// outer blanks or quotes to be taken off.
bool StandsAsValue(const std::string& text) {
    if (BreaksLine(text))
        return false;
    const Key probe("Name0 = " + text);
    return probe.Value() == text;
}

// Stored codes and shown texts of the parity and flow-control fields.
struct Code {
    std::int32_t code;
    const char* shown;
};
constexpr Code kParityCodes[] = {{0, "None"}, {1, "Odd"}, {2, "Even"}, {3, "Mark"}, {4, "Space"}};
constexpr Code kFlowControlCodes[] = {
    {0, "None"}, {1, "Xon/Xoff"}, {2, "RTS/CTS"}, {4, "DTR/DSR"}, {6, "Hardware"}};

// The shown text of a stored code; another number, or no number, is shown as stored.
template <std::size_t N>
std::string CodeText(const Code (&codes)[N], const std::string& stored) {
    if (const auto number = WholeNumber(stored)) {
        for (const Code& code : codes) {
            if (*number == code.code)
                return code.shown;
        }
    }
    return stored;
}

// The stored code of a shown text (compared without regard to case); any other text is
// read as a whole number and stored as its decimal text. A text that is no number raises
// 13.
template <std::size_t N>
std::string TextCode(const Code (&codes)[N], const std::string& shown) {
    for (const Code& code : codes) {
        if (com::SameText(shown, code.shown))
            return std::to_string(code.code);
    }
    return std::to_string(com::Variant(shown).ToInt32());
}

std::string ParityText(const std::string& stored) {
    return CodeText(kParityCodes, stored);
}
std::string ParityCode(const std::string& shown) {
    return TextCode(kParityCodes, shown);
}
std::string FlowControlText(const std::string& stored) {
    return CodeText(kFlowControlCodes, stored);
}
std::string FlowControlCode(const std::string& shown) {
    return TextCode(kFlowControlCodes, shown);
}

// Stop bits are stored in tenths: 15 is shown as "1.5".
std::string StopBitsText(const std::string& stored) {
    const auto number = WholeNumber(stored);
    if (!number)
        return stored;
    char text[400];
    // Adding 0.0 turns a negative zero into a plain one.
    std::snprintf(text, sizeof text, "%.1f", *number / 10 + 0.0);
    return text;
}

std::string StopBitsCode(const std::string& shown) {
    const auto number = WholeNumber(shown);
    if (!number)
        return shown;
    try {
        return std::to_string(com::Variant(*number * 10).ToInt16());
    } catch (const com::ComError&) {
        // Beyond a 16-bit code: kept as typed.
        return shown;
    }
}

std::string FlagText(const std::string& stored) {
    const auto number = WholeNumber(stored);
    return FlagToText(number && *number == 1 ? 1 : 0);
}

// How a key of a VISA section is typed and shown, by its exact name.
enum class Shown { AsStored, Flag, Parity, StopBits, FlowControl };
struct VisaRule {
    std::string_view name;
    std::int32_t type;
    std::int32_t context;
    Shown shown;
};
constexpr VisaRule kVisaRules[] = {
    {"Name", ValueType_Text, 38, Shown::AsStored},
    {"Alias", ValueType_Text, 48, Shown::AsStored},
    {"Enabled", ValueType_Boolean, 50, Shown::Flag},
    {"Static", ValueType_Boolean, 51, Shown::Flag},
    {"SystemName", ValueType_Text, 49, Shown::AsStored},
    {"BaudRate", ValueType_OpenChoice, 52, Shown::AsStored},
    {"DataBits", ValueType_ClosedChoice, 53, Shown::AsStored},
    {"Parity", ValueType_ClosedChoice, 54, Shown::Parity},
    {"StopBits", ValueType_ClosedChoice, 55, Shown::StopBits},
    {"FlowCtrl", ValueType_OpenChoice, 56, Shown::FlowControl},
};
constexpr std::int32_t kOtherKeyContext = 38;

std::string ShownValue(Shown shown, const std::string& stored) {
    switch (shown) {
        case Shown::Flag:
            return FlagText(stored);
        case Shown::Parity:
            return ParityText(stored);
        case Shown::StopBits:
            return StopBitsText(stored);
        case Shown::FlowControl:
            return FlowControlText(stored);
        case Shown::AsStored:
            break;
    }
    return stored;
}

// Types the keys of a section of the VISA store. convert: the section is a view section,
// whose shown values replace the stored codes; a section of the file keeps its values,
// since it is written back.
void ClassifyVisaSection(Section& section, bool convert) {
    const std::string& type = section.SectionType();
    const bool visa = com::SameText(type, "VISA") || SectionInterface(type) != Interface_None;
    section.context(GetHelpContextOfType(Kind_Visa));
    section.IsExpanded(false);
    for (const KeyPtr& key : section.Keys()) {
        key->ValueType(ValueType_Unclassified);  // a line without a name: 0 and context 1
        if (key->NameView().empty())
            continue;
        const VisaRule* rule = nullptr;
        if (visa) {
            for (const VisaRule& r : kVisaRules) {
                if (key->NameView() == r.name)
                    rule = &r;
            }
        }
        if (!rule) {
            key->context(kOtherKeyContext);
            continue;
        }
        key->ValueType(rule->type);
        key->context(rule->context);
        if (!convert)
            continue;
        const std::string shown = ShownValue(rule->shown, key->Value());
        if (shown != key->Value()) {
            key->Value(shown);
            key->IsDirty(false);  // a view section is never written
        }
    }
}

// The fields a resource of that interface shows; a serial resource shows its serial
// settings only when it is a COM port.
std::vector<Field> ShownFields(std::int32_t code, const Section& section,
                               const std::string& number) {
    switch (code) {
        case Interface_GPIB:
            return {Field_Name, Field_Alias, Field_Enabled, Field_Static};
        case Interface_TCPIP:
            return {Field_Name, Field_Alias, Field_Enabled};
        case Interface_ASRL: {
            const KeyPtr systemName =
                section.Keys().Find(std::string(kFieldNames[Field_SystemName]) + number);
            if (systemName && systemName->Value().find("COM") != std::string::npos) {
                return {Field_Name,       Field_Alias,    Field_Enabled,  Field_Static,
                        Field_SystemName, Field_BaudRate, Field_DataBits, Field_Parity,
                        Field_StopBits,   Field_FlowCtrl};
            }
            return {Field_Name, Field_Alias, Field_Enabled, Field_Static, Field_SystemName};
        }
        default:
            return {};
    }
}

void CopyResourceToView(const Section& section, std::int32_t code, const std::string& number,
                        Section& view) {
    for (Field field : ShownFields(code, section, number)) {
        const std::string name(kFieldNames[field]);
        const KeyPtr stored = section.Keys().Find(name + number);
        const std::string value = stored ? stored->Value() : "";
        view.AddKeys(name + " = " + value);
        // The line is parsed again: a value it does not give back (a ";", outer blanks or
        // quotes) is set as stored.
        const KeyPtr shown = view.Keys().Find(name);
        if (shown && shown->Value() != value && !BreaksLine(value)) {
            shown->Value(value);
            shown->IsDirty(false);
        }
    }
}

// The lines of a new resource number i, in the order they are written.
std::vector<std::string> NewResourceLines(std::int32_t code, const std::string& name,
                                          const std::string& alias, std::int64_t i) {
    const std::string n = std::to_string(i);
    const auto line = [&](Field field, const std::string& value) {
        return std::string(kFieldNames[field]) + n + " = " + value;
    };
    switch (code) {
        case Interface_GPIB:
            return {line(Field_Name, name), line(Field_Alias, alias), line(Field_Enabled, "1"),
                    line(Field_Static, "1")};
        case Interface_TCPIP:
            return {line(Field_Name, name), line(Field_Enabled, "1")};
        case Interface_ASRL: {
            // The port is the number between "ASRL" and "::"; ports from 10 on are
            // parallel ports, LPT1 upwards.
            std::int32_t port = 0;
            try {
                const std::size_t end = name.find("::");
                port = com::Variant(name.substr(4, end == std::string::npos ? end : end - 4))
                           .ToInt32();
            } catch (const com::ComError&) {
                port = 0;  // no number: port 0
            }
            const bool serial = port <= 9;
            const std::string systemName = serial ? "\"COM" + std::to_string(port) + "\""
                                                  : "\"LPT" + std::to_string(port - 9) + "\"";
            return {line(Field_Name, name),
                    line(Field_Alias, alias),
                    line(Field_Enabled, "1"),
                    line(Field_Static, "1"),
                    line(Field_SystemName, systemName),
                    line(Field_BaudRate, serial ? "9600" : "0"),
                    line(Field_DataBits, serial ? "8" : "0"),
                    line(Field_Parity, "0"),
                    line(Field_StopBits, serial ? "10" : "0"),
                    line(Field_FlowCtrl, "0")};
        }
        default:
            return {};
    }
}

}  // namespace

// A resource found by its name: its section, its interface and its number.
struct VisaConfig::Located {
    SectionPtr section;
    std::int32_t code = Interface_None;
    std::int32_t index = 0;
    std::string number;
};

VisaConfig::VisaConfig() {
    GetDefaultIniFile();
}

VisaConfig::VisaConfig(const std::string& iniFile) {
    IniFile(iniFile);
}

VisaConfig::~VisaConfig() {
    PurgeSections();
}

void VisaConfig::GetDefaultIniFile() {
    const std::string root = GetVxiPnpPath();
    const std::string folder = GetOSFolderName();
    if (root.empty() || folder.empty()) {
        iniFile_.clear();  // no VISA installation known: an empty store without a file
        return;
    }
    IniFile(root + folder + "\\nivisa\\visaconf.ini");
}

void VisaConfig::IniFile(const std::string& path) {
    iniFile_ = path;
    ConstructIniTree();
}

void VisaConfig::ConstructIniTree() {
    PurgeSections();
    changed_ = false;
    // The view sections showed the resources read before.
    visaSections_.Clear();
    visaSectionsBuilt_ = false;

    // The file is read whole into sections of its own, so that a failure leaves nothing
    // half-read in the store.
    SectionCollection read;
    std::string why;
    if (!ReadConfigFile(iniFile_, read, unreadFiles_, &why, CheckResourceCounts))
        throw VisaError(Configurator_FailedToReadError, why);
    for (const SectionPtr& section : read)
        ClassifyVisaSection(*section, false);
    sections_ = std::move(read);
}

void VisaConfig::PurgeSections() {
    sections_.Clear();
}

SectionPtr VisaConfig::FirstSection(const std::string& name) const {
    for (const SectionPtr& section : sections_) {
        if (com::SameText(section->Name(), name))
            return section;
    }
    return nullptr;
}

std::vector<StringItem> VisaConfig::ResourceWalk() const {
    std::vector<StringItem> resources;
    for (const SectionPtr& section : sections_) {
        const std::int32_t code = SectionInterface(section->Name());
        if (code == Interface_None)
            continue;
        for (const KeyPtr& key : section->Keys()) {
            if (ResourceNumber(*key))
                resources.push_back({key->Value(), InterfaceWord(code)});
        }
    }
    return resources;
}

ResourceCollection VisaConfig::Resources() const {
    ResourceCollection resources("VisaConfig");
    for (StringItem& item : ResourceWalk()) {
        const std::string key = kViewPrefix + item.StrItem;
        resources.Add(std::move(item), key);
    }
    return resources;
}

std::string VisaConfig::RenderFile() const {
    std::string text;
    for (const SectionPtr& section : sections_) {
        if (IsCanonicalResourceSection(section->Name())) {
            WriteResourceSection(*section, text);
        } else {
            section->Render(text);
        }
    }
    return text;
}

void VisaConfig::WriteResourceSection(const Section& section, std::string& out) const {
    out += '[';
    out += section.Name();
    out += "]\r\n";
    const KeyPtr count = section.Keys().Find(kCountKey);
    if (!count)
        throw VisaError(Configurator_FailedToWriteError);
    const std::int32_t n = com::Variant(count->Value()).ToInt16();
    // Each resource's keys in the order the section holds them, resources in number order.
    std::map<std::int32_t, std::vector<const Key*>> resources;
    for (const KeyPtr& key : section.Keys()) {
        const auto parsed = ParseFieldKey(key->NameView(), true);
        if (parsed && parsed->number < n)
            resources[parsed->number].push_back(key.get());
    }
    for (const auto& [number, keys] : resources) {
        for (const Key* key : keys)
            key->AppendWritten(out);
    }
    count->AppendWritten(out);
    out += "\r\n";
}

void VisaConfig::SaveIniFile(const std::string& fileName) {
    const std::string target = fileName.empty() ? iniFile_ : fileName;
    if (target.empty() || IsUnread(unreadFiles_, target))
        throw VisaError(Configurator_FailedToWriteError);

    // The whole text is made before the file is touched: a count that is no whole number
    // fails the save with the file as it was.
    std::string text;
    try {
        text = RenderFile();
    } catch (const com::ComError&) {
        throw VisaError(Configurator_FailedToWriteError);
    }
    if (std::string why; !ReplaceFile(target, text, &why))
        throw VisaError(Configurator_FailedToWriteError, why);

    // Also the keys a resource section leaves out count as saved: the store is clean.
    for (const SectionPtr& section : sections_)
        section->MarkSaved();
    changed_ = false;
    iniFile_ = target;
}

bool VisaConfig::IsDirty() const {
    if (changed_)
        return true;
    return std::any_of(sections_.begin(), sections_.end(),
                       [](const SectionPtr& section) { return section->IsModified(); });
}

SectionCollection& VisaConfig::VisaSections() {
    if (!visaSectionsBuilt_)
        BuildVisaSections();
    return visaSections_;
}

void VisaConfig::BuildVisaSections() {
    visaSections_.Clear();
    visaSectionsBuilt_ = true;
    for (const StringItem& resource : ResourceWalk()) {
        // A second resource of one name is passed over; the rest still come.
        if (!visaSections_.Exists(kViewPrefix + resource.StrItem))
            AddVisaSection(resource.StrItem);
    }
}

SectionPtr VisaConfig::AddVisaSection(const std::string& resName) {
    if (!visaSectionsBuilt_)
        return nullptr;
    auto view = std::make_shared<Section>();
    GetVisaResource(resName, *view);
    if (view->IsNotASection())
        return nullptr;
    visaSections_.Add(view, view->Name());
    return view;
}

SectionPtr VisaConfig::RemoveVisaSection(const std::string& resName) {
    if (!visaSectionsBuilt_)
        return nullptr;
    const std::int32_t index = visaSections_.IndexOf(kViewPrefix + resName);
    if (index == 0)
        return nullptr;
    SectionPtr view = visaSections_.Item(index);
    visaSections_.Remove(index);
    return view;
}

void VisaConfig::GetVisaResource(const std::string& ResName, Section& RetSec) const {
    if (ResName.empty())
        return;
    bool found = false;
    for (const SectionPtr& section : sections_) {
        const std::int32_t code = SectionInterface(section->Name());
        // A section is searched when its interface word occurs in the name; also in small
        // letters, as a rename may store it.
        if (code == Interface_None || !ContainsText(ResName, InterfaceWord(code)))
            continue;
        for (const KeyPtr& key : section->Keys()) {
            const auto number = ResourceNumber(*key);
            if (!number || key->ValueView() != ResName)
                continue;
            CopyResourceToView(*section, code, std::to_string(*number), RetSec);
            RetSec.SetName(kViewPrefix + ResName);
            found = true;
        }
    }
    // Typed once, after the last copy: a shown value must not be converted twice.
    if (found)
        ClassifyVisaSection(RetSec, true);
}

VisaConfig::Located VisaConfig::FindResourceSection(const std::string& resName) const {
    Located at;
    at.code = ResourceInterfaceType(resName);
    if (at.code == Interface_None)
        return at;
    const SectionPtr section = FirstSection(ResourceSectionName(at.code));
    if (!section)
        return at;
    for (const KeyPtr& key : section->Keys()) {
        const auto number = ResourceNumber(*key);
        if (number && key->ValueView() == resName) {
            at.section = section;
            at.index = *number;
            at.number = std::to_string(*number);
            return at;
        }
    }
    return at;
}

void VisaConfig::ChangeKeyValue(const std::string& ResName, const std::string& KeyName,
                                const std::string& NewValue) {
    const Located at = FindResourceSection(ResName);
    if (!at.section || KeyName.empty())
        return;
    std::string value = NewValue;
    if (KeyName == "Enabled" || KeyName == "Static") {
        value = std::to_string(TextToFlag(NewValue));
    } else if (KeyName == "Parity") {
        value = ParityCode(NewValue);
    } else if (KeyName == "StopBits") {
        value = StopBitsCode(NewValue);
    } else if (KeyName == "FlowCtrl") {
        value = FlowControlCode(NewValue);
    }
    if (BreaksLine(value))
        throw com::ComError::Runtime(5, "VisaConfig");

    if (const KeyPtr key = at.section->Keys().Find(KeyName + at.number)) {
        key->Value(value);
        return;
    }
    // A shown field the resource has no line for (a TCPIP resource has no Alias line) gets
    // one, so that the change is written.
    const std::vector<Field> shown = ShownFields(at.code, *at.section, at.number);
    const bool isShown = std::any_of(shown.begin(), shown.end(),
                                     [&](Field field) { return KeyName == kFieldNames[field]; });
    if (!isShown)
        return;
    if (const KeyPtr key = at.section->AddKeys(KeyName + at.number + " = ")) {
        key->Value(value);
        ClassifyVisaSection(*at.section, false);
    }
}

SectionPtr VisaConfig::CreateResourceSection(std::int32_t code) {
    auto section = std::make_shared<Section>();
    section->SetName(ResourceSectionName(code));
    section->AddKeys(std::string(kCountKey) + " = 0");
    ClassifyVisaSection(*section, false);
    sections_.Add(section, section->Name());
    changed_ = true;
    return section;
}

void VisaConfig::AddNewVisaResource(const std::string& ResName, const std::string& Alias) {
    const std::string name = com::UpperAscii(ResName);
    const std::int32_t code = ResourceInterfaceType(name);
    if (code == Interface_None || !StandsAsValue(name))
        throw VisaError(8);
    if (BreaksLine(Alias))
        throw com::ComError::Runtime(5, "VisaConfig");
    // Every resource of the store counts, under the name it holds now.
    for (const StringItem& resource : ResourceWalk()) {
        if (com::SameText(resource.StrItem, name))
            throw VisaError(Configurator_ItemNameExistsError);
    }

    SectionPtr section = FirstSection(ResourceSectionName(code));
    if (!section)
        section = CreateResourceSection(code);
    KeyPtr count = section->Keys().Find(kCountKey);
    const std::int64_t counted = count ? LeadingWholeNumber(count->Value()) : 0;
    // Numbered after the count and after every numbered key, so that the new resource never
    // takes over the keys of another.
    const std::int64_t number = std::max<std::int64_t>(counted, HighestNumber(*section) + 1);
    if (number >= 32767)
        throw com::ComError::Runtime(6, "VisaConfig");
    if (!count) {
        // A section without a count gets one, so that its resources are written.
        count = section->AddKeys(std::string(kCountKey) + " = 0");
        changed_ = true;
    }
    count->Value(std::to_string(number + 1));
    for (const std::string& line : NewResourceLines(code, name, Alias, number))
        section->AddKeys(line);
    ClassifyVisaSection(*section, false);
    AddVisaSection(name);
}

void VisaConfig::DeleteVisaResource(const std::string& ResName) {
    const Located at = FindResourceSection(ResName);
    if (!at.section)
        return;
    Section& section = *at.section;
    if (const KeyPtr count = section.Keys().Find(kCountKey)) {
        const std::int32_t n = LeadingWholeNumber(count->Value());
        // A resource beyond the count was never written: the count stays.
        if (at.index < n)
            count->Value(std::to_string(static_cast<std::int64_t>(n) - 1));
    }
    KeyCollection& keys = section.Keys();
    for (const KeyPtr& key : keys.Snapshot()) {
        const auto parsed = ParseFieldKey(key->NameView(), false);
        if (!parsed || parsed->number < at.index)
            continue;
        if (parsed->number == at.index) {
            keys.Remove(keys.IndexOf(key.get()));
            continue;
        }
        // The following resources move down by one. Only the number in the line changes:
        // quotes and comment stay, so the value reads back as it was.
        const std::string& line = key->rawData();
        const std::size_t nameAt = line.find(key->Name());
        const std::string renamed = key->Name().substr(0, kFieldNames[parsed->field].size()) +
                                    std::to_string(parsed->number - 1);
        key->rawData(line.substr(0, nameAt) + renamed + line.substr(nameAt + key->Name().size()));
    }
    changed_ = true;
    RemoveVisaSection(ResName);
}

void VisaConfig::RenameVisaResource(const std::string& OldName, const std::string& NewName) {
    const std::int32_t code = ResourceInterfaceType(OldName);
    if (code != ResourceInterfaceType(NewName)) {
        AddNewVisaResource(NewName, "");
        DeleteVisaResource(OldName);
        return;
    }
    const SectionPtr section =
        code == Interface_None ? nullptr : FirstSection(ResourceSectionName(code));
    if (!section)
        return;
    for (const KeyPtr& key : section->Keys()) {
        if (!ResourceNumber(*key) || !com::SameText(key->ValueView(), OldName))
            continue;
        if (!StandsAsValue(NewName))
            throw VisaError(8);
        key->Value(NewName);
        // The view section follows, so that the resource is shown and checked under its
        // new name.
        if (visaSectionsBuilt_) {
            RemoveVisaSection(OldName);
            AddVisaSection(NewName);
        }
        return;
    }
}

namespace {

TextCollection Texts(std::initializer_list<const char*> texts) {
    TextCollection collection;
    for (const char* text : texts)
        collection.Add(text);
    return collection;
}

}  // namespace

TextCollection VisaConfig::GetBaudRateChoices() const {
    return Texts({"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
                  "230400", "460800", "921600"});
}

TextCollection VisaConfig::GetDataBitsChoices() const {
    return Texts({"4", "5", "6", "7", "8"});
}

TextCollection VisaConfig::GetParityChoices() const {
    return Texts({"Even", "Odd", "None", "Mark", "Space"});
}

TextCollection VisaConfig::GetStopBitsChoices() const {
    return Texts({"1.0", "1.5", "2.0"});
}

TextCollection VisaConfig::GetFlowControlChoices() const {
    return Texts({"Xon/Xoff", "Hardware", "None"});
}

std::optional<TextCollection> VisaConfig::GetResourceChoices() const {
    try {
        TextCollection names;
        std::set<std::string, com::TextLess> seen;
        for (const StringItem& resource : ResourceWalk()) {
            // A name is offered once, however often the file holds it.
            if (seen.insert(resource.StrItem).second)
                names.Add(resource.StrItem);
        }
        return names;
    } catch (const com::ComError&) {
        // No list at all rather than a part of one.
        return std::nullopt;
    }
}

}  // namespace store
