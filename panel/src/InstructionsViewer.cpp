/*
 * Reaches the viewer by method and property name, so nothing here depends on its type.
 * AddShownTopic reads what is shown as a pair of file and topic, and Navigate replays such a pair
 * from the history. The history may be null: nothing is then recorded, and Back and Forward do
 * nothing.
 */
#include "InstructionsViewer.h"

#include "com/Dispatch.h"
#include "panel/clsHistory.h"
#include "store/moduleInstCnfg.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Toolbar.h"
#include "win/Resources.h"

namespace panel::instructions {

void ShowMapNumber(ui::Control& viewer, std::int32_t number, const std::string& file) {
    std::vector<com::Variant> args{com::Variant(number)};
    // An empty file is left out of the call, not passed as an empty argument.
    if (!file.empty())
        args.emplace_back(file);
    com::Invoke(viewer.Object(), "DisplayMapNumber", com::InvokeKind::Method, std::move(args));
}

void AddShownTopic(ui::Control& viewer, clsHistory* history) {
    const com::ObjectPtr object = viewer.Object();
    auto item = std::make_shared<clsHistoryItem>(
        com::Invoke(object, "CHMFile", com::InvokeKind::PropertyGet).ToString(),
        com::Invoke(object, "TopicURL", com::InvokeKind::PropertyGet).ToString());
    if (history)
        history->AddItem(item);
}

bool Navigate(ui::Control& viewer, clsHistory* history, const std::string& key) {
    if (key == "Home") {
        ShowMapNumber(viewer, 1);
        return true;
    }
    if (key != "Back" && key != "Forward")
        return false;
    auto item = !history ? nullptr : key == "Back" ? history->Back() : history->Forward();
    if (item) {
        // DisplayTopic takes the topic before the file, the reverse of the order in which
        // clsHistoryItem is built.
        com::Invoke(viewer.Object(), "DisplayTopic", com::InvokeKind::Method,
                    {com::Variant(item->TopicURL()), com::Variant(item->CHMFile())});
    }
    // The key counts as handled even when the history had no item to show.
    return true;
}

void SetButtonImages(ui::Form& form, ui::Toolbar& toolbar, const std::string& imageList) {
    auto images = form.Add<ui::ImageList>(imageList);
    const win::ResourceSet& resources = win::Resources(store::kStoreResources);
    for (const auto& button : toolbar.Buttons()) {
        // A button with key "Back" gets "images/Back.png"; one without such a resource is passed
        // over here and in the second loop.
        if (auto file = resources.File("images/" + button->Key() + ".png")) {
            images->ListImages().Add(button->Key(), ui::Picture::FromBytes(std::string(*file)));
        }
    }
    // Buttons name their images by key, so the list is filled and attached before they do.
    toolbar.ImageList(images);
    for (const auto& button : toolbar.Buttons()) {
        if (images->ListImages().Find(button->Key()))
            button->Image(button->Key());
    }
}

// Navigate and AddShownTopic leave the buttons alone, so call this after them.
void UpdateHistoryButtons(ui::Toolbar& toolbar, const clsHistory* history) {
    toolbar.Buttons().Item("Back").Enabled(history && history->IsBackEnabled());
    toolbar.Buttons().Item("Forward").Enabled(history && history->IsForwardEnabled());
}

}  // namespace panel::instructions
