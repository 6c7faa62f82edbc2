/*
 * Reads and writes INI files with the behaviour of the Windows profile functions. Every call loads
 * the file afresh and Parse turns it into a list of lines, in which FindSection and FindKey search
 * by index; nothing is cached between calls. Readers copy the value or the name list out. The
 * writer edits the same list under a process-wide mutex, joins the raw lines again and replaces
 * the whole file, so lines it did not touch keep their bytes.
 */
#include "win/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "win/Files.h"
#include "win/Machine.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// Writers of one process take turns; the rename keeps readers from ever seeing half a file.
std::mutex writeMutex;

constexpr const char* kBlanks = " \t";

// The result is a view into the argument, so it is valid only as long as that text. Text made of
// blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// Removes one matching pair only. A lone quote is kept because of the size check, and so is a pair
// of different quotes.
std::string_view StripQuotes(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// Other covers blank lines, comments, lines before the first section and lines with an empty key
// name. Searches pass over them, but they are still written back.
enum class Kind { Other, Section, Key };

// One line of the file, kept as read (with its line end) so a write changes only the lines
// it means to.
struct Line {
    std::string raw;
    Kind kind = Kind::Other;
    // The trimmed name of the section or key, in the spelling of the file; empty for Other.
    std::string name;
    // Set for keys only, without outer blanks and quotes, so it can differ from the text in raw.
    std::string value;
};

// The kind stays Other and the name empty, so such a line can not be found by a search. That is
// enough for the writer, which only serialises after adding it.
Line Raw(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    return line;
}

// The line feed has to go first, as the carriage return stands before it. The view points into raw
// and must not outlive it.
std::string_view Body(const std::string& raw) {
    std::string_view body(raw);
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    if (!body.empty() && body.back() == '\r')
        body.remove_suffix(1);
    return body;
}

// Joining the raw texts of the result gives back content exactly, since each line starts where the
// one before it ended.
std::vector<Line> Parse(const std::string& content) {
    std::vector<Line> lines;
    bool inSection = false;
    std::size_t at = 0;
    while (at < content.size()) {
        const auto end = content.find('\n', at);
        // The line feed belongs to its line; the last line may have none.
        const std::size_t next = end == std::string::npos ? content.size() : end + 1;
        Line line;
        line.raw = content.substr(at, next - at);
        at = next;
        const std::string_view text = Trim(Body(line.raw));
        if (text.empty() || text.front() == ';') {
            // blank or comment
        } else if (text.front() == '[') {
            const auto close = text.find(']');
            line.kind = Kind::Section;
            // Text after the bracket is ignored, and without a closing bracket the rest of the
            // line is the name: "[ a ] x" and "[a" both name the section "a".
            line.name = Trim(text.substr(1, close == std::string_view::npos ? close : close - 1));
            inSection = true;
        } else if (inSection) {
            // Only the first equals sign splits, so "k=a=b" has the value "a=b". A line without
            // one is a key with an empty value.
            const auto equals = text.find('=');
            line.name = Trim(text.substr(0, equals));
            if (!line.name.empty()) {
                line.kind = Kind::Key;
                if (equals != std::string_view::npos) {
                    line.value = StripQuotes(Trim(text.substr(equals + 1)));
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A name without any folder is a file of the Windows folder, as on Windows.
fs::path ProfilePath(const std::string& file) {
    // The colon test catches a drive without a separator, such as "C:a.ini", which would otherwise
    // be looked for in the Windows folder.
    const bool hasFolder =
        file.find_first_of("\\/") != std::string::npos || (file.size() >= 2 && file[1] == ':');
    return hasFolder ? NativePath(file) : WindowsFolder() / file;
}

// A file that is not there, not a regular file or too large reads as no file.
std::optional<std::string> ReadFile(const fs::path& path, FileReadFailure* failure = nullptr) {
    FileReadFailure ignored = FileReadFailure::None;
    return ReadTextFile(path, failure ? failure : &ignored);
}

// No value means the file could not be read; an empty file gives an empty list instead. Callers
// rely on the difference to choose between the default and an empty name list.
std::optional<std::vector<Line>> Load(const std::string& file) {
    auto content = ReadFile(ProfilePath(file));
    if (!content)
        return std::nullopt;
    return Parse(*content);
}

// [first, last) of the first section of that name: its header and the lines up to the next.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<Line>& lines,
                                                               std::string_view name,
                                                               std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !SameText(lines[i].name, Trim(name)))
            continue;
        std::size_t end = i + 1;
        // Stops at any next header, even one of the same name, so a repeated section is not merged
        // with the first one.
        while (end < lines.size() && lines[end].kind != Kind::Section)
            ++end;
        return std::pair{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines,
                                   std::pair<std::size_t, std::size_t> section,
                                   std::string_view key) {
    // Starts behind the header. When a key is repeated within the section, the first one wins.
    for (std::size_t i = section.first + 1; i < section.second; ++i) {
        if (lines[i].kind == Kind::Key && SameText(lines[i].name, Trim(key)))
            return i;
    }
    return std::nullopt;
}

// A key that is present but empty gives an empty string, not a missing value, so the default is
// not used for it in the string functions.
std::optional<std::string> Lookup(const std::vector<Line>& lines, std::string_view section,
                                  std::string_view key) {
    const auto range = FindSection(lines, section);
    if (!range)
        return std::nullopt;
    const auto at = FindKey(lines, *range, key);
    if (!at)
        return std::nullopt;
    return lines[*at].value;
}

// Each distinct name once, in the spelling of its first occurrence; an empty name would end
// the NUL-separated list early, so it is left out.
void AddName(std::vector<std::string>& names, const std::string& name) {
    if (name.empty())
        return;
    for (const auto& known : names) {
        if (SameText(known, name))
            return;
    }
    names.push_back(name);
}

std::vector<std::string> SectionNames(const std::vector<Line>& lines) {
    std::vector<std::string> names;
    for (const auto& line : lines) {
        if (line.kind == Kind::Section)
            AddName(names, line.name);
    }
    return names;
}

std::vector<std::string> KeyNames(const std::vector<Line>& lines,
                                  std::pair<std::size_t, std::size_t> section) {
    std::vector<std::string> names;
    for (std::size_t i = section.first + 1; i < section.second; ++i) {
        if (lines[i].kind == Kind::Key)
            AddName(names, lines[i].name);
    }
    return names;
}

// The names "a" and "bc" give the five characters a, NUL, b, c, NUL. The final extra NUL is left
// to the caller.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
        joined += name;
        joined += '\0';
    }
    return joined;
}

// The size must be at least 1, because size - 1 would wrap at zero; GetPrivateProfileString
// returns before that. With size 4, "hello" is cut to "hel" and the result is 3.
DWORD CopyValue(std::string_view text, char* buffer, DWORD size) {
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

// joined holds every name NUL-ended; the list ends with one more NUL.
DWORD CopyList(const std::string& joined, char* buffer, DWORD size) {
    // The extra NUL needs room but is not counted in the result: the list of "a" and "bc" needs a
    // buffer of 6 and returns 5.
    if (joined.size() + 1 <= size) {
        std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        // An empty list has no name whose NUL could be the first of the closing pair, so both are
        // written here when they fit.
        if (joined.empty() && size >= 2)
            buffer[1] = '\0';
        return static_cast<DWORD>(joined.size());
    }
    // With a single byte there is no room for the closing pair, and size - 2 would wrap.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // The list is longer than the buffer allows, so this many bytes can be read from it. With size
    // 4, "a" and "bc" leave a, NUL, NUL, NUL and the result is 2; the last name may be cut in the
    // middle.
    std::memcpy(buffer, joined.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// The first line decides for the whole file. Text without a line feed, a new file included, gets
// the Windows line end.
std::string LineEnd(const std::string& content) {
    const auto lf = content.find('\n');
    if (lf == std::string::npos || (lf > 0 && content[lf - 1] == '\r'))
        return "\r\n";
    return "\n";
}

// The last line of a file may lack its line end; without this, a line added after it would run on
// in the same line.
void EnsureEnded(std::vector<Line>& lines, std::size_t index, const std::string& eol) {
    if (index < lines.size() && (lines[index].raw.empty() || lines[index].raw.back() != '\n')) {
        lines[index].raw += eol;
    }
}

bool HasLineBreak(const char* text) {
    return text && std::strpbrk(text, "\r\n");
}

// Names that the reader would take for something else can not be written back readably.
bool Writable(const char* section, const char* key, const char* value) {
    // A line break would split the entry and could start a new key or section. The section must
    // not be null here, which the caller checks first.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    // Parse ends the name at the first closing bracket, so "a]b" would be read back as "a".
    if (std::strchr(section, ']'))
        return false;
    if (key) {
        const std::string_view name = Trim(key);
        // The name is checked after trimming because that is how it is written and read. Parse
        // would take these for a comment, a header or a shorter key with a longer value.
        if (name.empty() || name.front() == ';' || name.front() == '[' ||
            name.find('=') != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string Serialise(const std::vector<Line>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line.raw;
    return out;
}

}  // namespace

// Returns the number of characters stored without the closing NUL. A null section asks for the
// section names and a null key for the key names of the section; the section is tested first, so
// key is ignored when both are null.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const std::string& file) {
    if (!buffer || size == 0)
        return 0;
    // Windows drops trailing blanks of the default.
    std::string_view fallback = defaultValue ? defaultValue : "";
    // For a default of blanks only, the search gives npos, and npos + 1 is 0, which leaves an
    // empty text.
    fallback = fallback.substr(0, fallback.find_last_not_of(kBlanks) + 1);

    const auto lines = Load(file);
    if (!lines)
        return CopyValue(fallback, buffer, size);
    if (!section)
        return CopyList(JoinNames(SectionNames(*lines)), buffer, size);
    if (!key) {
        const auto range = FindSection(*lines, section);
        if (!range)
            return CopyValue(fallback, buffer, size);
        return CopyList(JoinNames(KeyNames(*lines, *range)), buffer, size);
    }
    const auto value = Lookup(*lines, section, key);
    return CopyValue(value ? std::string_view(*value) : fallback, buffer, size);
}

unsigned GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                              const std::string& file) {
    const auto lines = Load(file);
    const auto value = lines ? Lookup(*lines, section, key) : std::nullopt;
    // An empty value counts as missing here, unlike a value without digits, which gives 0.
    if (!value || value->empty())
        return static_cast<unsigned>(defaultValue);
    // Leading digits as a decimal number, as Windows reads them: "12abc" is 12, "abc" 0.
    std::size_t at = 0;
    const bool negative = (*value)[0] == '-';
    if (negative || (*value)[0] == '+')
        ++at;
    // Unsigned arithmetic lets too many digits wrap around instead of overflowing a signed type. A
    // negative number comes back as its two's complement, so a caller that casts to int gets the
    // sign back.
    unsigned number = 0;
    for (; at < value->size() && (*value)[at] >= '0' && (*value)[at] <= '9'; ++at) {
        number = number * 10u + static_cast<unsigned>((*value)[at] - '0');
    }
    return negative ? 0u - number : number;
}

// A null key removes the section and a null value removes the key; otherwise the key is set.
// Asking to remove something that is not there succeeds without rewriting the file.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& file) {
    if (!section || !Writable(section, key, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const fs::path path = ProfilePath(file);
    // Taken before the file is read, so two threads can not start from the same content and lose
    // one of the changes.
    std::lock_guard lock(writeMutex);
    FileReadFailure failure = FileReadFailure::None;
    const auto content = ReadFile(path, &failure);
    if (!content && failure != FileReadFailure::Missing) {
        // Writing would replace what could not be read.
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (!content && (!key || !value))
        return TRUE;  // nothing to remove
    auto lines = Parse(content.value_or(""));
    const std::string eol = LineEnd(content.value_or(""));

    const auto range = FindSection(lines, section);
    if (!key) {
        if (!range)
            return TRUE;
        // Every section of the name goes, so no later one shows through.
        for (auto at = range; at; at = FindSection(lines, section, at->first)) {
            // The lines behind the section move up to at->first, so the next search must start at
            // that index and not behind the old end.
            lines.erase(lines.begin() + at->first, lines.begin() + at->second);
        }
    } else if (!value) {
        if (!range)
            return TRUE;
        const std::size_t before = lines.size();
        // Goes backwards so that erasing does not shift the lines still to be checked. It stops
        // before the header and removes each repeat of the key in this section, since a remaining
        // one would become visible.
        for (std::size_t i = range->second; i-- > range->first + 1;) {
            if (lines[i].kind == Kind::Key && SameText(lines[i].name, Trim(key))) {
                lines.erase(lines.begin() + i);
            }
        }
        if (lines.size() == before)
            return TRUE;  // nothing to remove
    } else if (!range) {
        // A missing section goes to the end of the file, with the key as its first line.
        if (!lines.empty())
            EnsureEnded(lines, lines.size() - 1, eol);
        lines.push_back(Raw("[" + std::string(Trim(section)) + "]" + eol));
        lines.push_back(Raw(std::string(Trim(key)) + "=" + value + eol));
    } else if (const auto at = FindKey(lines, *range, key)) {
        const std::string_view raw = lines[*at].raw;
        // Keeps the line end this line had, which may be none on the last line. The view points
        // into the old raw text, which stays valid until the new text has been built and assigned.
        const std::string_view ending = raw.substr(Body(lines[*at].raw).size());
        // The name keeps the spelling of the file, while indentation, blanks around the equals
        // sign and quotes around the old value are not carried over.
        lines[*at].raw = lines[*at].name + "=" + value + std::string(ending);
    } else {
        // The new key goes behind the last key, or behind the header if there is none, so blank
        // lines and comments that close the section stay below it.
        std::size_t after = range->first;
        for (std::size_t i = range->first + 1; i < range->second; ++i) {
            if (lines[i].kind == Kind::Key)
                after = i;
        }
        EnsureEnded(lines, after, eol);
        lines.insert(lines.begin() + after + 1, Raw(std::string(Trim(key)) + "=" + value + eol));
    }
    if (!ReplaceTextFile(path, Serialise(lines))) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       DWORD size) {
    // The name has no folder, so ProfilePath places it in the Windows folder.
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, "win.ini");
}

// Unlike GetPrivateProfileString it has no buffer limit and returns the default with its trailing
// blanks.
std::string ProfileString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& file) {
    const auto lines = Load(file);
    const auto value = lines ? Lookup(*lines, section, key) : std::nullopt;
    return value.value_or(defaultValue);
}

// With a null pointer it only tells whether the file can be read. On false the output is left as
// it was.
bool ProfileSectionNames(const std::string& file, std::string* namesWithNuls) {
    const auto lines = Load(file);
    if (!lines)
        return false;
    if (namesWithNuls)
        *namesWithNuls = JoinNames(SectionNames(*lines)) + '\0';
    return true;
}

}  // namespace win
