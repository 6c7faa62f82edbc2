// Whole-file reading and replacing of the text files the system edits (configuration and
// profile files). Paths here are native.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace win {

// No configuration or profile file is anywhere near this big; a bigger input is refused
// rather than read into memory.
inline constexpr std::size_t kMaxTextFileSize = std::size_t{64} << 20;

enum class FileReadFailure { None, Missing, Unreadable, NotRegular, TooLarge };

// The bytes of a regular file of at most kMaxTextFileSize bytes, or nullopt with why not.
// Opening never blocks, so a FIFO or device named by mistake cannot hang the read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        FileReadFailure* failure);

// A sentence for a failure that is not plainly a missing or unreadable file.
std::string FileReadFailureText(const std::string& shownPath, FileReadFailure failure);

// Replaces the file by these bytes: they go to a new temporary file beside it, which is
// flushed to disk, given the old file's permissions and renamed over it. A symbolic link is
// followed, so the link stays and the file it leads to is replaced (or made, when it leads
// nowhere yet). A target that exists and is no regular file, a loop of links and a file we
// may not write are refused and left untouched. Temporary files of the same target left by
// a process that no longer runs are removed. On failure the answer is false and *why, when
// given, holds a sentence naming shownPath where the cause is worth telling.
bool ReplaceTextFile(const std::filesystem::path& path, const std::string& bytes,
                     const std::string& shownPath = {}, std::string* why = nullptr);

}  // namespace win
