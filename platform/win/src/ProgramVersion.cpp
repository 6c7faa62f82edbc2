/*
 * Reads the version data of a deliverable from a small text resource of tab-separated names and
 * values. ProgramVersion fetches the text and ParseProgramVersion collects the fields, then
 * derives the four version numbers from the FileVersion field. Without a valid FileVersion there
 * is no result, even if other fields were read.
 */
#include "win/ProgramVersion.h"

#include <charconv>

#include "win/Resources.h"

namespace win {

namespace {

constexpr const char* kVersionFile = "version.txt";

// The carriage return is among the blanks because lines are cut at the line feed only.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "a.b.c.d", each a number that fits 16 bits as in a version resource.
bool ParseFileVersion(std::string_view text, ProgramVersionInfo& info) {
    // The numbers are stored as they are read, so a failure can leave the first ones set; the
    // caller then drops the whole object.
    DWORD* parts[] = {&info.major, &info.minor, &info.build, &info.revision};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), value);
        // from_chars takes no sign or blank for an unsigned number, so "1.-2.3.4" and "1. 2.3.4"
        // fail. 65535 is the largest part accepted.
        if (error != std::errc() || end == text.data() + at || value > 0xFFFF)
            return false;
        *parts[i] = value;
        at = static_cast<std::size_t>(end - text.data());
    }
    return at == text.size();
}

}  // namespace

// A missing field and an empty one look the same to the caller.
std::string ProgramVersionInfo::Field(const std::string& name) const {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

std::optional<ProgramVersionInfo> ParseProgramVersion(std::string_view text) {
    ProgramVersionInfo info;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (Trim(line).empty() || Trim(line).front() == '#')
            continue;
        // The first tab separates name and value; later ones stay in the value. Lines without a
        // tab are skipped, not reported.
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        // When a name is repeated, the last line wins.
        info.fields.insert_or_assign(std::string(Trim(line.substr(0, tab))),
                                     std::string(Trim(line.substr(tab + 1))));
    }
    if (!ParseFileVersion(info.Field("FileVersion"), info))
        return std::nullopt;
    return info;
}

std::optional<ProgramVersionInfo> ProgramVersion(const std::string& deliverable) {
    const auto file = Resources(deliverable).File(kVersionFile);
    if (!file)
        return std::nullopt;
    return ParseProgramVersion(*file);
}

}  // namespace win
