/*
 * Shows one topic of a help file at a time and offers the same actions to automation clients.
 * DisplayTopic, DisplayMapNumber and FollowLink each settle on a file and a topic and then pass
 * through Show, the one place here where the current file, name, topic and page text change. Links
 * and pictures are resolved against the folder of the topic shown, so they depend on that state.
 * Requests that cannot be met throw a ComError, while FollowLink also answers false for links it
 * does not take.
 */
#include "help/HelpViewer.h"

#include <algorithm>

#include "com/ComError.h"
#include "com/HResult.h"
#include "help/ChmFile.h"
#include "win/Paths.h"

namespace help {

namespace {

constexpr const char* kSource = "HelpViewer";

// Builds the error without throwing it, so the throw stays visible at each place of use.
com::ComError CannotShow(const std::string& what) {
    return com::ComError(com::E_FAIL, kSource, "The help topic cannot be shown: " + what);
}

// The folder part of a topic's name ("sub/c.htm" -> "sub/"), against which its links and
// pictures are named.
std::string TopicFolder(const std::string& topic) {
    const std::size_t slash = topic.rfind('/');
    return slash == std::string::npos ? std::string() : topic.substr(0, slash + 1);
}

}  // namespace

// The viewer's automation object: its members late-bound, while the viewer lives.
class HelpViewer::Automation : public com::IDispatch {
  public:
    explicit Automation(HelpViewer& viewer) : viewer_(&viewer) {
        using com::InvokeKind;
        // The members reach the viewer through the address of viewer_, so they see the change made
        // by Detach. The table thus points into this very object, which must not be copied or
        // moved.
        HelpViewer* const* v = &viewer_;
        table_
            .Member("CHMFile", InvokeKind::PropertyGet, {},
                    [v](std::vector<com::Variant>&) { return com::Variant((*v)->CHMFile()); })
            .Member("TopicURL", InvokeKind::PropertyGet, {},
                    [v](std::vector<com::Variant>&) { return com::Variant((*v)->TopicURL()); })
            .Member("DisplayTopic", InvokeKind::Method, {{"TopicURL"}, {"CHMFile", true}},
                    [v](std::vector<com::Variant>& args) {
                        (*v)->DisplayTopic(args[0].ToString(), args[1].IsMissing()
                                                                   ? std::string()
                                                                   : args[1].ToString());
                        return com::Variant();
                    })
            .Member("DisplayMapNumber", InvokeKind::Method, {{"MapNumber"}, {"CHMFile", true}},
                    [v](std::vector<com::Variant>& args) {
                        (*v)->DisplayMapNumber(args[0].ToInt32(), args[1].IsMissing()
                                                                      ? std::string()
                                                                      : args[1].ToString());
                        return com::Variant();
                    });
    }
    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override {
        // Tested before the table is used, because the members follow the pointer without a check
        // of their own.
        if (!viewer_)
            throw com::ComError::Runtime(91);
        return table_.Invoke(member, kind, std::move(positional), std::move(named));
    }

    // The viewer is gone: later calls raise 91.
    void Detach() { viewer_ = nullptr; }

  private:
    HelpViewer* viewer_;
    com::DispatchTable table_;
};

std::filesystem::path NativeHelpPath(const std::string& file) {
    // A path from the root is already native apart from its separators: "/help\a.chm" becomes
    // "/help/a.chm". Other names go through the Windows path mapping.
    if (!file.empty() && file[0] == '/') {
        std::string native = file;
        std::replace(native.begin(), native.end(), '\\', '/');
        return native;
    }
    return win::NativePath(file);
}

// An empty name gives null without touching the disk. Callers must test the result before using
// it.
std::shared_ptr<ChmFile> OpenHelpFile(const std::string& file) {
    if (file.empty())
        return nullptr;
    return ChmFile::Open(NativeHelpPath(file));
}

HelpViewer::HelpViewer() : object_(std::make_shared<Automation>(*this)) {}

HelpViewer::~HelpViewer() {
    // Clients may still hold the automation object after the viewer is destroyed, so its pointer
    // back must be cleared here.
    object_->Detach();
}

com::ObjectPtr HelpViewer::Object() {
    return object_;
}

std::shared_ptr<ChmFile> HelpViewer::OpenFile(const std::string& chmFile) const {
    // An empty name or the current one reuses the open file, so moving between topics does not
    // read it again. Only the exact same text counts as the current name.
    if (chmFile.empty() || chmFile == chmFile_) {
        if (!file_)
            throw CannotShow(chmFile.empty() ? "no help file is shown" : chmFile);
        return file_;
    }
    auto file = OpenHelpFile(chmFile);
    if (!file)
        throw CannotShow(chmFile);
    return file;
}

void HelpViewer::DisplayTopic(const std::string& topicUrl, const std::string& chmFile) {
    auto file = OpenFile(chmFile);
    const std::string topic = ChmFile::NormalName(topicUrl);
    // Checked before Show so that the error names the topic as the caller wrote it and not its
    // normalized form.
    if (!file->HasTopic(topic))
        throw CannotShow(topicUrl);
    Show(file, chmFile.empty() ? chmFile_ : chmFile, topic);
}

void HelpViewer::DisplayMapNumber(std::int32_t mapNumber, const std::string& chmFile) {
    auto file = OpenFile(chmFile);
    // The conversion keeps the bits, so -1 looks up context 0xFFFFFFFF.
    auto topic = file->TopicOfContext(static_cast<std::uint32_t>(mapNumber));
    if (!topic)
        throw CannotShow("no topic for " + std::to_string(mapNumber));
    Show(file, chmFile.empty() ? chmFile_ : chmFile, *topic);
}

bool HelpViewer::FollowLink(const std::string& href) {
    // A colon marks a link with a scheme, such as "http:" or "mailto:", which is not a topic of
    // this file.
    if (!file_ || href.empty() || href.find(':') != std::string::npos)
        return false;
    // From "sub/c.htm" the link "d.htm" is looked up as "sub/d.htm", while one that starts with a
    // slash counts from the file's root.
    const std::string topic =
        ChmFile::NormalName(href[0] == '/' ? href : TopicFolder(topicUrl_) + href);
    if (topic.empty() || !file_->HasTopic(topic))
        return false;
    Show(file_, chmFile_, topic);
    return true;
}

// Resolves names as FollowLink does but only returns the content, leaving the page shown as it is.
std::optional<std::string> HelpViewer::Resource(const std::string& name) const {
    if (!file_ || name.empty() || name.find(':') != std::string::npos)
        return std::nullopt;
    return file_->Topic(name[0] == '/' ? name : TopicFolder(topicUrl_) + name);
}

void HelpViewer::Show(const std::shared_ptr<ChmFile>& file, const std::string& chmFile,
                      const std::string& topic) {
    // Read before any member changes, so a topic that cannot be read leaves the old page whole.
    auto page = file->Topic(topic);
    if (!page)
        throw CannotShow(topic);
    // FollowLink passes these very members as arguments; assigning them to themselves leaves them
    // unchanged.
    file_ = file;
    chmFile_ = chmFile;
    topicUrl_ = topic;
    html_ = std::move(*page);
    Touch();
    // Raised after the state is complete, so a handler that asks for the topic or file gets the
    // new one.
    OnNavComplete.Raise();
    OnObjectEvent.Raise("OnNavComplete");
}

}  // namespace help
