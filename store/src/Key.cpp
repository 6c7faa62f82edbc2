#include "store/Key.h"

#include <algorithm>
#include <string_view>

#include "com/ComError.h"
#include "store/KeyCollection.h"
#include "store/RegistryHelpers.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

const char* const kInstalledDrivers =
    "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\";

// Trims blanks (code 32) only: a tab belongs to the name or value it touches.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

struct Rule {
    std::string_view name;
    std::int32_t type;
    std::int32_t context;
};

const Rule kInstrumentRules[] = {
    {"Description", 1, 22},
    {"IsSimulationVInstr", 3, 21},
    {"Hardware", 6, 16},
    {"Driver", 6, 14},
    {"DriverSetup", 1, 23},
    {"DefaultSetup", 6, 17},
    {"Cache", 3, 24},
    {"RangeCheck", 3, 25},
    {"QueryInstrStatus", 3, 26},
    {"RecordCoercions", 3, 27},
    {"Simulate", 3, 28},
    {"UseSpecificSimulation", 3, 29},
    {"Spy", 3, 30},
    {"InterchangeCheck", 3, 31},
    {"SimulationVInstr", 5, 32},
    {"VirtualChannelNames", 1, 33},
};
const Rule kDriverRules[] = {
    {"Description", 1, 41}, {"ModulePath", 2, 43},         {"Prefix", 1, 42},
    {"Interface", 1, 44},   {"IsSimulationDriver", 3, 45}, {"DriverVersion", 7, 107},
    {"Class", 1, 34},
};
const Rule kLogicalNameRules[] = {{"Description", 1, 57}};
const Rule kHardwareRules[] = {{"Description", 1, 46}, {"ResourceDesc", 5, 47}};
const Rule kClassRules[] = {{"Description", 1, 61}, {"SimulationVInstr", 5, 62}};

// Key names match exactly, case included.
template <std::size_t N>
const Rule* FindRule(const Rule (&rules)[N], const std::string& name) {
    for (const Rule& rule : rules) {
        if (name == rule.name)
            return &rule;
    }
    return nullptr;
}

}  // namespace

Key::Key(const std::string& line) {
    rawData(line);
}

Key::~Key() = default;

void Key::rawData(const std::string& line) {
    if (line.find('\r') != std::string::npos)
        throw com::ComError::Runtime(5, "Key");
    dirty_ = false;
    if (!owner_) {
        rawData_ = line;
        ParseRawData();
        return;
    }
    const std::string oldName = name_;
    rawData_ = line;
    ParseRawData();
    owner_->Renamed(this, oldName);
}

void Key::Value(const std::string& value) {
    if (BreaksLine(value))
        throw com::ComError::Runtime(5, "Key");
    value_ = value;
    dirty_ = true;
}

void Key::ParseRawData() {
    const std::string_view line = rawData_;
    // A ";" between the quotes of a quoted value is part of the value: the comment is
    // looked for after the closing quote.
    std::size_t commentFrom = 0;
    const auto equals = line.find('=');
    const auto firstSemicolon = line.find(';');
    if (equals != std::string_view::npos && equals < firstSemicolon &&
        !TrimBlanks(line.substr(0, equals)).empty()) {
        const auto valueStart = line.find_first_not_of(' ', equals + 1);
        if (valueStart != std::string_view::npos && line[valueStart] == '"') {
            const auto closing = line.find('"', valueStart + 1);
            if (closing != std::string_view::npos)
                commentFrom = closing + 1;
        }
    }

    std::string_view text;
    const auto semicolon =
        firstSemicolon >= commentFrom ? firstSemicolon : line.find(';', commentFrom);
    if (semicolon != std::string_view::npos) {
        commentColumn_ = static_cast<std::int32_t>(semicolon + 1);
        comment_.assign(line.substr(semicolon));
        text = TrimBlanks(line.substr(0, semicolon));
    } else {
        commentColumn_ = 0;
        comment_.clear();
        text = TrimBlanks(line);
    }

    const auto split = text.find('=');
    if (split == std::string_view::npos || split == 0) {
        name_.clear();
        value_.clear();
        quoted_ = false;
        return;
    }
    name_.assign(TrimBlanks(text.substr(0, split)));
    std::string_view value = TrimBlanks(text.substr(split + 1));
    quoted_ = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted_)
        value = value.substr(1, value.size() - 2);
    value_.assign(value);
}

