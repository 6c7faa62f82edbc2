/*
 * Loads the registry hive of one root into a key tree under an exclusive file lock, and writes a
 * changed tree back by renaming a new file over the old. The constructor locks and loads, taking
 * the cached tree when the file is unchanged; Edit hands that tree out for changes. Commit then
 * runs Prepare, Install and Finish, or Discard on failure. A change over several roots can call
 * these steps itself and undo an installed root with Restore before Finish. The cache and the read
 * batch are shared by the whole process.
 */
#include "HiveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>

#include "RegText.h"
#include "win/Machine.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// What a cached tree was read from. The write counter in the lock file catches a rewrite
// that happens to reuse the inode number, size and timestamp of the file it replaced; the
// file's own stat catches edits made by hand, without the lock.
struct Identity {
    // With the path compared too, a tree read from one registry folder is not taken for the hive
    // of another.
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
    unsigned long long generation = 0;

    // Being defaulted, this compares every field, including ones added later. A missing hive
    // compares equal to a missing one when path and generation agree.
    bool operator==(const Identity&) const = default;

    void Take(const struct stat& st) {
        exists = true;
        device = st.st_dev;
        inode = st.st_ino;
        size = st.st_size;
        mtimeSeconds = st.st_mtim.tv_sec;
        mtimeNanoseconds = st.st_mtim.tv_nsec;
    }
};

// Owns the tree that a HiveFile only points into. The tree is null after a failed load.
struct Cached {
    Identity identity;
    std::unique_ptr<HiveKey> tree;
};

std::map<HKEY, Cached>& Cache() {
    static std::map<HKEY, Cached> cache;
    return cache;
}

// The roots whose lock a read batch keeps: the lock file descriptor, and the batches open.
struct Batch {
    int depth = 0;
    std::map<HKEY, int> heldLocks;
};

Batch& ReadBatch() {
    static Batch batch;
    return batch;
}

// The kept descriptor is what holds the flock, so closing it releases the lock.
void LetGo(HKEY root) {
    auto& held = ReadBatch().heldLocks;
    const auto it = held.find(root);
    if (it != held.end()) {
        close(it->second);
        held.erase(it);
    }
}

std::string ShortName(HKEY root) {
    switch (root) {
        case HKEY_LOCAL_MACHINE:
            return "HKLM";
        case HKEY_CLASSES_ROOT:
            return "HKCR";
        case HKEY_CURRENT_USER:
            return "HKCU";
    }
    // Another root gets its number in decimal: 0x80000003 gives "HK2147483651".
    return "HK" + std::to_string(root);
}

LONG ErrnoCode(int error, LONG otherwise) {
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : otherwise;
}

// No descriptor, or an empty lock file, counts as generation 0.
unsigned long long ReadGeneration(int fd) {
    if (fd < 0) {
        return 0;
    }
    char buffer[32] = {};
    // One byte stays unread so that the zeroed buffer always ends in a NUL for strtoull.
    ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    return n > 0 ? std::strtoull(buffer, nullptr, 10) : 0;
}

void WriteGeneration(int fd, unsigned long long generation) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%llu\n", generation);
    // The newline ends the number for strtoull, so remains of a longer old text do no harm before
    // the cut.
    if (pwrite(fd, buffer, std::size_t(n), 0) == n) {
        (void)ftruncate(fd, n);
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Appends to *text. After false, errno still holds the reason, so the caller must save it before
// its next system call.
bool ReadAll(int fd, std::string* text) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        text->append(buffer, std::size_t(n));
    }
}

}  // namespace

fs::path HiveFile::HivePath() const {
    return folder_ / (ShortName(root_) + ".reg");
}

void HiveFile::BeginReadBatch() {
    ++ReadBatch().depth;
}

void HiveFile::EndReadBatch() {
    Batch& batch = ReadBatch();
    // Batches nest: only the end of the outermost one lets the locks go.
    if (--batch.depth > 0)
        return;
    for (const auto& [root, fd] : batch.heldLocks)
        close(fd);
    batch.heldLocks.clear();
}

// A read in a batch that holds this root's lock uses the tree read under it.
bool HiveFile::TakeHeld() {
    Batch& batch = ReadBatch();
    if (forWrite_ || batch.depth == 0 || !batch.heldLocks.count(root_))
        return false;
    const auto cached = Cache().find(root_);
    if (cached == Cache().end() || !cached->second.tree) {
        // A kept lock is of no use once its tree has left the cache. Letting it go makes the
        // constructor lock and load afresh.
        LetGo(root_);
        return false;
    }
    tree_ = cached->second.tree.get();
    return true;
}

