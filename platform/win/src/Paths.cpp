/*
 * Translates between Windows path text and native paths, where each drive is a one-letter
 * lower-case folder under "drives" in the machine root. NativePath cuts the text into components
 * and Resolve follows them on disk, folder by folder, so a path typed in another case still finds
 * its file. WindowsPath goes back by text alone, without looking at the disk. The remaining
 * functions cut and join Windows paths as plain strings or locate the running executable.
 */
#include "win/Paths.h"

#include <optional>
#include <system_error>
#include <vector>

#include "win/Machine.h"
#include "win/Text.h"

namespace win {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && IsLetter(path[0]);
}

// Runs of separators and those at either end give no empty part: "\a\\b/" becomes a, b. The parts
// "." and ".." are kept as they are.
std::vector<std::string> Components(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end > start)
            parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The entry of folder whose name equals name without regard to case; the byte-wise
// smallest when several do, so the choice does not depend on the directory order.
std::optional<std::string> FindWithoutCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // A relative path starts from an empty base, which can not be listed, so the current folder
    // stands in for it.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return std::nullopt;
    std::optional<std::string> best;
    for (const auto& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (SameText(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    return best;
}

// Appends the components to base, taking the case found on disk where the exact case is
// missing. Once a folder is missing nothing below it can exist, so scanning stops.
fs::path Resolve(fs::path base, const std::vector<std::string>& parts) {
    bool scanning = true;
    for (const auto& part : parts) {
        if (scanning && part != "." && part != "..") {
            std::error_code ec;
            const fs::path exact = base / part;
            // symlink_status does not follow the link, so a dangling link still counts as present
            // under its exact name.
            if (!fs::exists(fs::symlink_status(exact, ec))) {
                if (auto found = FindWithoutCase(base, part)) {
                    base /= *found;
                    continue;
                }
                scanning = false;
            }
        }
        base /= part;
    }
    return base;
}

}  // namespace

fs::path NativePath(const std::string& windowsPath) {
    if (windowsPath.empty())
        return {};
    // A leading slash marks a path that is native already; it is returned without the case search.
    if (windowsPath[0] == '/')
        return windowsPath;
    if (HasDrive(windowsPath)) {
        const fs::path drive =
            MachineRoot() / "drives" / std::string(1, ToLowerAscii(windowsPath[0]));
        // Only the two characters of the drive are cut off and Components drops any separator
        // after them, so "C:a" and "C:\a" give the same path.
        return Resolve(drive, Components(std::string_view(windowsPath).substr(2)));
    }
    const fs::path base = IsSeparator(windowsPath[0]) ? fs::path("/") : fs::path();
    return Resolve(base, Components(windowsPath));
}

std::string WindowsPath(const fs::path& native) {
    const fs::path relative =
        native.lexically_normal().lexically_relative((MachineRoot() / "drives").lexically_normal());
    auto part = relative.begin();
    // Outside the drives folder the relative path is empty or starts with "..", and for the folder
    // itself it is ".". None of these is a single letter, so the native path comes back unchanged
    // in meaning, with forward slashes.
    if (part == relative.end() || part->string().size() != 1 || !IsLetter(part->string()[0])) {
        return native.generic_string();
    }
    std::string out = std::string(1, ToUpperAscii(part->string()[0])) + ":";
    if (++part == relative.end())
        return out + "\\";
    for (; part != relative.end(); ++part) {
        // A trailing separator shows up as an empty last element, which would otherwise add a
        // stray backslash.
        if (!part->empty())
            out += "\\" + part->string();
    }
    return out;
}

// The separator itself is dropped: "C:\a\b.txt" gives "C:\a", and a bare name gives an empty
// string.
std::string PathFolder(const std::string& windowsPath) {
    const auto at = windowsPath.find_last_of("\\/");
    return at == std::string::npos ? std::string() : windowsPath.substr(0, at);
}

std::string PathFileName(const std::string& windowsPath) {
    const auto at = windowsPath.find_last_of("\\/");
    return at == std::string::npos ? windowsPath : windowsPath.substr(at + 1);
}

// Exactly one backslash ends up between the two: "C:\" and "\a" give "C:\a". Forward slashes are
// not trimmed, and an empty folder returns the name untouched.
std::string PathJoin(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    std::size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '\\')
        --end;
    std::size_t start = 0;
    while (start < name.size() && name[start] == '\\')
        ++start;
    return folder.substr(0, end) + "\\" + name.substr(start);
}

// On failure the path is empty, and so is the ProgramFolder derived from it.
fs::path ProgramFile() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

fs::path ProgramFolder() {
    return ProgramFile().parent_path();
}

}  // namespace win
