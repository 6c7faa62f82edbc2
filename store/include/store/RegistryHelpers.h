// One-call registry read and the VXIplug&play folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace store {

inline constexpr std::int32_t HKEY_CLASSES_ROOT = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t HKEY_CURRENT_USER = static_cast<std::int32_t>(0x80000001u);
inline constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u);

// Reads one value as text into keyVal: REG_SZ as its text, REG_DWORD as its decimal
// number, other types leave keyVal as passed. False, with keyVal empty, when the key or
// value cannot be read or holds more than 1024 bytes.
bool GetKeyValue(std::int32_t keyRoot, const std::string& keyName, const std::string& subKeyRef,
                 std::string& keyVal);
// The text GetKeyValue reads from a value of that type and data.
bool KeyValueText(std::uint32_t type, const unsigned char* data, std::size_t size,
                  std::string& keyVal);

// "win95", "winNT" or "" by the platform the system runs on.
std::string GetOSFolderName();

// The VXIplug&play root ending in "\", from win.ini [VXIPNP] VXIPNPPATH, else from
// HKLM "SOFTWARE\VXIPNP_Alliance\VXIPNP\CurrentVersion" VXIPNPPATH; "" when neither names one.
std::string GetVxiPnpPath();

}  // namespace store
