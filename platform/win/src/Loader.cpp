#include "win/Loader.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "win/Dll.h"
#include "win/Machine.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace win {

namespace fs = std::filesystem;

struct Module {
    fs::path path;      // as found
    fs::path identity;  // canonical: one module per file, whatever the link it was named by
    void* handle = nullptr;
    unsigned references = 1;
    DllMainProc entry = nullptr;
    bool detached = false;
};

namespace {

struct LoaderState {
    // Recursive like the Windows loader lock: a DllMain may load or free libraries.
    std::recursive_mutex mutex;
    std::vector<Module*> modules;  // in load order
    bool exiting = false;
};

// Never destroyed: the exit handler and late FreeLibrary calls still need it.
LoaderState& State() {
    static LoaderState* state = new LoaderState;
    return *state;
}

bool Known(const LoaderState& state, HMODULE module) {
    return module &&
           std::find(state.modules.begin(), state.modules.end(), module) != state.modules.end();
}

// dlsym searches the library's dependencies too; Windows finds only the module's own exports.
void* OwnSymbol(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (!symbol)
        return nullptr;
    link_map* own = nullptr;
    link_map* defining = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&defining), RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return own == defining ? symbol : nullptr;
}

// At process exit every library still loaded hears of it, the latest first, as on Windows.
void DetachAll() {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    state.exiting = true;
    for (std::size_t i = state.modules.size(); i-- > 0;) {
        if (i >= state.modules.size())
            continue;
        Module* module = state.modules[i];
        if (module->detached)
            continue;
        module->detached = true;
        if (module->entry)
            module->entry(module, DLL_PROCESS_DETACH, reinterpret_cast<void*>(1));
    }
}

// The file names tried for a name: "X.dll", then "X.so", then "libX.so". A name without an
// extension gets ".dll"; a trailing "." says it has none.
std::vector<std::string> Candidates(const std::string& fileName) {
    std::string given = fileName;
    std::string stem = fileName;
    if (fileName.back() == '.') {
        given.pop_back();
        stem = given;
    } else if (const auto dot = fileName.rfind('.'); dot == std::string::npos) {
        given += ".dll";
    } else {
        stem = fileName.substr(0, dot);
    }
    std::vector<std::string> names;
    for (std::string name : {given, stem + ".so", "lib" + stem + ".so"}) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::optional<fs::path> FindIn(const fs::path& folder, const std::vector<std::string>& names) {
    std::error_code ec;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            entries.push_back(it->path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& name : names) {
        if (std::find(entries.begin(), entries.end(), name) != entries.end())
            return folder / name;
        const auto loose =
            std::find_if(entries.begin(), entries.end(),
                         [&](const std::string& entry) { return SameText(entry, name); });
        if (loose != entries.end())
            return folder / *loose;
    }
    return std::nullopt;
}

bool HasDrive(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// The folder a name gives, in Windows or native form, or nullopt for a bare name.
std::optional<std::string> FolderOf(const std::string& name) {
    const auto separator = name.find_last_of("\\/");
    if (separator == std::string::npos) {
        if (HasDrive(name))
            return name.substr(0, 2);
        return std::nullopt;
    }
    return separator == 0 ? name.substr(0, 1) : name.substr(0, separator);
}

// Where a bare name is looked for, in the order Windows looks: the program's folder, the
// system folder, the Windows folder; then the folders of TVIO_LIBRARY_PATH.
std::vector<fs::path> SearchFolders() {
    std::vector<fs::path> folders{ProgramFolder(), SystemFolder(), WindowsFolder()};
    if (const char* list = std::getenv("TVIO_LIBRARY_PATH")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty())
                folders.emplace_back(folder);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return folders;
}

fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    return ec ? fs::absolute(path, ec) : canonical;
}

// What dlopen's refusal means in Windows terms.
DWORD LoadError(const char* message) {
    const std::string_view text = message ? message : "";
    if (text.find("cannot open shared object file") != std::string_view::npos) {
        return ERROR_MOD_NOT_FOUND;  // a library it needs is missing
    }
    if (text.find("undefined symbol") != std::string_view::npos)
        return ERROR_PROC_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

}  // namespace

fs::path ResolveLibrary(const std::string& name) {
    const std::string fileName = PathFileName(HasDrive(name) ? name.substr(2) : name);
    if (fileName.empty() || fileName == "." || fileName == "..")
        return {};
    const auto names = Candidates(fileName);
    const auto folder = FolderOf(name);
    const std::vector<fs::path> folders =
        folder ? std::vector{NativePath(*folder)} : SearchFolders();
    for (const auto& candidate : folders) {
        if (auto found = FindIn(candidate, names)) {
            std::error_code ec;
            return fs::absolute(*found, ec);
        }
    }
    return {};
}

HMODULE LoadLibrary(const std::string& name) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    const fs::path file = ResolveLibrary(name);
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const fs::path identity = Canonical(file);
    for (Module* module : state.modules) {
        if (!module->detached && module->identity == identity) {
            ++module->references;
            return module;
        }
    }
    void* handle = dlopen(identity.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(LoadError(dlerror()));
        return nullptr;
    }
    // Another path to a file already loaded (a hard link) is the same module.
    for (Module* module : state.modules) {
        if (!module->detached && module->handle == handle) {
            dlclose(handle);
            ++module->references;
            return module;
        }
    }
    auto* module = new Module{file, identity, handle};
    module->entry = reinterpret_cast<DllMainProc>(OwnSymbol(handle, "DllMain"));
    state.modules.push_back(module);
    // Registered after the library's own static destructors, so it runs before them.
    std::atexit(DetachAll);
    if (module->entry && !module->entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        // Windows lets the library undo a partial start before it is unloaded.
        module->detached = true;
        module->entry(module, DLL_PROCESS_DETACH, nullptr);
        state.modules.erase(std::find(state.modules.begin(), state.modules.end(), module));
        dlclose(handle);
        delete module;
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return module;
}

BOOL FreeLibrary(HMODULE module) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Known(state, module) || module->references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--module->references > 0 || state.exiting)
        return TRUE;
    module->detached = true;
    if (module->entry)
        module->entry(module, DLL_PROCESS_DETACH, nullptr);
    state.modules.erase(std::find(state.modules.begin(), state.modules.end(), module));
    dlclose(module->handle);
    delete module;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Known(state, module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = name ? OwnSymbol(module->handle, name) : nullptr;
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

FARPROC GetProcAddress(HMODULE module, unsigned ordinal) {
    return GetProcAddress(module, ("ordinal_" + std::to_string(ordinal)).c_str());
}

fs::path GetModuleFileName(HMODULE module) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    if (!Known(state, module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return module->path;
}

HMODULE GetModuleHandle(const std::string& name) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    std::optional<fs::path> file;
    std::vector<std::string> names;
    if (FolderOf(name)) {
        file = ResolveLibrary(name);
    } else if (!name.empty()) {
        names = Candidates(name);
    }
    for (Module* module : state.modules) {
        if (module->detached)
            continue;
        const std::string loaded = module->path.filename().string();
        if ((file && !file->empty() && module->identity == Canonical(*file)) ||
            std::any_of(names.begin(), names.end(),
                        [&](const std::string& n) { return SameText(n, loaded); })) {
            return module;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

}  // namespace win
