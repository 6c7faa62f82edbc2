// The panel's help object: remembers the owner window, the help file and the engine, and
// turns the panel's help requests into the engine's commands. Every show and close answers
// the engine's result: 0 is failure or nothing done.
#pragma once

#include <cstdint>
#include <string>

namespace panel {

class CHelp {
  public:
    // The engine: 0 none, 1 WinHelp, 2 HTML Help.
    enum { HelpNone = 0, HelpWinHelp = 1, HelpHtmlHelp = 2 };

    bool IsHTMLHelpInstalled() const;
    void hWndOwner(std::int32_t value) { hWndOwner_ = value; }
    std::int32_t hWndOwner() const { return hWndOwner_; }
    // Stores owner and file; HelpType -1 chooses the engine by the file's last four
    // characters lower-cased (".chm" HTML Help, anything else WinHelp). Answers HelpType.
    std::int32_t InitHelpFile(std::int32_t owner, const std::string& filename,
                              std::int32_t helpType);
    std::int32_t CloseAll();
    void Filename(const std::string& value) { filename_ = value; }
    const std::string& Filename() const { return filename_; }
    std::int32_t ShowContents();
    std::int32_t ShowIndex();
    std::int32_t ShowSearch();
    std::int32_t ShowHelpTopics();
    std::int32_t ShowTopicByContextID(std::int32_t contextId);
    void HelpType(std::int32_t value) { helpType_ = value; }
    std::int32_t HelpType() const { return helpType_; }

  private:
    // WinHelp: contents, then the macro, then the finder, each only after the one before
    // succeeded.
    std::int32_t WinHelpWithMacro(const std::string& macro);
    bool HtmlHelpUsable() const;

    std::int32_t helpType_ = HelpNone;
    std::string filename_;
    std::int32_t hWndOwner_ = 0;
};

}  // namespace panel
