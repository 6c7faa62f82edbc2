// File access for the fixer, on Windows-form paths: opening for reading, the facts used to
// compare files, mapping, and copies that never leave a half-written target.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "com/HResult.h"
#include "win/Types.h"

namespace fixer {

inline constexpr std::size_t kMaxPath = 260;

// Win32 error code of an errno value; fallback for those without a closer match.
win::DWORD Win32Error(int error, win::DWORD fallback = win::ERROR_READ_FAULT);

// A regular file open for reading; a folder or device answers ERROR_ACCESS_DENIED.
class InputFile {
  public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    win::DWORD Error() const { return error_; }
    int Descriptor() const { return fd_; }
    std::uint64_t Size() const { return size_; }
    const timespec& LastWrite() const { return lastWrite_; }

  private:
    int fd_ = -1;
    win::DWORD error_ = win::ERROR_SUCCESS;
    std::uint64_t size_ = 0;
    timespec lastWrite_{};
};

// The whole of a file mapped read-only; an empty file maps to no bytes.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    win::DWORD Error() const { return error_; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

  private:
    win::DWORD error_ = win::ERROR_SUCCESS;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// folder without one trailing "\", "\", name; E_INVALIDARG (and empty) when the two texts
// with a separator exceed kMaxPath characters.
com::HRESULT JoinPath(const std::string& folder, const std::string& name, std::string* path);

// Whether anything (a file, a folder, a link) has that name.
bool PathExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates one folder level; an existing folder is no error. A Win32 error code.
win::DWORD CreateFolder(const std::string& path);

// Copies the file through a temporary file in the target's folder, with the source's
// modification time. With overwrite the temporary is renamed over the target; without,
// an existing target answers ERROR_FILE_EXISTS and is left alone. A Win32 error code.
win::DWORD CopyFile(const std::string& from, const std::string& to, bool overwrite);

}  // namespace fixer
