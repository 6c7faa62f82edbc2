// The library loader: Windows library names over ELF shared objects.
//
// "X.dll" resolves to X.dll, else X.so, else libX.so; a name without an extension gets
// ".dll" first, as Windows does. A name with a folder (Windows or native form) is looked
// for only there; a bare name in the program's folder, the machine's system folder
// ($TVIO_ROOT/windows/system32) and Windows folder ($TVIO_ROOT/windows), then in each folder
// of TVIO_LIBRARY_PATH (":"-separated). The first load calls the library's exported DllMain
// with DLL_PROCESS_ATTACH; FALSE unloads it and the load fails with 1114. The last
// FreeLibrary, and process exit, call DllMain with DLL_PROCESS_DETACH. Errors go to
// GetLastError: 126 module not found (also a library it needs), 127 procedure not found (also
// a symbol it needs), 193 a file that is no loadable library, 1114 initialisation failed. A
// DllMain that answers FALSE is called with DLL_PROCESS_DETACH before it is unloaded, as on
// Windows. Only a module's own exports are found, not those of the libraries it needs.
#pragma once

#include <filesystem>
#include <string>

#include "win/Types.h"

namespace win {

struct Module;
using HMODULE = Module*;
using FARPROC = void (*)();

HMODULE LoadLibrary(const std::string& name);
BOOL FreeLibrary(HMODULE module);
// By name (dlsym), or by ordinal: the exported C symbol "ordinal_N".
FARPROC GetProcAddress(HMODULE module, const char* name);
FARPROC GetProcAddress(HMODULE module, unsigned ordinal);
// The native path the module was loaded from.
std::filesystem::path GetModuleFileName(HMODULE module);
// The module already loaded under that name, or null.
HMODULE GetModuleHandle(const std::string& name);

// The native file LoadLibrary would load for a name, or empty.
std::filesystem::path ResolveLibrary(const std::string& name);

template <typename F>
F GetProc(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}
template <typename F>
F GetProc(HMODULE module, unsigned ordinal) {
    return reinterpret_cast<F>(GetProcAddress(module, ordinal));
}

}  // namespace win
