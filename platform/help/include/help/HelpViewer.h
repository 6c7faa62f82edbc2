// The embedded help viewer control: shows one topic of a .chm file in a form, by address
// or by context number, and raises NavComplete after every topic it has shown (also for
// those the program asked for; also as the object event "OnNavComplete"). Its automation
// object (Object()) offers the members late-bound: CHMFile, TopicURL, DisplayTopic(TopicURL,
// CHMFile), DisplayMapNumber(MapNumber, [CHMFile]).
//
// The control's presenter draws Html() and asks Resource() for the pictures a topic
// names; a link the user follows comes back through FollowLink.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "com/Dispatch.h"
#include "ui/Control.h"

namespace help {

class ChmFile;

// The ProgID the viewer is created by, and its class id.
inline constexpr const char* kViewerProgId = "d2hEmbed.d2hEmbed.1";
inline constexpr const char* kViewerClassId = "{7A3C5E21-4B6D-4E8F-9A01-2C3D4E5F6A7B}";

class HelpViewer : public ui::Control {
  public:
    HelpViewer();
    ~HelpViewer() override;
    std::string TypeName() const override { return "HelpViewer"; }

    // The file of the topic shown, as it was given, and the topic's address in it.
    const std::string& CHMFile() const { return chmFile_; }
    const std::string& TopicURL() const { return topicUrl_; }
    // Shows the topic of the file (empty: the file shown). Raises E_FAIL when the file
    // cannot be read or has no such topic; the topic shown stays.
    void DisplayTopic(const std::string& topicUrl, const std::string& chmFile = "");
    // Shows the topic the file maps the number to; raises as DisplayTopic.
    void DisplayMapNumber(std::int32_t mapNumber, const std::string& chmFile = "");
    // A link of the topic shown: another topic of the file is shown, anything else is
    // passed over. False when nothing was shown.
    bool FollowLink(const std::string& href);

    // The page shown (empty before the first topic) and a file of the topic's file,
    // named relative to the topic shown.
    const std::string& Html() const { return html_; }
    std::optional<std::string> Resource(const std::string& name) const;
    const std::shared_ptr<ChmFile>& File() const { return file_; }

    ui::Event<> OnNavComplete;

    com::ObjectPtr Object() override;

  private:
    class Automation;
    std::shared_ptr<ChmFile> OpenFile(const std::string& chmFile) const;
    void Show(const std::shared_ptr<ChmFile>& file, const std::string& chmFile,
              const std::string& topic);

    std::shared_ptr<ChmFile> file_;
    std::string chmFile_;
    std::string topicUrl_;
    std::string html_;
    std::shared_ptr<Automation> object_;
};

// The native file a help file argument names: a Windows-form path through the machine
// folder; a native path with "\" between a folder and the file name (a native folder
// joined in Windows form) with "/" there.
std::filesystem::path NativeHelpPath(const std::string& file);
std::shared_ptr<ChmFile> OpenHelpFile(const std::string& file);

}  // namespace help
