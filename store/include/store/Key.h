// One line of a configuration file: a key line (name, "=", value, optional comment) or any
// other line, which is kept as read. A changed key is written in a fixed form with its
// comment at its old column; a derived key (value type 7) is shown but never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace store {

class KeyBlock;
class KeyCollection;
class Section;

// Value types of a key.
enum KeyValueType : std::int32_t {
    ValueType_Unclassified = -1,
    ValueType_NoKey = 0,  // blank line, comment, line without "="
    ValueType_Text = 1,   // with FixedName false: a free attribute
    ValueType_FilePath = 2,
    ValueType_Boolean = 3,
    ValueType_ClosedChoice = 4,
    ValueType_OpenChoice = 5,
    ValueType_Reference = 6,
    ValueType_Derived = 7,
};

class Key {
  public:
    Key() = default;
    // A key made from a line, as if rawData were written.
    explicit Key(const std::string& line);
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool IsDirty() const { return dirty_; }
    void IsDirty(bool dirty) { dirty_ = dirty; }

    // The whole line as read or last written, without line end. Writing it parses the line
    // again and clears IsDirty; a line holding a CR raises 5.
    const std::string& rawData() const { return Made(kRaw, RawView()); }
    void rawData(const std::string& line);

    const std::string& Name() const { return Made(kName, NameView()); }
    const std::string& Comment() const { return Made(kComment, CommentView()); }
    // 1-based column of the comment's ";" in rawData; 0 without a comment.
    std::int32_t CommentColumn() const { return commentColumn_; }

    // Writing stores the value and marks the key changed, also for an equal value. A value
    // holding CR, LF or NUL raises 5: it would end the line in the file.
    const std::string& Value() const { return Made(kValue, ValueView()); }
    void Value(const std::string& value);

    // The same texts without making strings of them; valid until the key changes.
    std::string_view RawView() const { return {line_, rawLength_}; }
    std::string_view NameView() const { return {line_ + nameAt_, nameLength_}; }
    std::string_view ValueView() const;
    std::string_view CommentView() const {
        return {line_ + commentAt_, rawLength_ - commentAt_ - blankAfterComment_};
    }

    // 0 stores 0 alone; 1 to 7 set the type as classification does; -1 derives it again;
    // any other value changes nothing.
    std::int32_t ValueType() const { return valueType_; }
    void ValueType(std::int32_t type);

    std::int32_t context() const { return context_; }
    void context(std::int32_t context) { context_ = context; }
    bool FixedName() const { return fixedName_; }
    void FixedName(bool fixed) { fixedName_ = fixed; }
    bool Quoted() const { return quoted_; }
    void Quoted(bool quoted) { quoted_ = quoted; }

    // The section that holds the key; set by the section that files it.
    Section* Parent() const { return parent_; }
    void Parent(Section* section) { parent_ = section; }

    // Gives the key its value type, FixedName and context for a section of that kind.
    void ClassifyBySectionType(std::int32_t kind);
    void ResetValueType();

    // The line Save writes, or nullopt for a derived key.
    std::optional<std::string> WrittenLine() const;
    // Appends that line and CR LF to out, when there is one.
    void AppendWritten(std::string& out) const;
    // Appends the line and CR LF to out, then marks the key saved.
    void Save(std::string& out);
    // What Save does to the key once its line is on disk: a changed key takes the written
    // line as rawData (not parsed again), and IsDirty is cleared.
    void MarkSaved();

  private:
    friend class KeyBlock;
    friend class KeyCollection;
    friend class Section;

    // The texts handed out as strings, made when first asked for; a key read from a file
    // keeps its line in the text of the whole file and parses it into offsets alone.
    enum Text : std::uint8_t { kRaw = 1, kName = 2, kValue = 4, kComment = 8 };
    struct Texts {
        std::string raw;
        std::string name;
        std::string value;
        std::string comment;
        std::uint8_t made = 0;  // the Text bits of the strings that hold their text
    };
    struct Layout;

    const std::string& Made(Text which, std::string_view text) const;
    Texts& Strings() const;
    // Takes a line that stays unchanged while the key points at it, and parses it; the
    // positions of its first ";" and its first "=" (npos for none) when they are known.
    void Point(std::string_view line);
    void Point(std::string_view line, std::size_t semicolon, std::size_t equals);
    // Takes a copy of the line and parses it.
    void Own(std::string_view line);
    void Parse();
    void Parse(std::size_t firstSemicolon, std::size_t firstEquals);
    // Brings the strings made already up to date with the texts.
    void Refresh();
    std::string ChangedLine(Layout* layout = nullptr) const;
    void SetType(std::int32_t type, bool fixedName = true);
    void SetNonKeyType();
    // ClassifyBySectionType without deriving the version key; true when the key is a
    // driver's prefix, which derives one.
    bool Classify(std::int32_t kind);
    void AddDriverVersionKey();

    // The line (as read, or the copy in Strings) and the parts of it, as offsets. The
    // comment runs from its offset to the end of the line, but for a blank that a written
    // line may end in.
    const char* line_ = "";
    std::uint32_t rawLength_ = 0;
    std::uint32_t nameAt_ = 0;
    std::uint32_t nameLength_ = 0;
    std::uint32_t valueAt_ = 0;
    std::uint32_t valueLength_ = 0;
    std::uint32_t commentAt_ = 0;
    // Wider than the 16 bits of the original field: a long line must not fail to parse.
    std::int32_t commentColumn_ = 0;
    std::int32_t context_ = 1;
    // The key's order number in the collection that holds it.
    std::uint32_t order_ = 0;
    std::int8_t valueType_ = ValueType_Unclassified;
    bool dirty_ : 1 = false;
    bool fixedName_ : 1 = false;
    bool quoted_ : 1 = true;
    // A written value lives in Strings, not in the line.
    bool ownValue_ : 1 = false;
    bool blankAfterComment_ : 1 = false;
    Section* parent_ = nullptr;
    // The collection that holds the key, told when the name changes.
    KeyCollection* owner_ = nullptr;
    // Filled by const accessors: the store is used from one thread at a time.
    mutable std::unique_ptr<Texts> texts_;
};

using KeyPtr = std::shared_ptr<Key>;

inline std::string_view Key::ValueView() const {
    return ownValue_ ? std::string_view(texts_->value)
                     : std::string_view(line_ + valueAt_, valueLength_);
}

}  // namespace store
