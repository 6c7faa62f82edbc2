#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "com/Text.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "win/Paths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// A symbolic link is replaced at the file it leads to, so the link survives the save.
fs::path ResolvedTarget(const fs::path& native) {
    std::error_code ec;
    if (!fs::is_symlink(native, ec))
        return native;
    fs::path resolved = fs::canonical(native, ec);
    return ec ? native : resolved;
}

// A new file beside the target, made with O_EXCL so that no other file is ever reused.
int CreateTemporary(const fs::path& target, fs::path* temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temporary = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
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

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, ReadFailure* failure) {
    *failure = ReadFailure::None;
    const fs::path native = win::NativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *failure =
            errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable;
        return std::nullopt;
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            *failure = ReadFailure::Unreadable;
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
    if (path.empty())
        return false;
    const fs::path target = ResolvedTarget(win::NativePath(path));
    // A file that could not be opened for writing is not replaced either.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return false;
    fs::path temporary;
    const int fd = CreateTemporary(target, &temporary);
    if (fd < 0)
        return false;

    struct stat old {};
    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    if (ok && ::stat(target.c_str(), &old) == 0)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself becomes durable with the folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    if (com::SameText(a, b))
        return true;
    std::error_code ec1;
    std::error_code ec2;
    const fs::path pa = fs::weakly_canonical(win::NativePath(a), ec1);
    const fs::path pb = fs::weakly_canonical(win::NativePath(b), ec2);
    return !ec1 && !ec2 && pa == pb;
}

bool LineReader::Next(std::string& line) {
    if (pos_ >= text_.size())
        return false;
    const auto end = text_.find('\r', pos_);
    if (end == std::string_view::npos) {
        line.assign(text_.substr(pos_));
        pos_ = text_.size();
        return true;
    }
    line.assign(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    if (pos_ < text_.size() && text_[pos_] == '\n')
        ++pos_;
    return true;
}

bool IsSectionHeader(const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool ReadSections(std::string_view text, SectionCollection& sections) {
    if (text.empty())
        return false;
    const auto file = [&](const SectionPtr& section) {
        if (sections.Exists(section->Name()))
            return false;
        sections.Add(section, section->Name());
        return true;
    };
    LineReader lines(text);
    std::string line;
    auto current = std::make_shared<Section>();
    lines.Next(line);
    if (IsSectionHeader(line)) {
        current->SetName(line.substr(1, line.size() - 2));
    } else {
        current->AddKeys(line);
    }
    while (lines.Next(line)) {
        if (!IsSectionHeader(line)) {
            current->AddKeys(line);
            continue;
        }
        if (!file(current))
            return false;
        current = std::make_shared<Section>();
        current->SetName(line.substr(1, line.size() - 2));
    }
    return file(current);
}

bool IsUnread(const UnreadFiles& unread, const std::string& path) {
    return std::any_of(unread.begin(), unread.end(),
                       [&](const std::string& f) { return SameFile(f, path); });
}

bool ReadConfigFile(const std::string& path, SectionCollection& sections, UnreadFiles& unread) {
    ReadFailure failure = ReadFailure::None;
    const std::optional<std::string> text = ReadWholeFile(path, &failure);
    if (text && ReadSections(*text, sections)) {
        std::erase_if(unread, [&](const std::string& f) { return SameFile(f, path); });
        return true;
    }
    // Only a missing or empty file held nothing that saving over it could lose.
    const bool heldNothing = failure == ReadFailure::Missing || (text && text->empty());
    if (!heldNothing && !IsUnread(unread, path))
        unread.push_back(path);
    return false;
}

}  // namespace store
