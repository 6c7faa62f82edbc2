/*
 * Builds a folder path from a configured root, looked up in win.ini first and in the registry
 * second, and a subfolder chosen by the Windows platform.
 */
#include "FrameworkFolder.h"

#include "RegistryValues.h"
#include "win/Environment.h"
#include "win/Profile.h"

namespace visa {

namespace {

std::string OsFolder() {
    win::OSVERSIONINFOA info{};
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

}  // namespace

std::string FrameworkFolder() {
    std::string root = win::ProfileString("VXIPNP", "VXIPNPPATH", "", "win.ini");
    if (root.empty()) {
        root = RegistryText(win::HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\VXIPNP_Alliance\\VXIPNP\\CurrentVersion", "VXIPNPPATH")
                   .value_or("");
    }
    if (root.empty())
        return "";
    if (root.back() != '\\')
        root += '\\';
    // Root "C:\VXIPNP" on NT gives "C:\VXIPNP\winNT"; on an unrecognized platform nothing is added
    // and the loop takes the separator off again.
    std::string folder = root + OsFolder();
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

}  // namespace visa
