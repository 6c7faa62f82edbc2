/*
 * Reads single registry values and converts them to text or numbers. Both readers go through
 * Query, which opens and closes the key on each call, then check the stored type themselves.
 */
#include "RegistryValues.h"

#include "win/Environment.h"

namespace visa {

namespace {

std::optional<win::RegValue> Query(win::HKEY root, const std::string& key,
                                   const std::string& value) {
    win::HKEY handle = 0;
    if (win::RegOpenKeyEx(root, key, 0, win::KEY_QUERY_VALUE, &handle) != win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    win::RegValue result;
    const win::LONG status = win::RegQueryValue(handle, value, &result);
    // Closed before the status is checked, so a failed read does not leak the handle.
    win::RegCloseKey(handle);
    if (status != win::ERROR_SUCCESS)
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<std::string> RegistryText(win::HKEY root, const std::string& key,
                                        const std::string& value) {
    const auto raw = Query(root, key, value);
    if (!raw || (raw->type != win::REG_SZ && raw->type != win::REG_EXPAND_SZ))
        return std::nullopt;
    std::string text(raw->data.begin(), raw->data.end());
    // The stored text may or may not carry its terminator.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    // Expansion comes after the cut at the terminator, so no stray bytes reach it.
    if (raw->type == win::REG_EXPAND_SZ)
        text = win::ExpandEnvironment(text);
    return text;
}

std::optional<win::DWORD> RegistryNumber(win::HKEY root, const std::string& key,
                                         const std::string& value) {
    const auto raw = Query(root, key, value);
    if (!raw || raw->type != win::REG_DWORD || raw->data.size() < 4)
        return std::nullopt;
    win::DWORD number = 0;
    // The bytes are stored lowest first, so the loop starts from the highest: 01 02 00 00 gives
    // 0x0201, or 513.
    for (int i = 3; i >= 0; --i)
        number = (number << 8) | raw->data[static_cast<std::size_t>(i)];
    return number;
}

}  // namespace visa
