/*
 * Reads whole regular files into memory and replaces files so that a reader finds either the old
 * or the new content. ReplaceTextFile follows links to the real target, clears leftovers of dead
 * processes, writes and syncs a temporary file beside the target, then renames it over the target.
 * The temporary file must be in the same folder, because a rename does not cross file systems. Its
 * name carries the process id, which is how a later save tells a leftover from a save still
 * running.
 */
#include "win/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace win {

namespace fs = std::filesystem;

namespace {

// CreateTemporary builds names with this mark and RemoveStaleTemporaries searches for it, so both
// must keep the same form.
constexpr std::string_view kTemporaryMark = ".tmp";
// As many links as the kernel follows before it calls the chain a loop.
constexpr int kMaxLinkHops = 40;

// The path a chain of symbolic links leads to, existing or not; nothing for a loop.
std::optional<fs::path> FollowLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        // A path that does not exist is an answer too: a save through a dangling link creates the
        // file the link names.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec)
            return std::nullopt;
        // A relative link counts from the folder that holds it: /a/b linking to c/d leads to
        // /a/c/d.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
}

std::string TemporaryPrefix(const fs::path& target) {
    return target.filename().string() + std::string(kTemporaryMark);
}

// Removes "<name>.tmp<pid>-<n>" beside the target when process <pid> is gone: a save that
// was killed half-way leaves its temporary file behind.
void RemoveStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = TemporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        // For "notes.txt.tmp123-4" the rest is "123-4": the pid is 123, parsing must stop at the
        // "-", and the counter is "4". A name of another form may be a user's own file and stays.
        if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-')
            continue;
        const std::string_view counter =
            rest.substr(static_cast<std::size_t>(end - rest.data()) + 1);
        if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        // Signal 0 only asks whether the process exists. A failure with EPERM means that it runs
        // under another user, so ESRCH alone proves it gone.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const fs::path stale = folder / std::string(name);
        struct stat info {};
        // lstat does not follow links, so a link or folder that happens to bear such a name is
        // left alone.
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(stale.c_str());
    }
    ::closedir(dir);
}

// A new file beside the target, made with O_EXCL so that no other file is ever reused.
int CreateTemporary(const fs::path& target, fs::path* temporary) {
    // The pid separates processes and the counter separates threads and successive saves within
    // one process.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate.replace_filename(TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter++));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temporary = candidate;
            return fd;
        }
        // Only a name already taken is worth another try; the other errors would meet the next
        // name as well.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Answers false so that a caller can return it directly. Failures that do not go through here
// leave *why as it was.
bool Refuse(std::string* why, const std::string& sentence) {
    if (why)
        *why = sentence;
    return false;
}

}  // namespace

// failure must not be null: it is written on every path, with None on success.
std::optional<std::string> ReadTextFile(const fs::path& path, FileReadFailure* failure) {
    *failure = FileReadFailure::None;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the type is
    // checked afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *failure = errno == ENOENT || errno == ENOTDIR ? FileReadFailure::Missing
                                                       : FileReadFailure::Unreadable;
        return std::nullopt;
    }
    const auto fail = [&](FileReadFailure why) {
        ::close(fd);
        *failure = why;
        return std::nullopt;
    };
    // The checks look at the open descriptor and not the path, so they hold for the very file that
    // is read.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(FileReadFailure::Unreadable);
    if (!S_ISREG(info.st_mode))
        return fail(FileReadFailure::NotRegular);
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxTextFileSize)
        return fail(FileReadFailure::TooLarge);
    // Read straight into the text; the byte of room past the size finds the end without
    // growing the text.
    const auto size = static_cast<std::size_t>(info.st_size);
    std::string bytes;
    bytes.reserve(size + 1);
    bytes.resize(size);
    std::size_t got = 0;
    for (;;) {
        // The file may grow while it is read.
        if (got == bytes.size())
            bytes.resize(std::max(bytes.capacity(), got + 65536));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(FileReadFailure::Unreadable);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // The size from fstat can be outdated by now, so the limit is applied again to the bytes
        // really read.
        if (got > kMaxTextFileSize)
            return fail(FileReadFailure::TooLarge);
    }
    ::close(fd);
    // The text was sized ahead of the data; this cuts it to what arrived, also when the file
    // shrank meanwhile.
    bytes.resize(got);
    return bytes;
}

std::string FileReadFailureText(const std::string& shownPath, FileReadFailure failure) {
    switch (failure) {
        case FileReadFailure::NotRegular:
            return shownPath + " is not a regular file.";
        case FileReadFailure::TooLarge:
            // Shifting by 20 turns bytes into whole units of 1048576: a limit of 8388608 would
            // read "8 MB".
            return shownPath + " is larger than " + std::to_string(kMaxTextFileSize >> 20) + " MB.";
        case FileReadFailure::None:
        case FileReadFailure::Missing:
        case FileReadFailure::Unreadable:
            break;
    }
    return {};
}

bool ReplaceTextFile(const fs::path& path, const std::string& bytes, const std::string& shownPath,
                     std::string* why) {
    if (path.empty())
        return false;
    const std::string shown = shownPath.empty() ? path.string() : shownPath;
    // The rename would replace a link itself, so the file at the end of the chain is the one to
    // replace.
    const std::optional<fs::path> resolved = FollowLinks(path);
    if (!resolved)
        return Refuse(why, "The symbolic links of " + shown + " lead round in a loop.");
    const fs::path& target = *resolved;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Renaming over a device, a FIFO or a folder would put a plain file in its place.
    if (exists && !S_ISREG(old.st_mode))
        return Refuse(why, shown + " is not a regular file.");
    // A file that could not be opened for writing is not replaced either.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return false;
    RemoveStaleTemporaries(target);
    fs::path temporary;
    const int fd = CreateTemporary(target, &temporary);
    if (fd < 0)
        return false;

    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    // The renamed file is a new one with default rights, so it takes over the old file's. The mask
    // drops the type bits: 0100640 becomes 0640.
    if (ok && exists)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // close stands first so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself becomes durable with the folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The new content is already in place here, so a folder that cannot be opened or synced does
    // not turn the answer into a failure.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace win
