/*
 * Refreshes the support files an installed driver depends on, as listed under its RequiredFileList
 * registry key. FixDriverRequiredFiles opens that list and handles one subkey per file: the subkey
 * gives a source and a destination folder, IsSourceNewer compares the two copies, and
 * CopyWithBackup replaces the destination's after BackupFile has kept a numbered copy. gpib-32.dll
 * takes its own route, in which either copy may replace the other. Results travel as HRESULTs,
 * with kNewer and kNotNewer as the two answers of a comparison.
 */
#include "DependencyFixer.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileDigest.h"
#include "Files.h"
#include "VersionResource.h"
#include "com/Text.h"
#include "win/Environment.h"

namespace fixer {

namespace {

constexpr char kRequiredFileList[] = "RequiredFileList";
constexpr char kGpibDll[] = "gpib-32.dll";
constexpr char kGpibKey[] = "Software\\National Instruments\\NI-488.2M";
constexpr char kLmxCompany[] = "LMX Equipment Corp.";
constexpr char kNiCompany[] = "National Instruments Corporation";
constexpr std::size_t kMaxKeyName = 256;
constexpr std::size_t kMaxValueBytes = 256;

// Holds a registry key open for one scope. Opening can fail, so test the object before using
// Handle.
class Key {
  public:
    Key(win::HKEY parent, const std::string& path, win::REGSAM rights) {
        open_ = win::RegOpenKeyEx(parent, path, 0, rights, &key_) == win::ERROR_SUCCESS;
    }
    ~Key() {
        if (open_)
            win::RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    explicit operator bool() const { return open_; }
    win::HKEY Handle() const { return key_; }

  private:
    win::HKEY key_ = 0;
    bool open_ = false;
};

// A REG_SZ or REG_EXPAND_SZ value of 1 to 256 bytes, ended at its first NUL (the data need
// not hold one). *type receives the value's type.
com::HRESULT ReadText(const Key& key, const std::string& name, std::string* text,
                      win::DWORD* type = nullptr) {
    std::array<win::BYTE, kMaxValueBytes> data{};
    win::DWORD size = static_cast<win::DWORD>(data.size());
    win::DWORD valueType = 0;
    // size goes in as the buffer's capacity and comes back as the value's length. A value longer
    // than 256 bytes makes the query fail; an empty one or one of another type is refused here.
    if (win::RegQueryValueEx(key.Handle(), name, &valueType, data.data(), &size) !=
            win::ERROR_SUCCESS ||
        (valueType != win::REG_SZ && valueType != win::REG_EXPAND_SZ) || size == 0 ||
        size > data.size()) {
        return com::E_FAIL;
    }
    const auto* chars = reinterpret_cast<const char*>(data.data());
    text->assign(chars, ::strnlen(chars, size));
    if (type)
        *type = valueType;
    return com::S_OK;
}

// An absolute folder, "X:\..." or native "/...", with "." and ".." resolved as Windows
// resolves them: ".." stops at the root, so no folder escapes its drive.
bool AbsoluteFolder(const std::string& text, std::string* folder) {
    // For example, "C:\A\..\..\B/" keeps "C:" as its root, pushes A, pops it, ignores the second
    // "..", pushes B and gives "C:\B". A relative path, a bare "C:" or a path starting with a
    // backslash is refused.
    std::string root;
    std::size_t rest = 0;
    const bool drive = text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
                       text[1] == ':' && (text[2] == '\\' || text[2] == '/');
    if (drive) {
        root = text.substr(0, 2);
        rest = 3;
    } else if (!text.empty() && text[0] == '/') {
        rest = 1;
    } else {
        return false;
    }
    std::vector<std::string> parts;
    std::size_t start = rest;
    // Runs one past the end so that the last part is taken without a trailing separator.
    for (std::size_t i = rest; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\\' && text[i] != '/')
            continue;
        const std::string part = text.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    const char separator = drive ? '\\' : '/';
    *folder = root;
    for (const std::string& part : parts)
        *folder += separator + part;
    // With no parts left, the root alone would be "C:" or an empty string, and neither is an
    // absolute folder.
    if (parts.empty())
        *folder += separator;
    return true;
}

// Source and Destination: expanded when stored as REG_EXPAND_SZ, and then absolute.
com::HRESULT ReadFolder(const Key& key, const std::string& name, std::string* folder) {
    std::string text;
    win::DWORD type = 0;
    const com::HRESULT hr = ReadText(key, name, &text, &type);
    if (com::FAILED(hr))
        return hr;
    // Expansion comes first because a text such as "%X%\Y" is not absolute until its variable is
    // replaced.
    if (type == win::REG_EXPAND_SZ)
        text = win::ExpandEnvironment(text);
    return AbsoluteFolder(text, folder) ? com::S_OK : com::E_FAIL;
}

// One plain file name: a separator, a drive or stream colon, or a name of dots alone would
// reach outside the folders the entry names.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return false;
    return name.find_first_not_of('.') != std::string::npos;
}

com::HRESULT ReadEntry(const Key& list, const std::string& name, std::string* source,
                       std::string* destination) {
    const Key entry(list.Handle(), name, win::KEY_QUERY_VALUE);
    if (!entry)
        return com::E_UNEXPECTED;
    const com::HRESULT hr = ReadFolder(entry, "Source", source);
    if (com::FAILED(hr))
        return hr;
    return ReadFolder(entry, "Destination", destination);
}

com::HRESULT UpdateRequiredFile(const Key& list, const std::string& name) {
    // The subkey's name becomes a file name in both folders, so it is checked before any path is
    // built.
    if (!PlainFileName(name))
        return com::E_INVALIDARG;
    std::string source, destination;
    com::HRESULT hr = ReadEntry(list, name, &source, &destination);
    if (com::FAILED(hr))
        return hr;
    hr = IsSourceNewer(name, source, destination);
    if (hr == kNewer)
        hr = CopyWithBackup(name, source, destination);
    return hr;
}

// kNewer when folder's gpib-32.dll was made by company, kNotNewer when not or when its
// CompanyName does not fit the buffer, or the reader's failure.
com::HRESULT CompanyIs(const std::string& folder, const char* company) {
    std::string path;
    if (com::FAILED(JoinPath(folder, kGpibDll, &path)))
        return com::E_INVALIDARG;
    char text[256] = {};
    win::DWORD length = sizeof text;
    const com::HRESULT hr = GetVersionResourceValue(path.c_str(), "CompanyName", text, &length);
    if (com::FAILED(hr))
        return hr;
    if (hr != com::S_OK)
        return kNotNewer;
    return com::SameText(text, company) ? kNewer : kNotNewer;
}

// The stored copy replaces the system's when it is newer or when the system's came from
// the LMX installation.
com::HRESULT GpibSourceWins(const std::string& source, const std::string& destination) {
    if (IsNI4882Installed() != com::S_OK)
        return com::E_FAIL;
    const com::HRESULT hr = IsSourceNewer(kGpibDll, source, destination);
    // A newer stored copy or a failure is final; only kNotNewer goes on to the maker check. A
    // stored 2.0 therefore still replaces a system 2.1 when the company name of the latter
    // matches.
    if (hr != kNotNewer)
        return hr;
    return CompanyIs(destination, kLmxCompany);
}

// The system's copy refreshes the stored one when it is the NI one and newer.
com::HRESULT GpibDestinationWins(const std::string& destination, const std::string& source) {
    if (IsNI4882Installed() != com::S_OK)
        return com::E_FAIL;
    const com::HRESULT hr = CompanyIs(destination, kNiCompany);
    if (hr != kNewer)
        return hr;
    // The folders are passed in reverse: here the system's copy plays the source.
    return IsSourceNewer(kGpibDll, destination, source);
}

com::HRESULT UpdateGpibDll(const Key& list, const std::string& name) {
    std::string source, destination;
    const com::HRESULT read = ReadEntry(list, name, &source, &destination);
    if (com::FAILED(read))
        return read;
    const com::HRESULT hr = GpibSourceWins(source, destination);
    if (hr == kNewer)
        return CopyWithBackup(kGpibDll, source, destination);
    // A stored copy that does not exist gives STG_E_FILENOTFOUND and still goes on to the reverse
    // direction, where a system copy with a version and the right maker counts as newer and fills
    // the gap. Other failures end here.
    if (hr != kNotNewer && hr != com::STG_E_FILENOTFOUND)
        return hr;
    const com::HRESULT back = GpibDestinationWins(destination, source);
    if (back == kNewer)
        return CopyWithBackup(kGpibDll, destination, source);
    return back;
}

// Nanoseconds decide only when the seconds are equal. Equal times are not later, so files of the
// same age are left alone.
bool LaterThan(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

com::HRESULT FixDriverRequiredFiles(win::HKEY root, const char* baseKey, const char* prefix) {
    if (!baseKey || !prefix || !*prefix)
        return com::E_INVALIDARG;
    // The 3 covers the two backslashes of the joined path and one character to spare. With the 16
    // characters of the list name, baseKey and prefix together may take kMaxPath less 19.
    if (std::strlen(baseKey) + std::strlen(prefix) + std::strlen(kRequiredFileList) + 3 >
        kMaxPath) {
        return com::E_INVALIDARG;
    }
    const std::string path = std::string(baseKey) + "\\" + prefix + "\\" + kRequiredFileList;
    const Key list(root, path, win::KEY_READ);
    if (!list)
        return com::S_FALSE;
    std::vector<std::string> names;
    if (win::RegListSubkeys(list.Handle(), &names) != win::ERROR_SUCCESS)
        return com::S_OK;
    // Each file's own result is dropped: a failing entry does not stop the rest, and S_OK says
    // that the list was found, not that files were copied.
    for (const std::string& name : names) {
        // An over-long name passes over that one entry only.
        if (name.size() > kMaxKeyName)
            continue;
        if (com::SameText(name, kGpibDll)) {
            UpdateGpibDll(list, name);
        } else {
            UpdateRequiredFile(list, name);
        }
    }
    return com::S_OK;
}

com::HRESULT IsSourceNewer(const std::string& file, const std::string& sourceFolder,
                           const std::string& destinationFolder) {
    std::string source, destination;
    if (com::FAILED(JoinPath(sourceFolder, file, &source)) ||
        com::FAILED(JoinPath(destinationFolder, file, &destination))) {
        return com::E_INVALIDARG;
    }
    timespec sourceTime{};
    {
        const InputFile input(source);
        if (input.Error() != win::ERROR_SUCCESS)
            return com::STG_E_FILENOTFOUND;
        sourceTime = input.LastWrite();
    }
    const auto sourceVersion = GetFixedFileVersion(source);
    const auto destinationVersion = GetFixedFileVersion(destination);
    // A version outranks a time stamp. Source 2.0 against destination 2.0 is kNotNewer, a
    // versioned source beats a destination with no version or no file, and an unversioned source
    // loses to a versioned destination. Only when neither has a version do the write times decide.
    if (sourceVersion) {
        return !destinationVersion || *sourceVersion > *destinationVersion ? kNewer : kNotNewer;
    }
    if (destinationVersion)
        return kNotNewer;
    // A missing destination counts as older than any source.
    const InputFile target(destination);
    const timespec destinationTime =
        target.Error() == win::ERROR_SUCCESS ? target.LastWrite() : timespec{};
    return LaterThan(sourceTime, destinationTime) ? kNewer : kNotNewer;
}

com::HRESULT CopyWithBackup(const std::string& file, const std::string& fromFolder,
                            const std::string& toFolder) {
    std::string source, target;
    if (com::FAILED(JoinPath(fromFolder, file, &source)) ||
        com::FAILED(JoinPath(toFolder, file, &target))) {
        return com::E_INVALIDARG;
    }
    // Looked up before the backup, because BackupFile also fails when there is no target and that
    // failure must not stop a first copy. With an existing target, a failed backup ends the call
    // before anything is overwritten.
    const bool hadTarget = PathExists(target);
    const com::HRESULT backup = BackupFile(file, toFolder);
    if (hadTarget && com::FAILED(backup))
        return backup;
    if (!FolderExists(toFolder)) {
        const win::DWORD error = CreateFolder(toFolder);
        if (error != win::ERROR_SUCCESS)
            return com::HRESULT_FROM_WIN32(error);
    }
    return com::HRESULT_FROM_WIN32(CopyFile(source, target, true));
}

com::HRESULT BackupFile(const std::string& file, const std::string& folder) {
    // The 4 covers the separator and a three-character suffix such as "_07".
    if (file.empty() || folder.empty() || file.size() + folder.size() + 4 > kMaxPath) {
        return com::E_INVALIDARG;
    }
    std::string target;
    if (com::FAILED(JoinPath(folder, file, &target)))
        return com::E_INVALIDARG;
    // No readable target: every copy below would fail.
    if (InputFile(target).Error() != win::ERROR_SUCCESS)
        return com::E_FAIL;
    // Tries up to 100 names, for example gpib-32.dll_00 to gpib-32.dll_99. A backup with the same
    // content ends the search, so repeated runs do not pile up copies; one with different content
    // is kept and the next number tried.
    for (int i = 0; i < 100; ++i) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%02d", i);
        const std::string backup = target + suffix;
        if (PathExists(backup)) {
            if (FilesIdentical(backup, target))
                return com::S_OK;
            continue;
        }
        const win::DWORD error = CopyFile(target, backup, false);
        if (error == win::ERROR_SUCCESS)
            return com::S_OK;
        // The file may have appeared between the check and the copy. It is not replaced, and it
        // counts as the backup only if its content matches.
        if (error == win::ERROR_FILE_EXISTS && FilesIdentical(backup, target))
            return com::S_OK;
    }
    return com::E_FAIL;
}

bool FilesIdentical(const std::string& first, const std::string& second) {
    {
        // Sizes are compared first, which spares computing digests when they differ. An unreadable
        // file makes the answer false.
        const InputFile a(first), b(second);
        if (a.Error() != win::ERROR_SUCCESS || b.Error() != win::ERROR_SUCCESS ||
            a.Size() != b.Size()) {
            return false;
        }
    }
    std::uint8_t digestA[kDigestSize], digestB[kDigestSize];
    win::DWORD lengthA = kDigestSize, lengthB = kDigestSize;
    // memcmp runs only after both digests succeeded, so the arrays are not read unfilled.
    return FileDigest(first.c_str(), digestA, &lengthA) == com::S_OK &&
           FileDigest(second.c_str(), digestB, &lengthB) == com::S_OK &&
           std::memcmp(digestA, digestB, kDigestSize) == 0;
}

// Follows CurrentVersion to the subkey of that name. The InstallDir text itself is not used: being
// able to read it is the test, and the callers here treat anything but S_OK as not installed.
com::HRESULT IsNI4882Installed() {
    std::string version;
    {
        const Key key(win::HKEY_LOCAL_MACHINE, kGpibKey, win::KEY_QUERY_VALUE);
        if (!key)
            return com::E_UNEXPECTED;
        const com::HRESULT hr = ReadText(key, "CurrentVersion", &version);
        if (com::FAILED(hr))
            return hr;
    }
    // The version's own key must exist and hold a readable InstallDir.
    const Key versionKey(win::HKEY_LOCAL_MACHINE, std::string(kGpibKey) + "\\" + version,
                         win::KEY_QUERY_VALUE);
    if (!versionKey)
        return com::E_UNEXPECTED;
    std::string installDir;
    return ReadText(versionKey, "InstallDir", &installDir);
}

}  // namespace fixer
