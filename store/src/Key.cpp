#include "store/Key.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include "InstalledDrivers.h"
#include "com/ComError.h"
#include "store/KeyCollection.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

struct Rule {
    std::string_view name;
    std::int32_t type;
    std::int32_t context;
};

constexpr Rule kInstrumentRules[] = {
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
constexpr Rule kDriverRules[] = {
    {"Description", 1, 41}, {"ModulePath", 2, 43},         {"Prefix", 1, 42},
    {"Interface", 1, 44},   {"IsSimulationDriver", 3, 45}, {"DriverVersion", 7, 107},
    {"Class", 1, 34},
};
constexpr Rule kLogicalNameRules[] = {{"Description", 1, 57}};
constexpr Rule kHardwareRules[] = {{"Description", 1, 46}, {"ResourceDesc", 5, 47}};
constexpr Rule kClassRules[] = {{"Description", 1, 61}, {"SimulationVInstr", 5, 62}};

// Texts of one length alike, compared by words that may overlap: key names are short.
template <typename Word>
bool SameWord(const char* a, const char* b) {
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (!SameWord<std::uint64_t>(a + at, b + at))
                return false;
        }
        return SameWord<std::uint64_t>(a + size - 8, b + size - 8);
    }
    if (size >= 4)
        return SameWord<std::uint32_t>(a, b) && SameWord<std::uint32_t>(a + size - 4, b + size - 4);
    for (std::size_t at = 0; at < size; ++at) {
        if (a[at] != b[at])
            return false;
    }
    return true;
}

// A rule table's names, open addressed by length and first and last letters: each slot 0
// (free) or 1 + the position of its rule.
constexpr std::size_t kRuleSlots = 64;
using RuleSlots = std::array<std::uint8_t, kRuleSlots>;

constexpr std::size_t RuleSlot(std::string_view name) {
    return (name.size() * 7 + static_cast<unsigned char>(name.front()) * 3 +
            static_cast<unsigned char>(name.back())) %
           kRuleSlots;
}

template <std::size_t N>
constexpr RuleSlots IndexRules(const Rule (&rules)[N]) {
    static_assert(N < kRuleSlots / 2);
    RuleSlots slots{};
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t slot = RuleSlot(rules[i].name);
        while (slots[slot])
            slot = (slot + 1) % kRuleSlots;
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}

constexpr RuleSlots kInstrumentSlots = IndexRules(kInstrumentRules);
constexpr RuleSlots kDriverSlots = IndexRules(kDriverRules);
constexpr RuleSlots kLogicalNameSlots = IndexRules(kLogicalNameRules);
constexpr RuleSlots kHardwareSlots = IndexRules(kHardwareRules);
constexpr RuleSlots kClassSlots = IndexRules(kClassRules);

