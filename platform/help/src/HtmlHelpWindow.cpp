/*
 * Runs the help window: three panes for finding a topic on the left and the page viewer beside
 * them. ShowFile is the way in; it loads the form, fills the panes when the file changes, and
 * picks a first page. Clicks in the contents, index and results lists all end in ShowTopic, which
 * moves the viewer and then the contents selection. The list handlers work by row number, so the
 * index and result rows must stay in step with the file's index and results_.
 */
#include "help/HtmlHelpWindow.h"

#include <algorithm>

#include "com/ComError.h"
#include "com/Text.h"
#include "help/HelpViewer.h"
#include "ui/CommandButton.h"
#include "ui/ListBox.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/TreeView.h"

namespace help {

namespace {

constexpr float kPaneWidth = 3300;
constexpr float kGap = 60;
constexpr float kRowHeight = 315;
constexpr float kButtonWidth = 1100;

}  // namespace

HtmlHelpWindow::HtmlHelpWindow() : Form("HtmlHelpWindow") {
    // Connected before the controls exist, which is why Form_Resize first looks for the viewer.
    OnResize.Connect([this] { Form_Resize(); });
}

void HtmlHelpWindow::CreateControls() {
    Caption("HTML Help");
    MinButton(true);
    MaxButton(true);
    Move(0, 0, 10800, 7200);
    // A window of the help engine, not of the program that asked for it: that program's
    // modal dialogs do not keep it from showing or from taking input.
    OutsideModality(true);

    auto tabs = Add<ui::TabStrip>("tabPanes");
    // The order of these tabs must match the values of Pane, since SelectPane and SelectedPane
    // convert between the two by number.
    tabs->Tabs().Add(std::nullopt, "Contents", "Contents");
    tabs->Tabs().Add(std::nullopt, "Index", "Index");
    tabs->Tabs().Add(std::nullopt, "Search", "Search");
    auto tree = Add<ui::TreeView>("tvContents");
    tree->HideSelection(false);
    auto keyword = Add<ui::TextBox>("txtKeyword");
    auto index = Add<ui::ListBox>("lstIndex");
    Add<ui::TextBox>("txtSearch");
    auto search = Add<ui::CommandButton>("cmdSearch");
    search->Caption("&List Topics");
    auto results = Add<ui::ListBox>("lstResults");
    // Added last of all the controls, so Form_Resize can take its presence as proof that the
    // others exist.
    Adopt(std::make_shared<HelpViewer>(), "viewer");

    tabs->OnClick.Connect([this] { ShowPaneControls(); });
    tree->OnNodeClick.Connect([this](ui::Node& node) {
        const std::string topic = node.Tag().ToString();
        if (!topic.empty())
            ShowTopic(topic);
    });
    keyword->OnChange.Connect([this] { txtKeyword_Change(); });
    index->OnClick.Connect([this, index] { ShowIndexEntry(index->ListIndex()); });
    search->OnClick.Connect([this] { RunSearch(); });
    results->OnClick.Connect([this, results] { ShowSearchResult(results->ListIndex()); });
    // The controls above start empty. Forgetting the file makes the next ShowFile fill them, even
    // if it names the file shown before the window was unloaded.
    file_.reset();
    fileName_.clear();
    results_.clear();
    ShowPaneControls();
}

HelpViewer& HtmlHelpWindow::Viewer() const {
    return *Get<HelpViewer>("viewer");
}

HtmlHelpWindow::Pane HtmlHelpWindow::SelectedPane() const {
    const ui::Tab* tab = Get<ui::TabStrip>("tabPanes")->SelectedItem();
    // With no tab selected the contents pane counts as the current one.
    return tab ? static_cast<Pane>(tab->Index()) : Contents;
}

void HtmlHelpWindow::SelectPane(Pane pane) {
    auto tabs = Get<ui::TabStrip>("tabPanes");
    tabs->SelectedItem(&tabs->Tabs().Item(static_cast<int>(pane)));
}

void HtmlHelpWindow::ShowFile(const std::shared_ptr<ChmFile>& file, const std::string& fileName,
                              Pane pane) {
    // Comes first because everything after it fetches controls by name.
    Load();
    // Filling the panes again would clear the typed keyword and the search results, so it is done
    // only for a new name or a freshly made window.
    if (!file_ || fileName_ != fileName) {
        file_ = file;
        fileName_ = fileName;
        FillPanes();
    }
    Caption(file_->Title().empty() ? std::string("HTML Help") : file_->Title());
    SelectPane(pane);
    HelpViewer& viewer = Viewer();
    // A viewer already on this file keeps its page, so switching panes does not lose the reader's
    // place.
    if (!viewer.File() || viewer.CHMFile() != fileName_) {
        std::string start = file_->DefaultTopic();
        // A default topic that is not in the file gives way to the first topic listed. If there is
        // none at all, the viewer is left as it is.
        if (!file_->HasTopic(start) && !file_->TopicNames().empty())
            start = file_->TopicNames().front();
        if (!start.empty())
            ShowTopic(start);
    }
    Show();
}

bool HtmlHelpWindow::ShowTopic(const std::string& topic) {
    if (!file_ || !file_->HasTopic(topic))
        return false;
    try {
        // The viewer may throw even for a topic that is listed; callers get false instead and the
        // contents selection is not moved.
        Viewer().DisplayTopic(topic, fileName_);
    } catch (const com::ComError&) {
        // The topic is listed but cannot be read: the page shown stays.
        return false;
    }
    // The contents follow the topic shown.
    auto tree = Get<ui::TreeView>("tvContents");
    for (ui::Node* node : tree->Nodes().All()) {
        // Compared with the viewer's own name for the topic, which has been normalized, and not
        // with the argument. If no node matches, the old selection stays.
        if (node->Tag().ToString() == Viewer().TopicURL()) {
            node->EnsureVisible();
            tree->SelectedItem(node);
            break;
        }
    }
    return true;
}

void HtmlHelpWindow::FillPanes() {
    auto tree = Get<ui::TreeView>("tvContents");
    tree->Nodes().Clear();
    // The chain of nodes from the top level down to the last one added. Levels 0, 1, 1, 0 give a
    // root, two children of it, and a second root: the third entry cuts the chain back to one node
    // and the fourth empties it.
    std::vector<ui::Node*> parents;
    for (const SitemapEntry& entry : file_->Contents()) {
        const auto level = static_cast<std::size_t>(std::max(0, entry.level));
        // Only ever shortens the chain. An entry that jumps several levels down simply goes below
        // the last node.
        if (parents.size() > level)
            parents.resize(level);
        ui::Node* parent = parents.empty() ? nullptr : parents.back();
        ui::Node& node = parent ? tree->Nodes().Add(parent, ui::Relationship::Child, "", entry.name)
                                : tree->Nodes().Add("", entry.name);
        // The click handler and ShowTopic both read the topic's name back from here.
        node.Tag(entry.local);
        parents.push_back(&node);
    }
    auto index = Get<ui::ListBox>("lstIndex");
    index->Clear();
    // One row for each entry, in the same order and with none left out, because rows are used as
    // positions in file_->Index(). The level shows as two spaces each, so level 2 gets four.
    for (const SitemapEntry& entry : file_->Index())
        index->AddItem(std::string(static_cast<std::size_t>(std::max(0, entry.level)) * 2, ' ') +
                       entry.name);
    Get<ui::TextBox>("txtKeyword")->Text("");
    Get<ui::ListBox>("lstResults")->Clear();
    results_.clear();
}

// Without execute only the text changes, and the results of an earlier search stay listed.
void HtmlHelpWindow::SetSearch(const std::string& query, bool execute) {
    Get<ui::TextBox>("txtSearch")->Text(query);
    if (execute)
        RunSearch();
}

void HtmlHelpWindow::RunSearch() {
    auto list = Get<ui::ListBox>("lstResults");
    list->Clear();
    // Cleared together with the list, so that with no file both end up empty and no row points at
    // an old result.
    results_.clear();
    if (!file_)
        return;
    // Kept in the order of the rows added below; the list shows titles, and the topic names are
    // needed for the click.
    results_ = file_->Search(Get<ui::TextBox>("txtSearch")->Text());
    for (const std::string& topic : results_)
        list->AddItem(file_->TopicTitle(topic));
}

void HtmlHelpWindow::txtKeyword_Change() {
    if (!file_)
        return;
    const std::string typed = Get<ui::TextBox>("txtKeyword")->Text();
    // An empty text would match the first entry, so clearing the box leaves the selection alone.
    if (typed.empty())
        return;
    const auto& entries = file_->Index();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        // The search runs from the top and stops at the first match. It tests the entry's bare
        // name, since the row's text also carries the indent.
        if (com::StartsWithText(name, typed)) {
            Get<ui::ListBox>("lstIndex")->ListIndex(static_cast<int>(i));
            return;
        }
    }
}

