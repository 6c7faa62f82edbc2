// The program's window layer as a whole: its title, the screen, the clock, the prompt
// service, the loaded forms, the focus and the modal forms.
//
// One per process (App()). A loaded form is held here until it is unloaded, as the
// runtime keeps every loaded form alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Clock.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace ui {

class Control;
class Form;
class PromptService;

class Application {
  public:
    static Application& Instance();

    const std::string& Title() const { return title_; }
    void Title(const std::string& title) { title_ = title; }

    ui::Screen& Screen() { return screen_; }
    ui::Clock& Clock() { return clock_; }

    PromptService& Prompt() const;
    // null restores the built-in service. Answers the service that was installed.
    PromptService* Prompt(PromptService* service);

    // Loaded forms in the order they were loaded.
    const std::vector<std::shared_ptr<Form>>& Forms() const { return forms_; }
    Form* FindForm(const std::string& name) const;
    Form* ActiveForm() const;
    Control* FocusedControl() const { return focused_; }

    // Forms shown modal, innermost last. A form takes input only while no modal form
    // was shown after it (see Form::TakesInput).
    int ModalDepth() const { return static_cast<int>(modal_.size()); }
    Form* TopModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

    // Width of a text in a font, in twips. The default measure gives every character the
    // same width; the Qt binding installs the real font metrics.
    float MeasureText(const std::string& text, const Font& font) const;
    float MeasureTextHeight(const Font& font) const;
    void TextMeasurer(std::function<float(const std::string&, const Font&)> pixels);

    // Grows whenever anything shown changes; the listener is told at once.
    std::uint64_t Revision() const { return revision_; }
    void ChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
    void Touch();

    // Drops every form without events and restores the defaults (title, screen, clock,
    // prompt service, text measure).
    void ResetForTesting();

    // Used by the model's own classes.
    void FormLoaded(std::shared_ptr<Form> form);
    void FormUnloaded(Form& form);
    void FormActivated(Form* form);
    void MoveFocus(Control* target);
    void ControlGone(Control* control);
    void PushModal(Form* form);
    void PopModal(Form* form);

  private:
    Application() = default;

    std::string title_;
    ui::Screen screen_;
    ui::Clock clock_;
    PromptService* prompt_ = nullptr;
    std::vector<std::shared_ptr<Form>> forms_;
    Form* active_ = nullptr;
    Control* focused_ = nullptr;
    std::vector<Form*> modal_;
    std::function<float(const std::string&, const Font&)> measurer_;
    std::uint64_t revision_ = 0;
    std::function<void()> listener_;
};

inline Application& App() {
    return Application::Instance();
}

}  // namespace ui
