// Refreshing the support files listed in the registry from their master folders: a file is
// copied over its target when the master copy is newer, after a numbered backup of the
// target; gpib-32.dll follows its own rule between the two GPIB driver installations.
#pragma once

#include <string>

#include "com/HResult.h"
#include "win/Registry.h"

namespace fixer {

inline constexpr char kInstalledDriversKey[] =
    "Software\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers";

// Answers of IsSourceNewer and the gpib-32.dll rules besides failures.
inline constexpr com::HRESULT kNotNewer = 0;
inline constexpr com::HRESULT kNewer = 1;

// Walks <base>\<prefix>\RequiredFileList of root: S_OK, S_FALSE without that key,
// E_INVALIDARG for a missing or empty argument or an over-long key path. The result of
// each file entry is not looked at.
com::HRESULT FixDriverRequiredFiles(win::HKEY root, const char* baseKey, const char* prefix);

// kNewer, kNotNewer, STG_E_FILENOTFOUND when the source cannot be opened, or E_INVALIDARG.
com::HRESULT IsSourceNewer(const std::string& file, const std::string& sourceFolder,
                           const std::string& destinationFolder);

// Backs the target up and copies from\file over to\file; an existing target whose backup
// fails is left alone and the backup's failure is the answer.
com::HRESULT CopyWithBackup(const std::string& file, const std::string& fromFolder,
                            const std::string& toFolder);

// folder\file copied to folder\file_NN for the first NN from 00 to 99 that is free, unless
// one of the taken names before it already holds the same content. E_FAIL when none.
com::HRESULT BackupFile(const std::string& file, const std::string& folder);

bool FilesIdentical(const std::string& first, const std::string& second);

// S_OK when the GPIB driver's registry key names a version whose InstallDir is readable.
com::HRESULT IsNI4882Installed();

}  // namespace fixer
