// Locked access to the hive file of one root ($TVIO_ROOT/registry/HKLM.reg and so on).
//
// The object holds an exclusive flock on the sidecar lock file (.HKLM.lock) for its life;
// the hive itself is replaced by rename, so it cannot carry the lock. A parsed tree is kept
// per root and reused while the hive file and the lock file's write counter are unchanged.
// Not thread-safe: callers hold the registry's in-process mutex.
#pragma once

#include <filesystem>
#include <string>

#include "HiveKey.h"
#include "win/Registry.h"

namespace win {

class HiveFile {
  public:
    // forWrite creates the registry folder when it is missing; a read of a missing folder
    // or hive sees an empty root and creates nothing.
    HiveFile(HKEY root, bool forWrite);
    ~HiveFile();
    HiveFile(const HiveFile&) = delete;
    HiveFile& operator=(const HiveFile&) = delete;

    // ERROR_SUCCESS, or why the hive cannot be used (ERROR_BADDB for a malformed file).
    LONG Status() const { return status_; }
    // A message for a failed Status or Commit.
    const std::string& Error() const { return error_; }

    // Reads while a batch is open keep the lock and tree of their root until it closes.
    static void BeginReadBatch();
    static void EndReadBatch();

    HKEY Root() const { return root_; }
    const HiveKey& Tree() const { return *tree_; }
    // The tree for changing; a change that is not committed is dropped from the cache.
    HiveKey& Edit();
    // Writes the tree to a temporary file in the folder and renames it over the hive.
    LONG Commit();

    // Commit in steps, so that several roots change together or not at all: Prepare writes
    // the new hive beside the old one and keeps a link to the old; Install renames the new
    // one in; Restore puts the old one back after an Install; Finish drops what Prepare
    // kept, Discard also the new hive when it was never installed.
    LONG Prepare();
    LONG Install();
    void Restore();
    void Finish();
    void Discard();

  private:
    std::filesystem::path HivePath() const;
    void Load();
    LONG Fail(LONG code, const std::string& message);
    bool TakeHeld();
    std::filesystem::path SidePath(const char* suffix) const;
    void NoteRewrite();

    HKEY root_;
    bool forWrite_;
    std::filesystem::path folder_;
    int lockFd_ = -1;
    LONG status_ = ERROR_SUCCESS;
    std::string error_;
    HiveKey empty_;  // the tree while none was read: a missing folder or a failed read
    HiveKey* tree_ = nullptr;
    bool edited_ = false;
    bool prepared_ = false;
    bool hadHive_ = false;  // a hive existed when Prepare kept its link
};

}  // namespace win