HiveFile::HiveFile(HKEY root, bool forWrite) : root_(root), forWrite_(forWrite) {
    // Until a load succeeds the tree is the empty one, so a failed or missing hive still gives
    // callers a valid tree.
    tree_ = &empty_;
    if (TakeHeld())
        return;
    folder_ = RegistryFolder();
    // A write takes the lock afresh: the same process's kept lock would block it.
    LetGo(root_);
    const fs::path& folder = folder_;
    if (forWrite_) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            Fail(ErrnoCode(ec.value(), ERROR_WRITE_FAULT),
                 "cannot create " + folder.string() + ": " + ec.message());
            return;
        }
    }
    // The lock has its own file because each write renames a new file over the hive: a lock on the
    // hive itself would stay with the replaced file.
    fs::path lockPath = folder / ("." + ShortName(root_) + ".lock");
    lockFd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFd_ < 0 && !forWrite_) {
        if (errno == ENOENT) {
            return;  // no registry folder: an empty root
        }
        // A read-only machine folder can still be read, locked if the lock file exists.
        lockFd_ = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (lockFd_ < 0 && forWrite_) {
        int error = errno;
        Fail(ErrnoCode(error, ERROR_WRITE_FAULT),
             "cannot open " + lockPath.string() + ": " + std::strerror(error));
        return;
    }
    if (lockFd_ >= 0) {
        int rc;
        while ((rc = flock(lockFd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // A read goes on even without the lock; a write must not, since two writers would share
        // the same side files.
        if (rc != 0 && forWrite_) {
            int error = errno;
            Fail(ERROR_WRITE_FAULT,
                 "cannot lock " + lockPath.string() + ": " + std::strerror(error));
            return;
        }
    }
    Load();
    // The lock is kept only together with a loaded tree. From here the batch owns the descriptor,
    // and -1 keeps the destructor from closing it.
    if (!forWrite_ && ReadBatch().depth > 0 && lockFd_ >= 0 && status_ == ERROR_SUCCESS &&
        Cache().count(root_)) {
        ReadBatch().heldLocks.emplace(root_, lockFd_);
        lockFd_ = -1;
    }
}

HiveFile::~HiveFile() {
    if (edited_) {
        // The tree no longer matches the file: read it again next time.
        Cache().erase(root_);
        LetGo(root_);
    }
    if (lockFd_ >= 0) {
        close(lockFd_);  // releases the flock
    }
}

LONG HiveFile::Fail(LONG code, const std::string& message) {
    status_ = code;
    error_ = message;
    return code;
}

void HiveFile::Load() {
    Cached& cached = Cache()[root_];
    Identity identity;
    fs::path path = HivePath();
    identity.path = path.string();
    // Read while the lock is held, so the number and the file below belong to the same state.
    identity.generation = ReadGeneration(lockFd_);

    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing hive is no failure: the text stays empty and the root has no keys.
    if (fd < 0 && errno != ENOENT) {
        int error = errno;
        Fail(ErrnoCode(error, ERROR_READ_FAULT),
             "cannot read " + identity.path + ": " + std::strerror(error));
        return;
    }
    if (fd >= 0) {
        struct stat st {};
        if (fstat(fd, &st) == 0) {
            identity.Take(st);
        }
    }
    if (cached.tree && cached.identity == identity) {
        if (fd >= 0) {
            close(fd);
        }
        tree_ = cached.tree.get();
        return;
    }
    // The old tree goes before the new read, so a failure below cannot leave it to be used by a
    // later call.
    cached.tree.reset();
    if (fd >= 0) {
        bool read = ReadAll(fd, &text);
        // close may overwrite errno, so it is saved first.
        int error = errno;
        close(fd);
        if (!read) {
            Fail(ERROR_READ_FAULT, "cannot read " + identity.path + ": " + std::strerror(error));
            return;
        }
    }
    std::vector<RegTextKey> keys;
    std::string error;
    if (!ParseRegText(text, true, &keys, &error)) {
        Fail(ERROR_BADDB, identity.path + ": " + error);
        return;
    }
    // All keys are checked before any is applied, so a hive with a foreign key is refused as a
    // whole.
    for (const RegTextKey& key : keys) {
        if (key.root != root_) {
            Fail(ERROR_BADDB, identity.path + ": line " + std::to_string(key.line) +
                                  ": key of another root in the hive of " + RootName(root_));
            return;
        }
    }
    auto tree = std::make_unique<HiveKey>();
    ApplyRegText(keys, root_, *tree);
    // The identity is stored only along with the tree it describes, after every check has passed.
    cached.identity = identity;
    cached.tree = std::move(tree);
    tree_ = cached.tree.get();
}

// Changes go straight into the cached tree. Until NoteRewrite clears the flag, the destructor
// drops that tree, so an edit that was not saved is not seen by later calls.
HiveKey& HiveFile::Edit() {
    edited_ = true;
    return *tree_;
}

// For HKLM and ".tmp" this is ".HKLM.reg.tmp". Side files share the hive's folder because rename
// and link work only within one file system.
fs::path HiveFile::SidePath(const char* suffix) const {
    return folder_ / ("." + ShortName(root_) + ".reg" + suffix);
}

LONG HiveFile::Commit() {
    LONG rc = Prepare();
    if (rc == ERROR_SUCCESS)
        rc = Install();
    if (rc == ERROR_SUCCESS) {
        Finish();
    } else {
        Discard();
    }
    return rc;
}

// Does the work most likely to fail while the hive is still untouched. With several roots, prepare
// all of them before installing the first.
LONG HiveFile::Prepare() {
    if (status_ != ERROR_SUCCESS) {
        return status_;
    }
    if (!forWrite_ || lockFd_ < 0) {
        return Fail(ERROR_ACCESS_DENIED, "the hive was opened for reading");
    }
    fs::path path = HivePath();
    fs::path temporary = SidePath(".tmp");
    fs::path old = SidePath(".old");
    std::string text = FormatRegText(root_, *tree_);

    // The fixed name is enough because the lock admits one writer at a time; O_TRUNC clears what
    // an interrupted write left.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        int error = errno;
        return Fail(ErrnoCode(error, ERROR_WRITE_FAULT),
                    "cannot write " + temporary.string() + ": " + std::strerror(error));
    }
    // The data must be on disk before the rename makes it the hive.
    bool written = WriteAll(fd, text) && fdatasync(fd) == 0;
    int error = errno;
    close(fd);
    if (written) {
        // The old hive stays reachable until every root of a change is in.
        unlink(old.c_str());
        // The hard link gives the old file a second name, which survives the rename in Install.
        // ENOENT means there was no hive, and Restore then deletes the new one instead.
        hadHive_ = link(path.c_str(), old.c_str()) == 0;
        if (!hadHive_ && errno != ENOENT) {
            error = errno;
            written = false;
        }
    }
    if (!written) {
        unlink(temporary.c_str());
        return Fail(ErrnoCode(error, ERROR_WRITE_FAULT),
                    "cannot write " + path.string() + ": " + std::strerror(error));
    }
    prepared_ = true;
    return ERROR_SUCCESS;
}

void HiveFile::NoteRewrite() {
    fs::path path = HivePath();
    Cached& cached = Cache()[root_];
    // The cached tree already holds the edits, so only its identity has to catch up with the new
    // file. Going from generation 7 to 8 makes other processes reload, while this one keeps its
    // tree.
    cached.identity.generation = ReadGeneration(lockFd_) + 1;
    WriteGeneration(lockFd_, cached.identity.generation);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        cached.identity.path = path.string();
        cached.identity.Take(st);
        // Reached only when the new file could be examined; otherwise the flag stays and the
        // destructor drops the tree.
        edited_ = false;
    }
}

LONG HiveFile::Install() {
    if (!prepared_) {
        return Fail(ERROR_WRITE_FAULT, "the hive was not prepared");
    }
    fs::path path = HivePath();
    if (rename(SidePath(".tmp").c_str(), path.c_str()) != 0) {
        int error = errno;
        return Fail(ErrnoCode(error, ERROR_WRITE_FAULT),
                    "cannot write " + path.string() + ": " + std::strerror(error));
    }
    // The temporary file has become the hive, so Discard must no longer try to remove it.
    prepared_ = false;
    NoteRewrite();
    return ERROR_SUCCESS;
}

// Undoes Install, and must run before Finish, which deletes the ".old" file needed here.
void HiveFile::Restore() {
    fs::path path = HivePath();
    if (hadHive_) {
        rename(SidePath(".old").c_str(), path.c_str());
    } else {
        unlink(path.c_str());
    }
    hadHive_ = false;
    // The cached tree is the new one: read the hive again next time.
    edited_ = true;
    Cached& cached = Cache()[root_];
    // The generation rises again rather than going back, so a process that has cached the
    // withdrawn hive also reads the file anew.
    cached.identity.generation = ReadGeneration(lockFd_) + 1;
    WriteGeneration(lockFd_, cached.identity.generation);
}

// Gives up the way back: after this, Restore would find no old hive and delete the current one.
void HiveFile::Finish() {
    unlink(SidePath(".old").c_str());
    hadHive_ = false;
}

void HiveFile::Discard() {
    // True when Install was not reached or its rename failed; the hive itself is then still the
    // old one.
    if (prepared_) {
        unlink(SidePath(".tmp").c_str());
        prepared_ = false;
    }
    Finish();
}

}  // namespace win
