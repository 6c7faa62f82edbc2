// Whole-file reading and replacing for the configuration stores, and the line rule of
// their files. Paths are Windows-form.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class Section;
class SectionCollection;

// Told of each section read once its lines are filed, while they are fresh in memory.
using SectionRead = std::function<void(Section&)>;

// Replaces the file by these bytes (win::ReplaceTextFile): on failure the old file is left as
// it was and the answer is false, with *why, when given, a sentence on the cause where one is
// worth telling (a target that is no regular file, a loop of links), else empty.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* why = nullptr);

// True when both names lead to the same file.
bool SameFile(const std::string& a, const std::string& b);

// The lines of a file's text: a line ends at a CR, and an LF right after the CR belongs
// to that line end; an LF alone ends no line. A last line without a CR is a line too.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line);
    // The same, with the positions in the line of its first ";" and its first "=", or npos.
    bool Next(std::string_view& line, std::size_t& semicolon, std::size_t& equals);

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A header is "[" ... "]" exactly: nothing is trimmed.
bool IsSectionHeader(std::string_view line);

// Files the lines of a configuration file's text into sections, each under its name: the
// lines before the first header form a section without a name, written without a header.
// False when the text is empty or names a section twice (without regard to case); the
// sections filed before that stay. The keys read hold their lines in one block with the text.
bool ReadSections(std::string text, SectionCollection& sections, const SectionRead& read = {});
inline bool ReadSections(std::string_view text, SectionCollection& sections) {
    return ReadSections(std::string(text), sections);
}

// Files that held configuration a store failed to read: saving over one would lose what it
// held, so the stores refuse to.
using UnreadFiles = std::vector<std::string>;

// A further check of the sections read; a sentence on what is wrong, or empty.
using SectionsCheck = std::function<std::string(const SectionCollection&)>;

// Reads the file into sections (ReadSections). A failed read of a file that held something
// (not missing, not empty) puts it on the unread list; a successful read takes it off. Not
// read: a file that is no regular file or too large, a text in UTF-16, sections the check
// finds wrong; *why, when given, then holds a sentence on the cause, else it is empty.
bool ReadConfigFile(const std::string& path, SectionCollection& sections, UnreadFiles& unread,
                    std::string* why = nullptr, const SectionsCheck& check = {},
                    const SectionRead& read = {});
bool IsUnread(const UnreadFiles& unread, const std::string& path);

}  // namespace store