void Key::ValueType(std::int32_t type) {
    if (type == ValueType_NoKey) {
        valueType_ = ValueType_NoKey;
    } else if (type >= ValueType_Text && type <= ValueType_Derived) {
        SetType(type);
    } else if (type == ValueType_Unclassified) {
        ResetValueType();
    }
}

void Key::SetType(std::int32_t type, bool fixedName) {
    valueType_ = type;
    fixedName_ = fixedName;
    context_ = 1;
}

void Key::SetNonKeyType() {
    SetType(ValueType_NoKey);
}

void Key::ResetValueType() {
    if (name_.empty()) {
        SetNonKeyType();
    } else {
        valueType_ = ValueType_Unclassified;
    }
}

void Key::ClassifyBySectionType(std::int32_t kind) {
    ResetValueType();
    if (name_.empty())
        return;

    const Rule* rule = nullptr;
    std::int32_t freeContext = 0;
    switch (kind) {
        case Kind_VInstr:
            rule = FindRule(kInstrumentRules, name_);
            freeContext = 20;
            break;
        case Kind_Driver:
            rule = FindRule(kDriverRules, name_);
            freeContext = 34;
            break;
        case Kind_LogicalName:
            rule = FindRule(kLogicalNameRules, name_);
            freeContext = 19;
            break;
        case Kind_Hardware:
            rule = FindRule(kHardwareRules, name_);
            freeContext = 36;
            break;
        case Kind_DefaultSetup:
            freeContext = 37;
            break;
        case Kind_Class:
            rule = FindRule(kClassRules, name_);
            freeContext = 35;
            break;
        case Kind_IviLogicalNames:
            freeContext = 60;
            break;
        default:
            return;  // unclassified: keeps FixedName and context
    }
    if (rule) {
        SetType(rule->type);
        context_ = rule->context;
    } else {
        SetType(ValueType_Text, false);
        context_ = freeContext;
    }
    if (kind == Kind_Driver && name_ == "Prefix")
        AddDriverVersionKey();
}

void Key::AddDriverVersionKey() {
    if (value_.empty() || !parent_)
        return;
    Section* section = parent_;
    std::string version;
    const bool installed =
        GetKeyValue(HKEY_LOCAL_MACHINE, kInstalledDrivers + value_, "Version", version);
    KeyCollection& keys = section->Keys();
    // The derived key goes, found as it is derived: by its exact name. A user's key of
    // another spelling is a free attribute and stays.
    std::int32_t derived = 0;
    for (const KeyPtr& key : keys) {
        if (key->Name() == "DriverVersion") {
            derived = keys.IndexOf(key.get());
            break;
        }
    }
    if (derived)
        keys.Remove(derived);
    if (!installed)
        return;
    try {
        section->AddAKey(std::make_shared<Key>("DriverVersion = \"" + version + "\""));
    } catch (const com::ComError&) {
        // A version text that cannot stand in a line derives no key.
    }
}

std::optional<std::string> Key::WrittenLine() const {
    if (valueType_ == ValueType_Derived)
        return std::nullopt;
    return dirty_ ? ChangedLine() : rawData_;
}

std::string Key::ChangedLine() const {
    std::string line = name_ + "=" + (quoted_ ? "\"" + value_ + "\"" : value_);
    if (commentColumn_ > 0) {
        // The ";" stays at its column when the new text leaves room, else follows a blank.
        const auto room =
            static_cast<std::int64_t>(commentColumn_) - static_cast<std::int64_t>(line.size()) - 1;
        line.append(static_cast<std::size_t>(std::max<std::int64_t>(room, 1)), ' ');
        line += comment_;
    }
    // "[name=value]" would read back as a section header; the blank keeps it a key line and
    // is trimmed off the value again.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        line += ' ';
    return line;
}

void Key::AppendWritten(std::string& out) const {
    if (valueType_ == ValueType_Derived)
        return;
    if (dirty_) {
        out += ChangedLine();
    } else {
        out += rawData_;
    }
    out += "\r\n";
}

void Key::Save(std::string& out) {
    AppendWritten(out);
    MarkSaved();
}

void Key::MarkSaved() {
    if (dirty_ && valueType_ != ValueType_Derived)
        rawData_ = ChangedLine();
    dirty_ = false;
}

}  // namespace store
