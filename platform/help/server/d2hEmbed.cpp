// d2hEmbed.dll: the in-process server of the embedded help viewer control.
#include <atomic>
#include <memory>

#include "com/ServerExports.h"
#include "help/HelpViewer.h"

namespace {

// Counts the viewers handed out by the factory below that still live.
std::atomic<int>& LiveViewers() {
    static std::atomic<int> count{0};
    return count;
}

const std::vector<com::ServedClass>& Served() {
    static const std::vector<com::ServedClass> classes = [] {
        com::ClassRegistration r;
        r.clsid = *com::ParseGuid(help::kViewerClassId);
        r.description = "HTML Help Viewer Control";
        r.progId = help::kViewerProgId;
        r.versionIndependentProgId = "d2hEmbed.d2hEmbed";
        r.threadingModel = "Apartment";
        return std::vector<com::ServedClass>{
            {r, [] {
                 ++LiveViewers();
                 // A deleter of its own, so that the count falls when the last owner lets go. It
                 // falls after the delete, so zero means that the destructors have finished.
                 auto viewer = std::shared_ptr<help::HelpViewer>(new help::HelpViewer,
                                                                 [](help::HelpViewer* v) {
                                                                     delete v;
                                                                     --LiveViewers();
                                                                 });
                 return std::static_pointer_cast<ui::Control>(viewer);
             }}};
    }();
    return classes;
}

}  // namespace

// The condition holds while no viewer from the factory lives; COM lets a server be unloaded just
// when nothing of it is in use.
TVIO_COM_SERVER_EXPORTS(Served, LiveViewers() == 0)
