/*
 * Shows one help file through either WinHelp or HTML Help. InitHelpFile stores the owner window,
 * the file and the engine, and the Show methods and CloseAll branch on that stored engine. HTML
 * Help commands answer 0 when that engine is not installed.
 */
#include "panel/CHelp.h"

#include "com/Text.h"
#include "help/HelpEngines.h"
#include "panel/modHelp.h"

namespace panel {

bool CHelp::IsHTMLHelpInstalled() const {
    return HtmlHelpInstalled();
}

std::int32_t CHelp::InitHelpFile(std::int32_t owner, const std::string& filename,
                                 std::int32_t helpType) {
    hWndOwner_ = owner;
    filename_ = filename;
    if (helpType == -1) {
        // Only the last four characters count, in any case: "Panel.CHM" gives ".chm" and so HTML
        // Help, any other ending WinHelp. A shorter name is compared whole, as the subtraction
        // would wrap around.
        const std::string ending =
            com::LowerAscii(filename.size() >= 4 ? filename.substr(filename.size() - 4) : filename);
        helpType_ = ending == ".chm" ? HelpHtmlHelp : HelpWinHelp;
    } else {
        // Stored as given: with a value that is neither engine, the Show methods answer 0.
        helpType_ = helpType;
    }
    return helpType_;
}

// HTML Help is asked again before every command: a missing engine does nothing.
bool CHelp::HtmlHelpUsable() const {
    return helpType_ == HelpHtmlHelp && IsHTMLHelpInstalled();
}

// A chain in which each call is made only if the one before answered nonzero; the first 0 ends it
// and is returned.
std::int32_t CHelp::WinHelpWithMacro(const std::string& macro) {
    std::int32_t r = help::WinHelp(hWndOwner_, filename_, help::HELP_CONTENTS);
    if (r != 0)
        r = help::WinHelp(hWndOwner_, filename_, help::HELP_COMMAND, macro);
    if (r != 0)
        r = ShowHelpTopics();
    return r;
}

std::int32_t CHelp::ShowContents() {
    if (helpType_ == HelpWinHelp)
        return WinHelpWithMacro("Contents()");
    return HtmlHelpUsable() ? help::HtmlHelp(hWndOwner_, filename_, help::HH_DISPLAY_TOC) : 0;
}

std::int32_t CHelp::ShowIndex() {
    if (helpType_ == HelpWinHelp)
        return WinHelpWithMacro("Search()");
    return HtmlHelpUsable() ? help::HtmlHelp(hWndOwner_, filename_, help::HH_DISPLAY_INDEX) : 0;
}

std::int32_t CHelp::ShowSearch() {
    if (helpType_ == HelpWinHelp)
        return WinHelpWithMacro("Find()");
    // HH_DISPLAY_SEARCH needs a query structure, which the contents and index commands do not.
    return HtmlHelpUsable()
               ? help::HtmlHelp(hWndOwner_, filename_, help::HH_DISPLAY_SEARCH, NewFtsQuery())
               : 0;
}

// Only WinHelp has a separate finder; HTML Help gets the same command as in ShowContents.
std::int32_t CHelp::ShowHelpTopics() {
    if (helpType_ == HelpWinHelp)
        return help::WinHelp(hWndOwner_, filename_, help::HELP_FINDER);
    return HtmlHelpUsable() ? help::HtmlHelp(hWndOwner_, filename_, help::HH_DISPLAY_TOC) : 0;
}

std::int32_t CHelp::ShowTopicByContextID(std::int32_t contextId) {
    // The engines take an unsigned id: -1 is passed as 4294967295.
    const auto id = static_cast<std::uint32_t>(contextId);
    if (helpType_ == HelpWinHelp)
        return help::WinHelp(hWndOwner_, filename_, help::HELP_CONTEXT, id);
    return HtmlHelpUsable() ? help::HtmlHelp(hWndOwner_, filename_, help::HH_HELP_CONTEXT, id) : 0;
}

std::int32_t CHelp::CloseAll() {
    if (helpType_ == HelpWinHelp)
        return help::WinHelp(hWndOwner_, "", help::HELP_QUIT);
    return HtmlHelpUsable() ? help::HtmlHelp(hWndOwner_, "", help::HH_CLOSE_ALL) : 0;
}

}  // namespace panel
