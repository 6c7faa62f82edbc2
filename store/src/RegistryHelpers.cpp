/*
 * Answers questions about the system as plain text: a registry value, a folder name for the
 * Windows family, the VXIPNP root folder. GetKeyValue fetches raw bytes and leaves their
 * conversion to KeyValueText. GetVxiPnpPath asks win.ini first and turns to the registry only when
 * that gives nothing.
 */
#include "store/RegistryHelpers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "store/cRegistry.h"
#include "win/Environment.h"
#include "win/Profile.h"
#include "win/Registry.h"

namespace store {

namespace {

constexpr win::DWORD kValueBuffer = 1024;

// An empty path stays empty, so that "no folder" does not turn into the root "\".
std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

}  // namespace

bool GetKeyValue(std::int32_t keyRoot, const std::string& keyName, const std::string& subKeyRef,
                 std::string& keyVal) {
    std::array<win::BYTE, kValueBuffer> data;
    // Goes in as the buffer's room and comes back as the length of the data, which KeyValueText
    // needs.
    win::DWORD size = kValueBuffer;
    win::DWORD type = 0;
    if (win::RegGetValue(static_cast<win::HKEY>(static_cast<std::uint32_t>(keyRoot)), keyName,
                         subKeyRef, &type, data.data(), &size) != win::ERROR_SUCCESS) {
        keyVal.clear();
        return false;
    }
    return KeyValueText(type, data.data(), size, keyVal);
}

bool KeyValueText(std::uint32_t type, const unsigned char* data, std::size_t size,
                  std::string& keyVal) {
    if (size > kValueBuffer) {
        keyVal.clear();
        return false;
    }
    if (type == win::REG_DWORD) {
        std::uint32_t v = 0;
        // The lowest byte is stored first, so the loop runs from the last one down: 01 02 00 00
        // gives 0x0201, "513". FF FF FF FF gives "-1", as the result is signed.
        for (std::size_t i = std::min<std::size_t>(size, 4); i-- > 0;)
            v = (v << 8) | data[i];
        keyVal = std::to_string(static_cast<std::int32_t>(v));
    } else if (type == win::REG_SZ) {
        std::string_view text(reinterpret_cast<const char*>(data), size);
        // Just one closing NUL is dropped, and data stored without one is taken whole.
        if (!text.empty() && text.back() == '\0')
            text.remove_suffix(1);
        keyVal.assign(text);
    }
    return true;
}

std::string GetOSFolderName() {
    win::OSVERSIONINFOA info{};
    // The call goes by this size, so it must be set before.
    info.dwOSVersionInfoSize = sizeof info;
    if (!win::GetVersionEx(&info))
        return "";
    switch (info.dwPlatformId) {
        case win::VER_PLATFORM_WIN32_WINDOWS:
            return "win95";
        case win::VER_PLATFORM_WIN32_NT:
            return "winNT";
    }
    return "";
}

std::string GetVxiPnpPath() {
    // Read whole: a long root must not be cut to a buffer's length.
    const std::string fromIni = win::ProfileString("VXIPNP", "VXIPNPPATH", "", "win.ini");
    if (!fromIni.empty())
        return WithBackslash(fromIni);

    cRegistry registry;
    registry.ClassKey(HKEY_LOCAL_MACHINE);
    registry.SectionKey("SOFTWARE\\VXIPNP_Alliance\\VXIPNP\\CurrentVersion");
    if (!registry.KeyExists())
        return "";
    registry.ValueKey("VXIPNPPATH");
    std::string root;
    try {
        root = registry.Value().ToString();
    } catch (const com::ComError&) {
        // A value that is not text names no root.
    }
    return WithBackslash(root);
}

}  // namespace store
