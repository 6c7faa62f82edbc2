// Whole-file reading and replacing for the configuration stores, and the line rule of
// their files. Paths are Windows-form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

enum class ReadFailure { None, Missing, Unreadable };

// The file's bytes, or nullopt with why it could not be read.
std::optional<std::string> ReadWholeFile(const std::string& path, ReadFailure* failure);

// Replaces the file by these bytes: they go to a new temporary file beside it, which is
// flushed to disk, given the old file's permissions and renamed over it. On failure the
// old file is left as it was, the temporary file is removed, and the answer is false. A
// file we may not write is refused.
bool ReplaceFile(const std::string& path, const std::string& bytes);

// True when both names lead to the same file.
bool SameFile(const std::string& a, const std::string& b);

// The lines of a file's text: a line ends at a CR, and an LF right after the CR belongs
// to that line end; an LF alone ends no line. A last line without a CR is a line too.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(std::string& line);

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace store
