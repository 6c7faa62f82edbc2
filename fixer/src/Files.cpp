/*
 * Opens, maps and copies files named by Windows-form paths on a POSIX system, turning errno values
 * into Win32 codes. Paths are converted to native form at the point of each system call. Reading
 * goes through a checked descriptor that the mapping and the copy both build on. A copy is
 * completed under a temporary name beside its target and gets the target's name as the last step,
 * so an early exit leaves the target as it was and removes the temporary.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "win/Paths.h"

namespace fixer {

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr win::DWORD kErrorDiskFull = 112;

std::string Native(const std::string& path) {
    return win::NativePath(path).string();
}

// Removes a temporary file unless it was handed over.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        const auto native = win::NativePath(target);
        // The temporary sits in the target's own folder because rename and link do not work across
        // file systems. A target a.dll gives a name such as .a.dll.Ab12Cd; mkstemp writes the last
        // six characters into path_ itself.
        path_ = (native.parent_path() / ("." + native.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(path_.data());
        // With no file created there is nothing to unlink, so the destructor must find an empty
        // path.
        if (fd_ < 0)
            path_.clear();
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    bool Close() {
        // The member is reset before closing so that the destructor does not close the same number
        // again, even when this close reports an error.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    // Called once the file has moved to its target name; otherwise the destructor would unlink a
    // name that no longer belongs to this object.
    void Release() { path_.clear(); }

  private:
    std::string path_;
    int fd_ = -1;
};

// write may accept fewer bytes than asked, so the loop advances by what was taken. After 40 of 100
// bytes it continues with the remaining 60.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// ENOENT becomes "file not found" here. Callers creating something test for it first, since for
// them it means the parent folder is missing.
win::DWORD Win32Error(int error, win::DWORD fallback) {
    switch (error) {
        case ENOENT:
            return win::ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return win::ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return win::ERROR_ACCESS_DENIED;
        case ENOMEM:
            return win::ERROR_NOT_ENOUGH_MEMORY;
        case EEXIST:
            return win::ERROR_FILE_EXISTS;
        case ENOSPC:
            return kErrorDiskFull;
        default:
            return fallback;
    }
}

InputFile::InputFile(const std::string& path) {
    // Non-blocking so that a FIFO cannot hang the open; it is refused below.
    fd_ = ::open(Native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = Win32Error(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // The error is taken before the close below, which could change errno.
        error_ = Win32Error(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error_ = win::ERROR_ACCESS_DENIED;
    } else {
        size_ = static_cast<std::uint64_t>(st.st_size);
        lastWrite_ = st.st_mtim;
        // The flag was wanted for the open alone. If it cannot be cleared, the file is still used.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        return;
    }
    ::close(fd_);
    fd_ = -1;
}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

MappedFile::MappedFile(const std::string& path) {
    const InputFile file(path);
    error_ = file.Error();
    // mmap refuses a length of zero, so an empty file ends here with no error, a null pointer and
    // size 0. Users must check the size before reading.
    if (error_ != win::ERROR_SUCCESS || file.Size() == 0)
        return;
    // The mapping stays valid after the descriptor is closed, which happens when file leaves this
    // constructor.
    void* map = ::mmap(nullptr, file.Size(), PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (map == MAP_FAILED) {
        error_ = Win32Error(errno);
        return;
    }
    data_ = static_cast<const std::uint8_t*>(map);
    size_ = file.Size();
}

MappedFile::~MappedFile() {
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

com::HRESULT JoinPath(const std::string& folder, const std::string& name, std::string* path) {
    path->clear();
    // The length is tested before a trailing backslash is dropped, so the limit can be one
    // stricter than the result. Folder "C:\a\" with a 254-character name counts as 260 and yields
    // 259. path must not be one of the inputs, as it is cleared before they are read.
    if (folder.size() + 1 + name.size() > kMaxPath)
        return com::E_INVALIDARG;
    const bool slash = !folder.empty() && folder.back() == '\\';
    *path = folder.substr(0, folder.size() - (slash ? 1 : 0)) + "\\" + name;
    return com::S_OK;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as a taken name.
    return ::lstat(Native(path).c_str(), &st) == 0;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

win::DWORD CreateFolder(const std::string& path) {
    if (::mkdir(Native(path).c_str(), 0755) == 0)
        return win::ERROR_SUCCESS;
    // mkdir also reports EEXIST for a plain file of that name, which is not accepted as a folder.
    if (errno == EEXIST && FolderExists(path))
        return win::ERROR_SUCCESS;
    return errno == ENOENT ? win::ERROR_PATH_NOT_FOUND : Win32Error(errno, win::ERROR_WRITE_FAULT);
}

win::DWORD CopyFile(const std::string& from, const std::string& to, bool overwrite) {
    // The source is opened first, so a missing one fails before a temporary is created.
    const InputFile source(from);
    if (source.Error() != win::ERROR_SUCCESS)
        return source.Error();
    TemporaryFile temporary(to);
    if (temporary.Descriptor() < 0) {
        return errno == ENOENT ? win::ERROR_PATH_NOT_FOUND
                               : Win32Error(errno, win::ERROR_WRITE_FAULT);
    }
    std::vector<char> buffer(kCopyBlock);
    for (;;) {
        const ssize_t n = ::read(source.Descriptor(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Win32Error(errno, win::ERROR_READ_FAULT);
        if (n == 0)
            break;
        if (!WriteAll(temporary.Descriptor(), buffer.data(), static_cast<std::size_t>(n))) {
            return Win32Error(errno, win::ERROR_WRITE_FAULT);
        }
    }
    struct stat st {};
    ::fstat(source.Descriptor(), &st);
    // Access time becomes now, modification time that of the source as read at the open. This has
    // to follow the last write, which would set a new modification time.
    const timespec times[2] = {{0, UTIME_NOW}, source.LastWrite()};
    // mkstemp creates the file for its owner only, so the source's permission bits are applied;
    // the mask drops set-user-ID, set-group-ID and sticky bits. Closing before the name is given
    // lets a late write error still stop the copy.
    if (::fchmod(temporary.Descriptor(), st.st_mode & 0777) != 0 ||
        ::futimens(temporary.Descriptor(), times) != 0 || !temporary.Close()) {
        return Win32Error(errno, win::ERROR_WRITE_FAULT);
    }
    const std::string target = Native(to);
    if (overwrite) {
        // rename swaps the name in one step: anyone opening the target gets the old file or the
        // complete new one.
        if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
            return Win32Error(errno, win::ERROR_WRITE_FAULT);
        }
        temporary.Release();
        return win::ERROR_SUCCESS;
    }
    // A hard link never replaces an existing name; the temporary name goes afterwards.
    if (::link(temporary.Path().c_str(), target.c_str()) != 0) {
        return Win32Error(errno, win::ERROR_WRITE_FAULT);
    }
    // Release is not called here: the destructor unlinks the temporary name, and the content lives
    // on under the target name.
    return win::ERROR_SUCCESS;
}

}  // namespace fixer
