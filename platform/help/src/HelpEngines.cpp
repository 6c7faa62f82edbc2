/*
 * Answers help calls by driving a single help window, and holds the engines that the rest of the
 * program uses. A call to HtmlHelp is split into file and topic, the file is reused or opened, and
 * the command then picks the pane and page; failures come back as 0. Engines hands out whatever
 * SetEngines installed and falls back to the system engines when nothing is. Registration is
 * separate: it writes a class name to the registry and then lets the viewer library register
 * itself.
 */
#include "help/HelpEngines.h"

#include <mutex>

#include "com/ComError.h"
#include "help/ChmFile.h"
#include "help/HelpViewer.h"
#include "help/HtmlHelpWindow.h"

namespace help {

namespace {

// "file.chm::/topic.htm>window": the file, and the topic named after "::" (the window
// name after ">" is not used: there is one help window).
struct FileArgument {
    std::string file;
    std::string topic;
};

// "a.chm::/b.htm>main" gives the file "a.chm" and the topic "/b.htm". Without "::" the whole
// argument is the file and the topic stays empty.
FileArgument SplitFileArgument(const std::string& argument) {
    FileArgument out;
    std::string rest = argument;
    const std::size_t window = rest.rfind('>');
    // Only a ">" after the "::" starts a window name; one in a plain file name is kept.
    if (window != std::string::npos && rest.find("::") != std::string::npos &&
        window > rest.find("::"))
        rest.resize(window);
    const std::size_t topic = rest.find("::");
    out.file = rest.substr(0, topic);
    if (topic != std::string::npos)
        out.topic = rest.substr(topic + 2);
    return out;
}

class SystemHelpEngines : public HelpEngines {
  public:
    // .hlp files cannot be shown on this system.
    std::int32_t WinHelp(std::int32_t, const std::string&, std::uint32_t,
                         const HelpData&) override {
        return 0;
    }

    std::int32_t HtmlHelp(std::int32_t, const std::string& file, std::uint32_t command,
                          const HelpData& data) override {
        try {
            return Run(file, command, data);
        } catch (const com::ComError&) {
            // The engine reports a failure by its result alone.
            return 0;
        }
    }

  private:
    // Clears the top bit so that the result is never negative when narrowed to a signed 32-bit
    // number.
    std::int32_t Handle() const { return static_cast<std::int32_t>(window_->Id() & 0x7FFFFFFF); }

    std::int32_t Run(const std::string& argument, std::uint32_t command, const HelpData& data) {
        // Handled before the argument is looked at, because closing needs no file. The window
        // object is kept after Unload, and a later command loads it again through ShowFile.
        if (command == HH_CLOSE_ALL) {
            if (!window_ || !window_->IsLoaded())
                return 0;
            window_->Unload();
            return 1;
        }
        const FileArgument parts = SplitFileArgument(argument);
        if (!window_)
            window_ = std::make_shared<HtmlHelpWindow>();
        // The file the window shows is read once; another file is opened afresh.
        auto file = window_->IsLoaded() && window_->File() && window_->FileName() == parts.file
                        ? window_->File()
                        : OpenHelpFile(parts.file);
        if (!file)
            return 0;
        switch (command) {
            case HH_DISPLAY_TOPIC: {
                std::string topic = parts.topic;
                // A topic passed as data replaces the one in the argument, even when it is empty.
                if (const auto* text = std::get_if<std::string>(&data))
                    topic = *text;
                window_->ShowFile(file, parts.file, HtmlHelpWindow::Contents);
                // The file is already shown by now, so an unknown topic returns 0 but leaves the
                // window open on its page. With no topic named, the page that ShowFile settled on
                // stays.
                if (!topic.empty() && !window_->ShowTopic(topic))
                    return 0;
                return Handle();
            }
            case HH_DISPLAY_TOC:
                window_->ShowFile(file, parts.file, HtmlHelpWindow::Contents);
                return Handle();
            case HH_DISPLAY_INDEX:
                window_->ShowFile(file, parts.file, HtmlHelpWindow::Index);
                return Handle();
            case HH_DISPLAY_SEARCH: {
                const auto* query = std::get_if<HH_FTS_QUERY>(&data);
                if (!query)
                    return 0;
                window_->ShowFile(file, parts.file, HtmlHelpWindow::Search);
                // Must follow ShowFile, which creates the search controls if needed and clears old
                // results when the file changes.
                window_->SetSearch(query->pszSearchQuery, query->fExecute);
                return Handle();
            }
            case HH_HELP_CONTEXT: {
                const auto* context = std::get_if<std::uint32_t>(&data);
                if (!context)
                    return 0;
                // Looked up before the window is touched, so an unknown number neither opens the
                // window nor changes it.
                auto topic = file->TopicOfContext(*context);
                if (!topic)
                    return 0;
                window_->ShowFile(file, parts.file, HtmlHelpWindow::Contents);
                return window_->ShowTopic(*topic) ? Handle() : 0;
            }
            default:
                return 0;
        }
    }

    std::shared_ptr<HtmlHelpWindow> window_;
};

// The installed engines together with the lock that guards reading and replacing them.
struct EngineSlot {
    std::mutex lock;
    std::shared_ptr<HelpEngines> engines;
};
EngineSlot& Slot() {
    // Made on first use, so it is ready even for a call made while other static objects are still
    // being built.
    static EngineSlot slot;
    return slot;
}

}  // namespace

std::shared_ptr<HelpEngines> SystemEngines() {
    // Kept to the process's end: its window must not outlive the window layer at exit.
    static const auto* engines =
        new std::shared_ptr<HelpEngines>(std::make_shared<SystemHelpEngines>());
    return *engines;
}

HelpEngines& Engines() {
    auto& slot = Slot();
    std::lock_guard guard(slot.lock);
    // Filled on first need, so engines set beforehand keep the system ones from being created
    // here.
    if (!slot.engines)
        slot.engines = SystemEngines();
    return *slot.engines;
}

// Setting null is allowed: the next call to Engines then installs the system engines again.
void SetEngines(std::shared_ptr<HelpEngines> engines) {
    auto& slot = Slot();
    std::lock_guard guard(slot.lock);
    slot.engines = std::move(engines);
}

}  // namespace help

#include "com/Activation.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace help {

bool RegisterHelpSystem() {
    win::HKEY key = 0;
    if (win::RegCreateKeyEx(win::HKEY_CLASSES_ROOT, std::string("CLSID\\") + kHtmlHelpClassId,
                            win::REG_OPTION_NON_VOLATILE, win::KEY_WRITE, &key,
                            nullptr) != win::ERROR_SUCCESS) {
        return false;
    }
    // The terminating null is added by hand because the size passed below must count it for a
    // REG_SZ value.
    const std::string name = std::string("HTML Help ActiveX Control") + '\0';
    const win::LONG rc =
        win::RegSetValueEx(key, "", win::REG_SZ, reinterpret_cast<const win::BYTE*>(name.data()),
                           static_cast<win::DWORD>(name.size()));
    // Closed before the result is tested, so that the key is released on failure too.
    win::RegCloseKey(key);
    if (rc != win::ERROR_SUCCESS)
        return false;
    win::HMODULE viewer = win::LoadLibrary("d2hEmbed.dll");
    // Either a library that does not load or a missing export leaves this null, and registration
    // then reports false. The registry value written above stays in that case.
    auto registerServer =
        viewer ? win::GetProc<com::DllRegisterServerProc>(viewer, "DllRegisterServer") : nullptr;
    return registerServer && registerServer() == com::S_OK;
}

}  // namespace help
