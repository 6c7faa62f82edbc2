// Windows-form paths and their native mapping.
//
// "X:\a\b" maps to $TVIO_ROOT/drives/x/a/b, "\" becomes "/", a path that starts with "/"
// is native already, a relative path stays relative. A component whose exact case is
// missing on disk is matched without regard to case.
#pragma once

#include <filesystem>
#include <string>

namespace win {

std::filesystem::path NativePath(const std::string& windowsPath);

// The Windows form of a native path under $TVIO_ROOT/drives ("C:\a\b"); other native
// paths keep their "/" form.
std::string WindowsPath(const std::filesystem::path& native);

// Windows-form helpers: the folder part (without the trailing "\"), the file name part,
// and joining with exactly one "\" between.
std::string PathFolder(const std::string& windowsPath);
std::string PathFileName(const std::string& windowsPath);
std::string PathJoin(const std::string& folder, const std::string& name);

// The running program's own file (native) and folder.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();

}  // namespace win
