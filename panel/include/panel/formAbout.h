// The About box: the panel's title, the installed version of the system, the program's
// legal notice, the installed IVI drivers with their versions, and a button that starts
// System Information. It is modeless and reads everything once, when it loads; its driver
// list comes from a configurator of its own, so it shows the files as saved.
#pragma once

#include "ui/Form.h"
#include "win/Types.h"

namespace panel {

// Where the system's installed version is kept (value "Version").
inline constexpr const char* kInstalledSystemKey =
    "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\TVIOLayer";
// Where System Information is found: the program itself ("PATH"), else its folder
// ("MSINFO"), which holds MSINFO32.EXE.
inline constexpr const char* kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";

class formAbout : public ui::Form {
  public:
    formAbout();
    ~formAbout() override;

    // Lists the drivers of the IVI file as it stands on disk, "Unknown" for a missing
    // description or version.
    void FillInstalledDrivers();
    // Starts System Information; answers its process id, or 0 once the message that it is
    // unavailable was shown.
    win::DWORD StartSysInfo();

  protected:
    void CreateControls() override;

  private:
    void Form_Load();
    void cmdOK_Click();
};

}  // namespace panel
