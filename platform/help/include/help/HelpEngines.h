// The two help engines a program calls: WinHelp for .hlp files and HTML Help for .chm
// files, with their published command numbers.
//
// HTML Help shows .chm files in one help window (HtmlHelpWindow). WinHelp's .hlp files
// cannot be shown here: that engine answers 0, failure, to every command. Both answer 0
// for a failure, as the callers expect. Tests put engines of their own in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace help {

// WinHelp commands.
inline constexpr std::uint32_t HELP_CONTEXT = 0x0001;
inline constexpr std::uint32_t HELP_QUIT = 0x0002;
inline constexpr std::uint32_t HELP_CONTENTS = 0x0003;
inline constexpr std::uint32_t HELP_FINDER = 0x000B;
inline constexpr std::uint32_t HELP_COMMAND = 0x0102;

// HTML Help commands.
inline constexpr std::uint32_t HH_DISPLAY_TOPIC = 0x0000;
inline constexpr std::uint32_t HH_DISPLAY_TOC = 0x0001;
inline constexpr std::uint32_t HH_DISPLAY_INDEX = 0x0002;
inline constexpr std::uint32_t HH_DISPLAY_SEARCH = 0x0003;
inline constexpr std::uint32_t HH_HELP_CONTEXT = 0x000F;
inline constexpr std::uint32_t HH_CLOSE_ALL = 0x0012;

// The full-text search request of HH_DISPLAY_SEARCH, in its published field order.
struct HH_FTS_QUERY {
    std::int32_t cbStruct = 0;
    bool fUniCodeStrings = false;
    std::string pszSearchQuery;
    std::int32_t iProximity = 0;
    bool fStemmedSearch = false;
    bool fTitleOnly = false;
    bool fExecute = false;
    std::string pszWindow;
    bool operator==(const HH_FTS_QUERY&) const = default;
};

// A command's data: none, a number (a context number), a text (a macro, a topic or a
// keyword) or a search request.
using HelpData = std::variant<std::monostate, std::uint32_t, std::string, HH_FTS_QUERY>;

class HelpEngines {
  public:
    virtual ~HelpEngines() = default;
    // owner: the window that owns the help windows; file: the help file, a Windows-form
    // or native path (empty for HELP_QUIT and HH_CLOSE_ALL). 0 means failure.
    virtual std::int32_t WinHelp(std::int32_t owner, const std::string& file, std::uint32_t command,
                                 const HelpData& data) = 0;
    virtual std::int32_t HtmlHelp(std::int32_t owner, const std::string& file,
                                  std::uint32_t command, const HelpData& data) = 0;
};

// The engines of this machine: HTML Help in the help window, WinHelp refusing.
std::shared_ptr<HelpEngines> SystemEngines();
// The engines in use; null puts the system's back.
HelpEngines& Engines();
void SetEngines(std::shared_ptr<HelpEngines> engines);

inline std::int32_t WinHelp(std::int32_t owner, const std::string& file, std::uint32_t command,
                            const HelpData& data = {}) {
    return Engines().WinHelp(owner, file, command, data);
}
inline std::int32_t HtmlHelp(std::int32_t owner, const std::string& file, std::uint32_t command,
                             const HelpData& data = {}) {
    return Engines().HtmlHelp(owner, file, command, data);
}

// The class id under HKEY_CLASSES_ROOT\CLSID that tells HTML Help is installed.
inline constexpr const char* kHtmlHelpClassId = "{ADB880A6-D8FF-11CF-9377-00AA003B7A11}";

}  // namespace help

namespace help {

// What installing the help system writes to the machine: the HTML Help class key and the
// registration of the viewer control's server (d2hEmbed.dll in the program's folder).
// False when either cannot be written.
bool RegisterHelpSystem();

}  // namespace help
