/*
 * Plays the user in tests: it passes gestures to ui::UserInput and answers the prompts that the
 * application raises meanwhile. Require turns a refused gesture into an exception that names the
 * target. Answers must be queued before the gesture that causes the prompt, since the prompt
 * methods run inside that gesture. Each kind of prompt has its own queue, used first in, first
 * out, so the order between a message box and a file dialog is not checked. Prompts are logged
 * before they are answered, so one that throws is recorded as well.
 */
#include "testing/UiDriver.h"

#include <algorithm>
#include <stdexcept>

#include "ui/Application.h"
#include "ui/ListControl.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/TabStrip.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"
#include "ui/UpDown.h"
#include "ui/UserInput.h"

namespace testing_support {

namespace {

void Require(bool done, const std::string& what) {
    if (!done)
        throw std::logic_error("the user cannot " + what + " now");
}

// An index of 0 or more marks an element of a control array and is added in brackets, as in
// optOperation(2); a negative index adds nothing.
std::string NameOf(const ui::Control& c) {
    return c.TypeName() + " " + c.Name() +
           (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
}

// Searches depth first and returns the first match, testing an item before its own children. The
// starting menu is not tested. Name and index must both match.
ui::Menu* FindBelow(ui::Menu& menu, const std::string& name, int index) {
    for (const auto& item : menu.Items()) {
        if (item->Name() == name && item->Index() == index)
            return item.get();
        if (ui::Menu* found = FindBelow(*item, name, index))
            return found;
    }
    return nullptr;
}

}  // namespace

UiDriver::UiDriver() {
    ui::App().ResetForTesting();
    // The prompt service is set after the reset, so the reset cannot undo it.
    ui::App().Prompt(this);
}

UiDriver::~UiDriver() {
    // This runs before the members are destroyed, so a prompt that arrived during the reset would
    // still find its queues.
    ui::App().ResetForTesting();
}

void UiDriver::Click(ui::Control& control) {
    Require(ui::UserInput::Click(control), "click " + NameOf(control));
}
void UiDriver::DoubleClick(ui::Control& control) {
    Require(ui::UserInput::DoubleClick(control), "double-click " + NameOf(control));
}
void UiDriver::RightClick(ui::Control& control) {
    Require(ui::UserInput::RightClick(control), "right-click " + NameOf(control));
}
void UiDriver::MouseDown(ui::Control& control, int button, float x, float y, int shift) {
    Require(ui::UserInput::MouseDown(control, button, shift, x, y), "press on " + NameOf(control));
}
void UiDriver::MouseMove(ui::Control& control, int button, float x, float y, int shift) {
    Require(ui::UserInput::MouseMove(control, button, shift, x, y), "move over " + NameOf(control));
}
void UiDriver::MouseUp(ui::Control& control, int button, float x, float y, int shift) {
    Require(ui::UserInput::MouseUp(control, button, shift, x, y), "release on " + NameOf(control));
}
void UiDriver::Click(ui::Node& node) {
    Require(ui::UserInput::ClickNode(node), "click node " + node.Key());
}
void UiDriver::DoubleClick(ui::Node& node) {
    Require(ui::UserInput::DoubleClickNode(node), "double-click node " + node.Key());
}
void UiDriver::RightClick(ui::Node& node) {
    Require(ui::UserInput::RightClickNode(node), "right-click node " + node.Key());
}
void UiDriver::Toggle(ui::Node& node) {
    Require(ui::UserInput::ToggleNode(node), "toggle node " + node.Key());
}
void UiDriver::Hover(ui::Node& node) {
    Require(ui::UserInput::HoverNode(node), "point at node " + node.Key());
}
void UiDriver::Click(ui::ListItem& item) {
    Require(ui::UserInput::ClickItem(item), "click item " + item.Text());
}
void UiDriver::DoubleClick(ui::ListItem& item) {
    Require(ui::UserInput::DoubleClickItem(item), "double-click item " + item.Text());
}
void UiDriver::RightClick(ui::ListItem& item) {
    Require(ui::UserInput::RightClickItem(item), "right-click item " + item.Text());
}
void UiDriver::Click(ui::Tab& tab) {
    Require(ui::UserInput::SelectTab(tab), "click tab " + tab.Caption());
}
void UiDriver::Click(ui::ToolbarButton& button) {
    Require(ui::UserInput::ClickToolbarButton(button), "click button " + button.Key());
}
void UiDriver::Select(ui::ListControl& list, int index) {
    Require(ui::UserInput::SelectIndex(list, index),
            "choose entry " + std::to_string(index) + " of " + NameOf(list));
}
void UiDriver::Select(ui::ListControl& list, const std::string& text) {
    int index = -1;
    for (int i = 0; i < list.ListCount() && index < 0; ++i) {
        if (list.List(i) == text)
            index = i;
    }
    // The test of index comes first, so a text that is not in the list fails here without reaching
    // SelectIndex.
    Require(index >= 0 && ui::UserInput::SelectIndex(list, index),
            "choose \"" + text + "\" in " + NameOf(list));
}
void UiDriver::Type(ui::Control& control, const std::string& text) {
    Require(ui::UserInput::TypeText(control, text), "type into " + NameOf(control));
}
void UiDriver::Press(ui::Form& form, int keyCode) {
    Require(ui::UserInput::PressKey(form, keyCode),
            "press key " + std::to_string(keyCode) + " on " + form.Name());
}
void UiDriver::Choose(ui::Menu& item) {
    Require(ui::UserInput::ChooseMenu(item), "choose menu " + item.Name());
}
void UiDriver::Step(ui::UpDown& upDown, bool up) {
    Require(ui::UserInput::StepUpDown(upDown, up), "step " + NameOf(upDown));
}
bool UiDriver::Close(ui::Form& form) {
    // CloseForm returns false both for a form that cannot be closed by the user and for one that
    // stayed open. Testing the conditions here makes the first case throw and leaves the second as
    // the result.
    Require(form.TakesInput() && form.ControlBox(), "close " + form.Name());
    return ui::UserInput::CloseForm(form);
}
void UiDriver::Resize(ui::Form& form, float width, float height) {
    Require(ui::UserInput::ResizeForm(form, width, height), "resize " + form.Name());
}

void UiDriver::AnswerMessageBox(int answer) {
    answers_.push_back(answer);
}
void UiDriver::AnswerFileDialog(std::optional<std::string> fileName) {
    files_.push_back(std::move(fileName));
}
void UiDriver::OnModal(std::function<void(ui::Form&)> script) {
    modals_.push_back(std::move(script));
}

void UiDriver::ChoosePopupItem(const std::string& name, int index) {
    // The lambda runs when the popup appears, long after this call may have returned, so name and
    // index are captured by value.
    popupChoices_.push_back([name, index](ui::Menu& popup) -> ui::Menu* {
        ui::Menu* item = FindBelow(popup, name, index);
        if (!item)
            throw std::logic_error("popup " + popup.Name() + " has no item " + name);
        // A hidden or disabled submenu on the way makes the item unreachable, so its parents are
        // checked too. The walk stops before the popup, whose own state is not tested.
        for (ui::Menu* m = item; m && m != &popup; m = m->Parent()) {
            Require(m->Visible() && m->Enabled(), "choose " + name + " in popup " + popup.Name());
        }
        return item;
    });
}

void UiDriver::ChoosePopupItem(std::function<ui::Menu*(ui::Menu& popup)> choose) {
    popupChoices_.push_back(std::move(choose));
}

void UiDriver::DismissPopup() {
    // A queued null takes up one place in the order, so a later script goes to the next popup. It
    // also counts as pending until it is used.
    popupChoices_.push_back([](ui::Menu&) -> ui::Menu* { return nullptr; });
}

std::size_t UiDriver::PendingScripts() const {
    return answers_.size() + files_.size() + modals_.size() + popupChoices_.size();
}

void UiDriver::Advance(std::int64_t ms) {
    ui::App().Clock().Advance(ms);
}

int UiDriver::AskMessageBox(const ui::MessageBoxRequest& request) {
    messageBoxes_.push_back(request);
    if (answers_.empty())
        return ui::DefaultAnswerOf(request.buttons);
    const int answer = answers_.front();
    answers_.pop_front();
    const auto offered = ui::ButtonsOf(request.buttons);
    // The answer has to be one of the buttons shown: a Yes queued for a box with just an OK button
    // throws. It has already left the queue by then.
    if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
        throw std::logic_error("message box \"" + request.prompt + "\" offers no " +
                               ui::AnswerName(answer));
    }
    return answer;
}

std::optional<std::string> UiDriver::AskFileName(const ui::FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    if (files_.empty())
        return std::nullopt;
    // An empty optional in the queue cancels this dialog and leaves the following answers for
    // later ones.
    auto answer = files_.front();
    files_.pop_front();
    return answer;
}

void UiDriver::RunModal(ui::Form& form) {
    modalForms_.push_back(form.Name());
    if (modals_.empty())
        throw std::logic_error("no script for the modal form " + form.Name());
    // The script leaves the queue before it runs, so a second modal form opened from within it
    // takes the next script and not the same one again.
    auto script = std::move(modals_.front());
    modals_.pop_front();
    // The script may unload the form and drop its last owner, yet the form is still examined
    // afterwards.
    auto keep = form.shared_from_this();
    script(form);
    if (form.IsLoaded() && form.Visible()) {
        throw std::logic_error("the script left the modal form " + form.Name() + " open");
    }
}

ui::Menu* UiDriver::AskPopupChoice(ui::Form&, ui::Menu& popup, float, float) {
    popups_.push_back(popup.Name());
    if (popupChoices_.empty())
        return nullptr;
    // Taken off the queue before the call, as in RunModal, so the queue is already right if the
    // chooser throws or opens another popup.
    auto choose = std::move(popupChoices_.front());
    popupChoices_.pop_front();
    return choose(popup);
}

}  // namespace testing_support
