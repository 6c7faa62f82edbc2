/*
 * Keeps the state shared by the whole user interface: the loaded forms, the modal ones, the active
 * form, the focused control and the replaceable prompt, text measurer and listener. Forms and
 * controls report here as they load, take focus or go away, and Touch then counts a revision and
 * tells the listener. Only the form list owns what it holds; the active, focused and modal entries
 * are plain pointers, which FormUnloaded and ControlGone clear before the target disappears.
 */
#include "ui/Application.h"

#include <algorithm>
#include <cmath>

#include "ui/Form.h"
#include "ui/PromptService.h"

namespace ui {

Application& Application::Instance() {
    // Never destroyed: forms still loaded at exit must not outlive what they use.
    static Application* app = new Application;
    return *app;
}

PromptService& Application::Prompt() const {
    return prompt_ ? *prompt_ : NoUserPrompt();
}

// Returns the service it replaces so that a caller can put it back. The application does not own
// either one.
PromptService* Application::Prompt(PromptService* service) {
    PromptService* old = prompt_;
    prompt_ = service;
    return old;
}

Form* Application::FindForm(const std::string& name) const {
    for (const auto& f : forms_) {
        if (f->Name() == name)
            return f.get();
    }
    return nullptr;
}

Form* Application::ActiveForm() const {
    // The pointer survives hiding the form, so the same form counts as active again once it is
    // visible.
    if (active_ && active_->IsLoaded() && active_->Visible())
        return active_;
    return nullptr;
}

float Application::MeasureText(const std::string& text, const Font& font) const {
    float pixels = 0;
    if (measurer_) {
        pixels = measurer_(text, font);
    } else {
        // Average character of the default 8-point face: 6 pixels, bold one more.
        const float perChar = font.size * 0.75f + (font.bold ? 1.0f : 0.0f);
        // At 8 points a character is 8 * 0.75 = 6 pixels, so "Open" is 24 pixels, or 28 in bold.
        // The length is counted in bytes.
        pixels = std::round(perChar * static_cast<float>(text.size()));
    }
    return pixels * screen_.TwipsPerPixelX();
}

float Application::MeasureTextHeight(const Font& font) const {
    // An 8-point font gives 8 * 1.625 = 13 pixels, then converted to twips.
    return std::round(font.size * 1.625f) * screen_.TwipsPerPixelY();
}

void Application::TextMeasurer(std::function<float(const std::string&, const Font&)> pixels) {
    measurer_ = std::move(pixels);
}

void Application::Touch() {
    ++revision_;
    if (listener_)
        listener_();
}

void Application::ResetForTesting() {
    // Unloading without events: the forms simply go.
    std::vector<std::shared_ptr<Form>> forms;
    // The list is emptied first, so code reached from Discard finds no loaded forms.
    forms.swap(forms_);
    for (auto& f : forms)
        f->Discard();
    forms.clear();
    modal_.clear();
    active_ = nullptr;
    focused_ = nullptr;
    title_.clear();
    screen_.Reset();
    clock_.Reset();
    prompt_ = nullptr;
    measurer_ = nullptr;
    listener_ = nullptr;
}

void Application::FormLoaded(std::shared_ptr<Form> form) {
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) {
        forms_.push_back(std::move(form));
    }
    Touch();
}

void Application::FormUnloaded(Form& form) {
    if (active_ == &form)
        active_ = nullptr;
    std::erase(modal_, &form);
    // The last reference may be this one: let go of it last.
    std::shared_ptr<Form> keep;
    auto it = std::find_if(forms_.begin(), forms_.end(),
                           [&form](const auto& f) { return f.get() == &form; });
    if (it != forms_.end()) {
        keep = *it;
        forms_.erase(it);
    }
    Touch();
}

void Application::FormActivated(Form* form) {
    active_ = form;
    Touch();
}

void Application::MoveFocus(Control* target) {
    if (target == focused_)
        return;
    Control* old = focused_;
    // Set before LostFocus is raised, so a handler already sees the new target, and a handler that
    // moves the focus again starts from there.
    focused_ = target;
    Touch();
    if (old)
        old->OnLostFocus.Raise();
    // A LostFocus handler may have moved the focus on already.
    if (focused_ != target || !target)
        return;
    // A target outside any form still gets the focus, but the active form stays as it was.
    if (Form* form = target->ParentForm()) {
        form->NoteFocus(target);
        active_ = form;
    }
    target->OnGotFocus.Raise();
}

void Application::ControlGone(Control* control) {
    // Compares addresses only and raises no events, because the control may be in the middle of
    // its destructor.
    if (focused_ == control)
        focused_ = nullptr;
    if (active_ == control)
        active_ = nullptr;
}

void Application::PushModal(Form* form) {
    modal_.push_back(form);
    Touch();
}

void Application::PopModal(Form* form) {
    std::erase(modal_, form);
    Touch();
}

}  // namespace ui
