#include "store/Key.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "InstalledDrivers.h"
#include "com/ComError.h"
#include "store/KeyCollection.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

// Trims blanks (code 32) only: a tab belongs to the name or value it touches.
std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && text[first] == ' ')
        ++first;
    while (end > first && text[end - 1] == ' ')
        --end;
    return text.substr(first, end - first);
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

// Key names match exactly, case included. Lengths and first letters tell most names apart
// before a whole comparison.
template <std::size_t N>
const Rule* FindRule(const Rule (&rules)[N], std::string_view name) {
    for (const Rule& rule : rules) {
        if (name.size() == rule.name.size() && name.front() == rule.name.front() &&
            name == rule.name) {
            return &rule;
        }
    }
    return nullptr;
}

// Offsets into a line are 32 bits wide: no file holds a longer line.
constexpr std::size_t kLongestLine = std::numeric_limits<std::uint32_t>::max();

std::uint32_t Offset(std::size_t at) {
    return static_cast<std::uint32_t>(at);
}

}  // namespace

// Where ChangedLine put the parts of the line it made.
struct Key::Layout {
    std::size_t valueAt = 0;
    std::size_t commentAt = 0;
};

Key::Key(const std::string& line) {
    rawData(line);
}

Key::~Key() = default;

Key::Texts& Key::Strings() const {
    if (!texts_)
        texts_ = std::make_unique<Texts>();
    return *texts_;
}

const std::string& Key::Made(Text which, std::string_view text) const {
    Texts& texts = Strings();
    std::string& made = which == kRaw     ? texts.raw
                        : which == kName  ? texts.name
                        : which == kValue ? texts.value
                                          : texts.comment;
    if (!(texts.made & which)) {
        made.assign(text);
        texts.made |= which;
    }
    return made;
}

void Key::Refresh() {
    if (!texts_)
        return;
    Texts& texts = *texts_;
    // The raw string is the line itself when the key owns its line.
    if ((texts.made & kRaw) && line_ != texts.raw.data())
        texts.raw.assign(RawView());
    if (texts.made & kName)
        texts.name.assign(NameView());
    if ((texts.made & kValue) && !ownValue_)
        texts.value.assign(ValueView());
    if (texts.made & kComment)
        texts.comment.assign(CommentView());
}

void Key::rawData(const std::string& line) {
    if (line.find('\r') != std::string::npos)
        throw com::ComError::Runtime(5, "Key");
    if (line.size() > kLongestLine)
        throw com::ComError::Runtime(5, "Key");
    dirty_ = false;
    if (!owner_) {
        Own(line);
        return;
    }
    const std::string oldName(NameView());
    Own(line);
    owner_->Renamed(this, oldName);
}

void Key::Point(std::string_view line) {
    line_ = line.data();
    rawLength_ = Offset(line.size());
    ownValue_ = false;
    Parse();
    if (texts_)
        Refresh();
}

void Key::Own(std::string_view line) {
    Texts& texts = Strings();
    // The line may be one of this key's own strings.
    texts.raw.assign(line.data(), line.size());
    texts.made |= kRaw;
    line_ = texts.raw.data();
    rawLength_ = Offset(texts.raw.size());
    ownValue_ = false;
    Parse();
    Refresh();
}

void Key::Value(const std::string& value) {
    if (BreaksLine(value))
        throw com::ComError::Runtime(5, "Key");
    Texts& texts = Strings();
    texts.value = value;
    texts.made |= kValue;
    ownValue_ = true;
    dirty_ = true;
}

void Key::Parse() {
    const std::string_view line = RawView();
    // A ";" between the quotes of a quoted value is part of the value: the comment is
    // looked for after the closing quote.
    std::size_t commentFrom = 0;
    // The first ";" and the first "=" before it.
    const std::size_t firstSemicolon = line.find(';');
    const std::size_t equals = line.substr(0, firstSemicolon).find('=');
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
        commentAt_ = Offset(semicolon);
        commentLength_ = Offset(line.size() - semicolon);
        text = TrimBlanks(line.substr(0, semicolon));
    } else {
        commentColumn_ = 0;
        commentAt_ = rawLength_;
        commentLength_ = 0;
        text = TrimBlanks(line);
    }

    // The text holds the first "=" of the line when that stands before the comment.
    const std::size_t split = equals != std::string_view::npos && equals < semicolon
                                  ? equals - static_cast<std::size_t>(text.data() - line.data())
                                  : std::string_view::npos;
    if (split == std::string_view::npos || split == 0) {
        nameAt_ = valueAt_ = 0;
        nameLength_ = valueLength_ = 0;
        quoted_ = false;
        return;
    }
    const std::string_view name = TrimBlanks(text.substr(0, split));
    std::string_view value = TrimBlanks(text.substr(split + 1));
    quoted_ = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (quoted_)
        value = value.substr(1, value.size() - 2);
    nameAt_ = Offset(name.data() - line_);
    nameLength_ = Offset(name.size());
    valueAt_ = value.empty() ? 0 : Offset(value.data() - line_);
    valueLength_ = Offset(value.size());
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
    if (nameLength_ == 0) {
        SetNonKeyType();
    } else {
        valueType_ = ValueType_Unclassified;
    }
}