// Key names match exactly, case included; name is not empty.
template <std::size_t N>
const Rule* FindRule(const Rule (&rules)[N], const RuleSlots& slots, std::string_view name) {
    for (std::size_t slot = RuleSlot(name); slots[slot]; slot = (slot + 1) % kRuleSlots) {
        const Rule& rule = rules[slots[slot] - 1];
        if (name.size() == rule.name.size() &&
            SameBytes(name.data(), rule.name.data(), name.size())) {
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
    bool blankAfterComment = false;  // a blank ends the line after the comment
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
    Point(line, line.find(';'), line.find('='));
}

void Key::Point(std::string_view line, std::size_t semicolon, std::size_t equals) {
    line_ = line.data();
    rawLength_ = Offset(line.size());
    ownValue_ = false;
    Parse(semicolon, equals);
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
    Parse(line.find(';'), line.find('='));
}

void Key::Parse(std::size_t firstSemicolon, std::size_t firstEquals) {
    constexpr std::size_t npos = std::string_view::npos;
    const char* const line = line_;
    const std::size_t size = rawLength_;
    blankAfterComment_ = false;
    // Blanks (code 32) only are trimmed: a tab belongs to the name or value it touches.
    const auto skipBlanks = [line](std::size_t from, std::size_t end) {
        while (from < end && line[from] == ' ')
            ++from;
        return from;
    };
    const auto trimBlanks = [line](std::size_t from, std::size_t end) {
        while (end > from && line[end - 1] == ' ')
            --end;
        return end;
    };
    // The first "=" before the first ";".
    const std::size_t equals = firstEquals < firstSemicolon ? firstEquals : npos;
    // A ";" between the quotes of a quoted value is part of the value: the comment is
    // looked for after the closing quote.
    std::size_t commentFrom = 0;
    if (equals != npos && skipBlanks(0, equals) < equals) {
        const std::size_t valueStart = skipBlanks(equals + 1, size);
        if (valueStart < size && line[valueStart] == '"') {
            const void* closing = std::memchr(line + valueStart + 1, '"', size - valueStart - 1);
            if (closing)
                commentFrom =
                    static_cast<std::size_t>(static_cast<const char*>(closing) - line) + 1;
        }
    }

    std::size_t semicolon = firstSemicolon;
    if (firstSemicolon < commentFrom) {
        const void* found = std::memchr(line + commentFrom, ';', size - commentFrom);
        semicolon = found ? static_cast<std::size_t>(static_cast<const char*>(found) - line) : npos;
    }
    std::size_t textEnd = size;
    if (semicolon != npos) {
        commentColumn_ = static_cast<std::int32_t>(semicolon + 1);
        commentAt_ = Offset(semicolon);
        textEnd = semicolon;
    } else {
        commentColumn_ = 0;
        commentAt_ = rawLength_;
    }
    // The text before the comment, trimmed, holds the first "=" of the line when that
    // stands before the comment; "=" is no blank, so it stands inside the trimmed text.
    const std::size_t textFrom = skipBlanks(0, textEnd);
    textEnd = trimBlanks(textFrom, textEnd);
    if (equals == npos || equals >= semicolon || equals == textFrom) {
        nameAt_ = valueAt_ = 0;
        nameLength_ = valueLength_ = 0;
        quoted_ = false;
        return;
    }
    const std::size_t nameEnd = trimBlanks(textFrom, equals);
    std::size_t valueFrom = skipBlanks(equals + 1, textEnd);
    std::size_t valueEnd = textEnd;
    quoted_ = valueEnd - valueFrom >= 2 && line[valueFrom] == '"' && line[valueEnd - 1] == '"';
    if (quoted_) {
        ++valueFrom;
        --valueEnd;
    }
    nameAt_ = Offset(textFrom);
    nameLength_ = Offset(nameEnd - textFrom);
    valueAt_ = valueFrom == valueEnd ? 0 : Offset(valueFrom);
    valueLength_ = Offset(valueEnd - valueFrom);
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
    valueType_ = static_cast<std::int8_t>(type);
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
            rule = FindRule(kInstrumentRules, kInstrumentSlots, name);
            freeContext = 20;
            break;
        case Kind_Driver:
            rule = FindRule(kDriverRules, kDriverSlots, name);
            freeContext = 34;
            break;
        case Kind_LogicalName:
            rule = FindRule(kLogicalNameRules, kLogicalNameSlots, name);
            freeContext = 19;
            break;
        case Kind_Hardware:
            rule = FindRule(kHardwareRules, kHardwareSlots, name);
            freeContext = 36;
            break;
        case Kind_DefaultSetup:
            freeContext = 37;
            break;
        case Kind_Class:
            rule = FindRule(kClassRules, kClassSlots, name);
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
    const bool blank = line.size() >= 2 && line.front() == '[' && line.back() == ']';
    if (blank)
        line += ' ';
    if (layout)
        *layout = {valueAt, commentAt, blank};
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
        blankAfterComment_ = layout.blankAfterComment;
        ownValue_ = false;
    }
    dirty_ = false;
}

}  // namespace store
