/*
 * Shared helpers of the wizard: they put resource texts and pictures into forms, search the
 * configuration tree, place windows and hold the current model. LoadResStrings walks a form's
 * controls and menus, reads numeric ids from their tags, captions or tooltips and puts the named
 * strings in place; a text that is no id leaves the property unchanged. WizardModel answers with
 * the model of the current thread's ModelScope if there is one, else with the one given to
 * SetWizardModel.
 */
#include "wizard/modWizard.h"

#include <cmath>
#include <limits>
#include <utility>

#include "WizardErrors.h"
#include "com/Dispatch.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/Label.h"
#include "ui/ListControl.h"
#include "ui/OptionButton.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/TabStrip.h"
#include "ui/Toolbar.h"
#include "win/Resources.h"
#include "win/Settings.h"
#include "wizard/CConfigurator.h"

namespace wizard {

namespace {

// Holds the model shared by all threads; as a local static it is built on first use, so its
// construction does not depend on the order of other statics.
std::shared_ptr<CConfigurator>& Model() {
    static std::shared_ptr<CConfigurator> model;
    return model;
}

// The model of the innermost ModelScope; the wizard runs on its caller's one thread.
std::shared_ptr<CConfigurator>& ScopedModel() {
    // Each thread has its own slot, so a scope opened on one thread is not seen by another.
    thread_local std::shared_ptr<CConfigurator> model;
    return model;
}

const win::ResourceSet& WizardResources() {
    return win::Resources(kWizardResources);
}

// A text that reads as a number, rounded half to even to a 16-bit id; nullopt otherwise
// or out of range.
std::optional<std::int32_t> ResourceId(const std::string& text) {
    double number = 0;
    if (!com::ParseNumber(text, &number))
        return std::nullopt;
    // Under the default rounding mode 100.5 gives 100 and 101.5 gives 102.
    const double id = std::nearbyint(number);
    // The range is tested on the double because casting a value that does not fit the integer type
    // is undefined.
    if (id < std::numeric_limits<std::int16_t>::min() ||
        id > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(id);
}

// The string the text names as an id; nullopt when it is no id or names no string.
std::optional<std::string> StringOfId(const std::string& text) {
    const auto id = ResourceId(text);
    if (!id)
        return std::nullopt;
    return WizardResources().String(*id);
}

// Works like StringOfId but joins a text that is spread over several strings.
std::optional<std::string> ContinuedStringOfId(const std::string& text) {
    const auto id = ResourceId(text);
    if (!id)
        return std::nullopt;
    try {
        return LoadResStringEx(*id);
    } catch (const com::ComError&) {
        // An id without a string leaves the property as it is.
        return std::nullopt;
    }
}

// Caption of the control kinds that have one; false for the others.
bool SetCaption(ui::Control& control, const std::string& caption) {
    if (auto* label = dynamic_cast<ui::Label*>(&control)) {
        label->Caption(caption);
    } else if (auto* button = dynamic_cast<ui::CommandButton*>(&control)) {
        button->Caption(caption);
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) {
        check->Caption(caption);
    } else if (auto* option = dynamic_cast<ui::OptionButton*>(&control)) {
        option->Caption(caption);
    } else if (auto* frame = dynamic_cast<ui::Frame*>(&control)) {
        frame->Caption(caption);
    } else if (auto* form = dynamic_cast<ui::Form*>(&control)) {
        form->Caption(caption);
    } else {
        return false;
    }
    return true;
}

// The tooltip text itself holds the id until the string replaces it.
void LocaliseToolTip(ui::Control& control) {
    if (const auto text = StringOfId(control.ToolTipText()))
        control.ToolTipText(*text);
}

// Calls itself for the items below, so one call on a top menu covers its whole subtree.
void LocaliseMenu(ui::Menu& menu) {
    if (const auto text = StringOfId(menu.Caption()))
        menu.Caption(*text);
    for (const auto& item : menu.Items())
        LocaliseMenu(*item);
}

// Branches on the type name because the ids sit in different places: a list's Tag holds several,
// tabs and toolbar buttons carry their own, and the remaining kinds use Tag and tooltip.
void LocaliseControl(ui::Control& control) {
    const std::string type = control.TypeName();
    if (type == "ComboBox" || type == "ListBox") {
        if (auto* list = dynamic_cast<ui::ListControl*>(&control))
            LoadListFromTag(*list);
    } else if (type == "TabStrip") {
        auto& tabs = static_cast<ui::TabStrip&>(control).Tabs();
        // Tabs, like the toolbar buttons below, are numbered from 1.
        for (int i = 1; i <= tabs.Count(); ++i) {
            ui::Tab& tab = tabs.Item(i);
            try {
                if (const auto text = StringOfId(tab.Tag().ToString()))
                    tab.Caption(*text);
            } catch (const com::ComError&) {
                // A Tag that is no text (an object) is no id.
            }
            if (const auto text = StringOfId(tab.ToolTipText()))
                tab.ToolTipText(*text);
        }
    } else if (type == "Toolbar") {
        auto& buttons = static_cast<ui::Toolbar&>(control).Buttons();
        for (int i = 1; i <= buttons.Count(); ++i) {
            ui::ToolbarButton& button = buttons.Item(i);
            // The button's Tag supplies its tooltip; its caption is left alone.
            if (const auto text = StringOfId(button.Tag()))
                button.ToolTipText(*text);
        }
    } else if (type == "ListView") {
        // The model's column headers carry no Tag: their texts are the window's own.
    } else if (type == "RichTextBox") {
        LoadResRTF(static_cast<ui::RichTextBox&>(control), 0);
    } else if (type == "Image" || type == "PictureBox") {
        // The model's picture control stands for the image control.
        if (auto* picture = dynamic_cast<ui::PictureBox*>(&control)) {
            // An id without a bitmap falls back to kDefaultBitmap; a Tag that is no id leaves the
            // picture untouched.
            if (const auto id = ResourceId(control.Tag())) {
                auto bitmap = LoadResBitmap(*id);
                if (!bitmap)
                    bitmap = LoadResBitmap(kDefaultBitmap);
                if (bitmap)
                    picture->Picture(ui::Picture::FromBytes(*bitmap));
            }
        }
        LocaliseToolTip(control);
    } else {
        // Only this branch joins continued strings; form captions, menus, tabs, lists and tooltips
        // take a single string. SetCaption's result is ignored, so a kind without a caption still
        // gets its tooltip.
        if (const auto text = ContinuedStringOfId(control.Tag()))
            SetCaption(control, *text);
        LocaliseToolTip(control);
    }
}

std::optional<std::string> FileOf(const std::string& path) {
    if (const auto file = WizardResources().File(path))
        return std::string(*file);
    return std::nullopt;
}

// A dimension of the parent: a window of the model directly, any other object late-bound.
float Dimension(const com::ObjectPtr& parent, const char* name) {
    if (const auto* control = dynamic_cast<const ui::Control*>(parent.get())) {
        const std::string which = name;
        if (which == "Left")
            return control->Left();
        if (which == "Top")
            return control->Top();
        if (which == "Width")
            return control->Width();
        // CenterForm asks for four names only, so what remains here is Height.
        return control->Height();
    }
    return static_cast<float>(com::Invoke(parent, name, com::InvokeKind::PropertyGet).ToDouble());
}

}  // namespace

bool ShowIntroScreen() {
    // The last argument is the default, so the screen is shown as long as no other value has been
    // stored.
    return com::SameText(win::GetSetting(kIntroApplication, kIntroSection, kIntroKey, kShowIntro),
                         kShowIntro);
}

// Joins strings with consecutive ids for as long as the current one ends in an underscore, which
// is dropped. If 200 is "Select a _" and 201 is "device", id 200 gives "Select a device". A
// missing string raises error 326, even when it is a continuation.
std::string LoadResStringEx(std::int32_t id) {
    std::string text;
    for (std::int32_t next = id;; ++next) {
        auto part = WizardResources().String(next);
        if (!part) {
            throw com::ComError(
                326, kWizardResources,
                "Resource with identifier '" + std::to_string(next) + "' not found");
        }
        const bool continued = !part->empty() && part->back() == '_';
        if (continued)
            part->pop_back();
        text += *part;
        if (!continued)
            return text;
    }
}

std::optional<std::string> LoadResRichText(std::int32_t id) {
    return FileOf("richtext/" + std::to_string(id) + ".rtf");
}

std::optional<std::string> LoadResBitmap(std::int32_t id) {
    // When an id has both files, the .bmp wins over the .png.
    if (auto bitmap = FileOf("bitmap/" + std::to_string(id) + ".bmp"))
        return bitmap;
    return FileOf("bitmap/" + std::to_string(id) + ".png");
}

void LoadResStrings(ui::Form& form) {
    if (const auto text = StringOfId(form.Tag()))
        form.Caption(*text);
    for (ui::Control* control : form.AllControls())
        LocaliseControl(*control);
    for (const auto& menu : form.Menus())
        LocaliseMenu(*menu);
}

void LoadListFromTag(ui::ListControl& list) {
    // Adds to what the list already holds. The Tag "101;102;x" adds strings 101 and 102 and skips
    // x; ids whose string is missing or empty are skipped as well.
    for (const std::string& part : SplitText(list.Tag(), ";")) {
        const auto text = StringOfId(part);
        if (text && !text->empty())
            list.AddItem(*text);
    }
}

void LoadResRTF(ui::RichTextBox& box, std::int16_t offset) {
    if (const auto id = ResourceId(box.Tag())) {
        // The resources hold the bytes of the document, which the box takes as they are.
        if (const auto rtf = LoadResRichText(*id + offset))
            box.TextRTF(*rtf);
    }
    LocaliseToolTip(box);
}

// Compares whole parts ignoring case, so "Port" is not found in "Ports;Name". An empty list
// contains nothing, not even an empty item, because SplitText then gives no parts.
bool IsInList(const std::string& list, const std::string& item, const std::string& delimiter) {
    for (const std::string& part : SplitText(list, delimiter)) {
        if (com::SameText(part, item))
            return true;
    }
    return false;
}

// Returns the first child that bears the operation node's name; a null result tells
// SaveItemConfiguration to add one.
store::CConfigTree::Ptr FindOperationNode(const store::CConfigTree::Ptr& node) {
    if (!node)
        throw NoObject("modWizard");
    const auto children = node->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    for (auto child = children->FirstItem(); !children->IsDone(); child = children->NextItem()) {
        if (com::SameText(child->Name(), kOperationNodeName))
            return child;
    }
    return nullptr;
}

store::CConfigTree::Ptr TopmostNode(const store::CConfigTree::Ptr& node) {
    if (!node)
        throw NoObject("modWizard");
    store::CConfigTree::Ptr top = node;
    // A node without a parent is its own topmost node.
    while (auto parent = top->Parent())
        top = parent;
    return top;
}

// Centers the form over the parent, or over the screen when parent is null, where left and top
// stay 0. A form 4000 wide over a parent at 1000 with width 6000 goes to 1000 + (6000 - 4000) / 2
// = 2000.
void CenterForm(ui::Form& form, const com::ObjectPtr& parent) {
    float height = 0, width = 0, left = 0, top = 0;
    if (parent) {
        height = std::nearbyint(Dimension(parent, "Height"));
        width = std::nearbyint(Dimension(parent, "Width"));
        left = Dimension(parent, "Left");
        top = Dimension(parent, "Top");
    } else {
        const ui::Screen& screen = ui::App().Screen();
        height = std::nearbyint(screen.Height());
        width = std::nearbyint(screen.Width());
    }
    form.Left(left + (width - form.Width()) / 2);
    form.Top(top + (height - form.Height()) / 2);
    // A form larger than its parent can land at a negative position: 8000 over a width of 6000 at
    // 0 gives -1000, which becomes 0. The size is cut to the parent's or screen's only afterwards,
    // so the position comes from the original size.
    if (form.Left() < 0)
        form.Left(0);
    if (form.Top() < 0)
        form.Top(0);
    if (form.Height() > height)
        form.Height(height);
    if (form.Width() > width)
        form.Width(width);
}

// A scope holding a null model counts as no scope and falls through to the shared model; with
// neither set, error 91 is raised.
std::shared_ptr<CConfigurator> WizardModel() {
    if (ScopedModel())
        return ScopedModel();
    if (!Model())
        throw NoObject("modWizard");
    return Model();
}

// Keeps the model it displaces so that scopes can nest. They must end in reverse order and on the
// thread that opened them, or the wrong model is put back.
ModelScope::ModelScope(std::shared_ptr<CConfigurator> model)
    : previous_(std::exchange(ScopedModel(), std::move(model))) {}

ModelScope::~ModelScope() {
    ScopedModel() = std::move(previous_);
}

// Replaces the shared model, or clears it when given null; a ModelScope in force still takes
// precedence on its thread.
void SetWizardModel(std::shared_ptr<CConfigurator> model) {
    Model() = std::move(model);
}

}  // namespace wizard