void HtmlHelpWindow::ShowIndexEntry(int index) {
    // Covers a list with no row selected as well as a row past the end of the index.
    if (!file_ || index < 0 || static_cast<std::size_t>(index) >= file_->Index().size())
        return;
    const std::string& topic = file_->Index()[static_cast<std::size_t>(index)].local;
    // An entry may have no topic of its own, as a heading does; clicking it then does nothing.
    if (!topic.empty())
        ShowTopic(topic);
}

void HtmlHelpWindow::ShowSearchResult(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= results_.size())
        return;
    ShowTopic(results_[static_cast<std::size_t>(index)]);
}

// The controls of all three panes share the same area, so just the selected pane's may be visible.
// CreateControls calls this last, when every control it names exists.
void HtmlHelpWindow::ShowPaneControls() {
    const Pane pane = SelectedPane();
    Get<ui::TreeView>("tvContents")->Visible(pane == Contents);
    Get<ui::TextBox>("txtKeyword")->Visible(pane == Index);
    Get<ui::ListBox>("lstIndex")->Visible(pane == Index);
    Get<ui::TextBox>("txtSearch")->Visible(pane == Search);
    Get<ui::CommandButton>("cmdSearch")->Visible(pane == Search);
    Get<ui::ListBox>("lstResults")->Visible(pane == Search);
    Form_Resize();
}

