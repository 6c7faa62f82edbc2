/*
 * Keeps program settings as string values in the registry, under one key per application and
 * section below HKEY_CURRENT_USER. KeyPath builds the key's path, a Key object holds the handle
 * for the length of one call, and the registry functions do the reading and writing. Nothing is
 * cached between calls, so each one sees the current state of the registry.
 */
#include "win/Settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "win/Registry.h"

namespace win {

namespace {

const std::string kRoot = "Software\\VB and VBA Program Settings";
// Registry value names are at most 16383 characters.
constexpr std::size_t kMaxName = 16384;

// "App" and "Main" give kRoot\App\Main. With an empty section the path stops at the application,
// which DeleteSetting uses to remove all its sections at once.
std::string KeyPath(const std::string& app, const std::string& section) {
    std::string path = kRoot + "\\" + app;
    if (!section.empty())
        path += "\\" + section;
    return path;
}

// Closes the key on every path out.
class Key {
  public:
    Key() = default;
    ~Key() {
        // A failed open or create leaves the handle at 0, and then there is nothing to close.
        if (handle_)
            RegCloseKey(handle_);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* Out() { return &handle_; }
    HKEY Get() const { return handle_; }

  private:
    HKEY handle_ = 0;
};

// REG_SZ data as text: up to its first NUL.
std::string Text(const std::vector<BYTE>& data, DWORD size) {
    std::string text(reinterpret_cast<const char*>(data.data()), size);
    return text.substr(0, text.find('\0'));
}

// Asks for the size, then reads. If the value is gone, has grown or has changed type in between,
// the second call's result is checked again and the answer is nullopt.
std::optional<std::string> ReadText(HKEY key, const std::string& name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG status = RegQueryValueEx(key, name, &type, nullptr, &size);
    if ((status != ERROR_SUCCESS && status != ERROR_MORE_DATA) || type != REG_SZ) {
        return std::nullopt;
    }
    std::vector<BYTE> data(size);
    status = RegQueryValueEx(key, name, &type, data.data(), &size);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return Text(data, size);
}

}  // namespace

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    if (app.empty() || section.empty() || key.empty())
        return defaultValue;
    Key handle;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath(app, section), 0, KEY_READ, handle.Out()) !=
        ERROR_SUCCESS) {
        return defaultValue;
    }
    // A stored empty string is returned as such; the default stands in only for a missing or
    // non-string value.
    return ReadText(handle.Get(), key).value_or(defaultValue);
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
    if (app.empty() || section.empty() || key.empty())
        return false;
    Key handle;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, KeyPath(app, section), REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       handle.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The terminating NUL is stored too, so "abc" takes 4 bytes. Text cuts it off again on
    // reading.
    return RegSetValueEx(handle.Get(), key, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    if (app.empty())
        return false;
    // Without a key the whole section goes, and without a section as well, the whole application.
    if (key.empty()) {
        return RegDeleteTree(HKEY_CURRENT_USER, KeyPath(app, section)) == ERROR_SUCCESS;
    }
    if (section.empty())
        return false;
    Key handle;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath(app, section), 0, KEY_SET_VALUE, handle.Out()) !=
        ERROR_SUCCESS) {
        return false;
    }
    return RegDeleteValue(handle.Get(), key) == ERROR_SUCCESS;
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> settings;
    if (app.empty() || section.empty())
        return settings;
    Key handle;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, KeyPath(app, section), 0, KEY_READ, handle.Out()) !=
        ERROR_SUCCESS) {
        return settings;
    }
    std::string name(256, '\0');
    std::vector<BYTE> data(1024);
    for (DWORD index = 0;;) {
        // The call overwrites both sizes, so they are reset to the full buffers on each turn.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG status = RegEnumValue(handle.Get(), index, name.data(), &nameSize, &type,
                                         data.data(), &dataSize);
        // Limits the growth: the name buffer doubles from 256 up to 32768, and after that
        // ERROR_MORE_DATA ends the loop.
        if (status == ERROR_MORE_DATA && name.size() <= kMaxName) {
            // The data size comes back; a name that does not fit only says so.
            name.resize(name.size() * 2);
            // For data of 5000 bytes, dataSize comes back as 5000 and wins over 2048. If the name
            // was too short, dataSize is unchanged and doubling applies.
            data.resize(std::max<std::size_t>(data.size() * 2, dataSize));
            continue;
        }
        if (status != ERROR_SUCCESS)
            break;
        if (type == REG_SZ) {
            settings.emplace_back(name.substr(0, nameSize), Text(data, dataSize));
        }
        // Not reached after a resize, so the same value is read again with the larger buffers.
        ++index;
    }
    return settings;
}

}  // namespace win
