// A board driver library loaded from the test program's folder, as the passports load it,
// with its functions found by name (or ordinal_N).
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class DriverLibrary {
  public:
    explicit DriverLibrary(const std::string& file) {
        const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        handle_ = dlopen((folder / file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            throw std::runtime_error(dlerror());
        }
    }
    ~DriverLibrary() { dlclose(handle_); }
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    template <typename F>
    F* Get(const std::string& symbol) const {
        void* found = dlsym(handle_, symbol.c_str());
        if (!found) {
            throw std::runtime_error("missing " + symbol);
        }
        return reinterpret_cast<F*>(found);
    }

  private:
    void* handle_;
};