void HtmlHelpWindow::Form_Resize() {
    if (!Find("viewer"))
        return;
    const float width = ScaleWidth(), height = ScaleHeight();
    // The panes take half of a narrow window and at most kPaneWidth of a wide one.
    const float paneWidth = std::min(kPaneWidth, std::max(0.0f, width / 2));
    auto tabs = Get<ui::TabStrip>("tabPanes");
    tabs->Move(kGap, kGap, paneWidth, std::max(0.0f, height - 2 * kGap));
    // Read after the tab strip has moved, since its client area follows from its new place and
    // size. Sizes are held at zero or more from here on, because a small window makes the
    // differences negative.
    const float left = tabs->ClientLeft(), top = tabs->ClientTop();
    const float w = std::max(0.0f, tabs->ClientWidth()), h = std::max(0.0f, tabs->ClientHeight());
    Get<ui::TreeView>("tvContents")->Move(left, top, w, h);
    Get<ui::TextBox>("txtKeyword")->Move(left, top, w, kRowHeight);
    Get<ui::ListBox>("lstIndex")
        ->Move(left, top + kRowHeight + kGap, w, std::max(0.0f, h - kRowHeight - kGap));
    Get<ui::TextBox>("txtSearch")
        ->Move(left, top, std::max(0.0f, w - kButtonWidth - kGap), kRowHeight);
    // Lines up with the right edge: for w = 3000 the text box gets 1840 and the button starts at
    // 1900. When w is below kButtonWidth, the button takes the whole width and the text box
    // shrinks to nothing.
    Get<ui::CommandButton>("cmdSearch")
        ->Move(left + std::max(0.0f, w - kButtonWidth), top, std::min(w, kButtonWidth), kRowHeight);
    Get<ui::ListBox>("lstResults")
        ->Move(left, top + kRowHeight + kGap, w, std::max(0.0f, h - kRowHeight - kGap));
    // One gap lies before the tab strip and one after it. A width of 10000 gives a pane of 3300, a
    // viewer starting at 3420 and, with the gap at the right, 6520 for the viewer.
    const float viewerLeft = paneWidth + 2 * kGap;
    Viewer().Move(viewerLeft, kGap, std::max(0.0f, width - viewerLeft - kGap),
                  std::max(0.0f, height - 2 * kGap));
}

}  // namespace help