void Key::ClassifyBySectionType(std::int32_t kind) {
    if (Classify(kind))
        AddDriverVersionKey();
}

bool Key::Classify(std::int32_t kind) {
    ResetValueType();
    if (nameLength_ == 0)
        return false;
    const std::string_view name = NameView();

    const Rule* rule = nullptr;
    std::int32_t freeContext = 0;
    switch (kind) {
        case Kind_VInstr:
            rule = FindRule(kInstrumentRules, name);
            freeContext = 20;
            break;
        case Kind_Driver:
            rule = FindRule(kDriverRules, name);
            freeContext = 34;
            break;
        case Kind_LogicalName:
            rule = FindRule(kLogicalNameRules, name);
            freeContext = 19;
            break;
        case Kind_Hardware:
            rule = FindRule(kHardwareRules, name);
            freeContext = 36;
            break;
        case Kind_DefaultSetup:
            freeContext = 37;
            break;
        case Kind_Class:
            rule = FindRule(kClassRules, name);
            freeContext = 35;
            break;
        case Kind_IviLogicalNames:
            freeContext = 60;
            break;
        default:
            return false;  // unclassified: keeps FixedName and context
    }
    if (rule) {
        SetType(rule->type);
        context_ = rule->context;
    } else {
        SetType(ValueType_Text, false);
        context_ = freeContext;
    }
    return kind == Kind_Driver && name == "Prefix";
}

void Key::AddDriverVersionKey() {
    if (ValueView().empty() || !parent_)
        return;
    Section* section = parent_;
    std::string version;
    const bool installed = InstalledDrivers::Version(ValueView(), version);
    KeyCollection& keys = section->Keys();
    // The derived key goes, found as it is derived: by its exact name. A user's key of
    // another spelling is a free attribute and stays.
    std::int32_t derived = 0;
    for (const KeyPtr& key : keys) {
        if (key->NameView() == "DriverVersion") {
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
    return dirty_ ? ChangedLine() : std::string(RawView());
}

std::string Key::ChangedLine(Layout* layout) const {
    const std::string_view name = NameView();
    const std::string_view value = ValueView();
    const std::string_view comment = CommentView();
    std::string line;
    line.reserve(name.size() + value.size() + comment.size() + 4 +
                 static_cast<std::size_t>(std::max<std::int32_t>(commentColumn_, 0)));
    line.append(name);
    line += '=';
    if (quoted_)
        line += '"';
    const std::size_t valueAt = line.size();
    line.append(value);
    if (quoted_)
        line += '"';
    std::size_t commentAt = line.size();
    if (commentColumn_ > 0) {
        // The ";" stays at its column when the new text leaves room, else follows a blank.
        const auto room =
            static_cast<std::int64_t>(commentColumn_) - static_cast<std::int64_t>(line.size()) - 1;
        line.append(static_cast<std::size_t>(std::max<std::int64_t>(room, 1)), ' ');
        commentAt = line.size();
        line.append(comment);
    }
    // "[name=value]" would read back as a section header; the blank keeps it a key line and
    // is trimmed off the value again.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        line += ' ';
    if (layout)
        *layout = {valueAt, commentAt};
    return line;
}

void Key::AppendWritten(std::string& out) const {
    if (valueType_ == ValueType_Derived)
        return;
    if (dirty_) {
        out += ChangedLine();
    } else {
        out += RawView();
    }
    out += "\r\n";
}

void Key::Save(std::string& out) {
    AppendWritten(out);
    MarkSaved();
}

void Key::MarkSaved() {
    if (dirty_ && valueType_ != ValueType_Derived) {
        // The written line becomes the key's own; name, value and comment keep their texts
        // and are found in it.
        Layout layout;
        std::string line = ChangedLine(&layout);
        // A line too long for the offsets stays changed: it is made anew for each save.
        if (line.size() > kLongestLine)
            return;
        const std::size_t valueLength = ValueView().size();
        Texts& texts = Strings();
        texts.raw = std::move(line);
        texts.made |= kRaw;
        line_ = texts.raw.data();
        rawLength_ = Offset(texts.raw.size());
        nameAt_ = 0;
        valueAt_ = Offset(layout.valueAt);
        valueLength_ = Offset(valueLength);
        commentAt_ = Offset(layout.commentAt);
        ownValue_ = false;
    }
    dirty_ = false;
}

}  // namespace store
