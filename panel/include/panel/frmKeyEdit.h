// The attribute editor: a small modal dialog through which every name or value of an item
// is typed (adding and editing attributes, renaming items, naming a new VISA resource).
//
// Given a key it edits the key itself: its name only when the key's FixedName is false,
// its value with the control its value type calls for. Given a plain name it edits the
// name (when asked) and a value, and hands both back. The window object is made once and
// reused; each call sets its whole state again before the dialog opens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "store/Key.h"
#include "store/VisaConfig.h"
#include "ui/Form.h"

namespace panel {

class frmKeyEdit : public ui::Form {
  public:
    // How the value is edited.
    enum class EditMode {
        FreeText,    // txtValue (a derived value: shown, locked)
        FilePath,    // txtValue with a button that opens the common file dialog
        TrueFalse,   // comboValue(2) holding "True" and "False"
        ClosedList,  // comboValue(2): only a choice can be taken
        OpenList,    // comboValue(0): a choice, or any text typed
    };

    // A plain name's value: a text (free text), a Boolean (the True/False list), or a
    // collection whose first element is the value and whose others are the choices (the
    // open list).
    using PlainValue = std::variant<std::string, bool, store::TextCollection>;

    // owner: the window the dialog is shown over and modal to.
    explicit frmKeyEdit(ui::Form* owner = nullptr);
    ~frmKeyEdit() override;

    // Edits the key. choices: the list of a key of value type 4 (closed) or 5 (open);
    // ignored for other types. nameEditable is ignored: the key's FixedName decides.
    // On OK a renamed key is rebuilt as name, " = ", value and "_New" and then given the
    // value; a value that differs is set, which marks the key changed. Answers false when
    // the user cancelled (Cancel, Esc or the close box); then nothing changes.
    // Raises 0x80040200 (source "frmKeyEdit.KeyEdit method") before the dialog opens for
    // no key, and for a list type without choices or a closed list with none.
    bool KeyEdit(const store::KeyPtr& key, const store::TextCollection* choices = nullptr,
                 bool nameEditable = false);
    // Edits a plain name. A collection loses its first element (the value) at once. On OK
    // name receives the name text and values the value text. Raises 0x80040200 for an
    // empty collection.
    bool KeyEdit(std::string& name, PlainValue& values, bool nameEditable);

    // The panel's help file, named in the errors KeyEdit raises.
    void HelpFile(const std::string& file) { helpFile_ = file; }
    // What Help does with the edited key's help context; without one Help shows nothing.
    void HelpHandler(std::function<void(std::int32_t)> handler) { help_ = std::move(handler); }

    // The state of the last call.
    EditMode Mode() const { return mode_; }
    const std::string& NameText() const { return name_; }
    const std::string& ValueText() const { return value_; }
    bool Cancelled() const { return cancelled_; }

  protected:
    void CreateControls() override;

  private:
    struct Setup;

    bool Run(const Setup& setup);
    void ShowNameRow(bool editable);
    void ShowValueRow(const store::TextCollection* choices);
    void FillList(int index, const store::TextCollection& choices);
    void FocusValueControl();
    com::ComError IllegalType(const char* description) const;

    void Form_Load();
    void Form_QueryUnload(int& cancel, int unloadMode);
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdBrowse_Click();

    ui::Form* owner_;
    std::string helpFile_;
    std::function<void(std::int32_t)> help_;

    std::string name_;
    std::string value_;
    store::KeyPtr key_;
    bool cancelled_ = false;
    EditMode mode_ = EditMode::FreeText;
    bool nameEditable_ = false;
    bool locked_ = false;
};

}  // namespace panel
