// One line of a configuration file: a key line (name, "=", value, optional comment) or any
// other line, which is kept as read. A changed key is written in a fixed form with its
// comment at its old column; a derived key (value type 7) is shown but never written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace store {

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
    const std::string& rawData() const { return rawData_; }
    void rawData(const std::string& line);

    const std::string& Name() const { return name_; }
    const std::string& Comment() const { return comment_; }
    // 1-based column of the comment's ";" in rawData; 0 without a comment.
    std::int32_t CommentColumn() const { return commentColumn_; }

    // Writing stores the value and marks the key changed, also for an equal value. A value
    // holding CR, LF or NUL raises 5: it would end the line in the file.
    const std::string& Value() const { return value_; }
    void Value(const std::string& value);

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
    friend class KeyCollection;

    void ParseRawData();
    std::string ChangedLine() const;
    void SetType(std::int32_t type, bool fixedName = true);
    void SetNonKeyType();
    void AddDriverVersionKey();

    bool dirty_ = false;
    std::string rawData_;
    std::string name_;
    std::string value_;
    std::string comment_;
    // Wider than the 16 bits of the original field: a long line must not fail to parse.
    std::int32_t commentColumn_ = 0;
    std::int32_t valueType_ = ValueType_Unclassified;
    std::int32_t context_ = 1;
    bool fixedName_ = false;
    bool quoted_ = true;
    Section* parent_ = nullptr;
    // The collection that holds the key, told when the name changes, and the key's order
    // number in it.
    KeyCollection* owner_ = nullptr;
    std::uint64_t order_ = 0;
};

using KeyPtr = std::shared_ptr<Key>;

}  // namespace store
