// A toolbar of buttons found by key; a click on a button raises ButtonClick.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Constants.h"
#include "ui/Control.h"
#include "ui/KeyedList.h"

namespace ui {

// Models a row of buttons that are parts of one control, not controls themselves: a button has its
// own enabled, visible and pressed state, but clicks are reported by the toolbar's single event,
// which passes the button. Buttons are added through a nested list tied to its toolbar by
// reference, and a button points back to the toolbar. The image list is shared with whoever else
// holds it.
class ImageList;
class Toolbar;

class ToolbarButton : public KeyedItem {
  public:
    Toolbar* Owner() const { return owner_; }
    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    bool Enabled() const { return enabled_; }
    void Enabled(bool value);
    bool Visible() const { return visible_; }
    void Visible(bool value);
    // Pressed, for check and group buttons.
    bool Value() const { return value_; }
    void Value(bool value);
    int Style() const { return style_; }
    void Style(int value);
    const std::string& Image() const { return image_; }
    void Image(const std::string& value);
    const std::string& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::string& value);
    const std::string& Tag() const { return tag_; }
    // Only stored, without a call to Changed, as is Description. It is a string, unlike the
    // Variant tag of a ListItem or Tab, so it cannot hold an object.
    void Tag(const std::string& value) { tag_ = value; }
    // The text a customising user sees for the button.
    const std::string& Description() const { return description_; }
    void Description(const std::string& value) { description_ = value; }

  private:
    friend class Toolbar;
    void Changed();
    // Not an owning pointer; Owner answers null as long as this is unset.
    Toolbar* owner_ = nullptr;
    std::string caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool value_ = false;
    int style_ = ToolbarButtonStyle::Default;
    std::string image_;
    std::string toolTip_;
    std::string tag_;
    std::string description_;
};

class Toolbar : public Control {
  public:
    Toolbar();
    std::string TypeName() const override { return "Toolbar"; }
    bool CanFocus() const override { return false; }

    class ButtonList : public KeyedList<ToolbarButton> {
      public:
        explicit ButtonList(Toolbar& owner) : KeyedList("Toolbar"), owner_(owner) {}
        ToolbarButton& Add(std::optional<int> index = std::nullopt, const std::string& key = "",
                           const std::string& caption = "", int style = ToolbarButtonStyle::Default,
                           const std::string& image = "");

      private:
        Toolbar& owner_;
    };
    ButtonList& Buttons() { return buttons_; }
    const ButtonList& Buttons() const { return buttons_; }

    // The type needs its ui:: prefix because the method of the same name hides it inside this
    // class.
    std::shared_ptr<ui::ImageList> ImageList() const { return imageList_; }
    void ImageList(const std::shared_ptr<ui::ImageList>& value);

    Event<ToolbarButton&> OnButtonClick;

  private:
    friend class ToolbarButton;
    ButtonList buttons_;
    // Shared ownership keeps the image list alive while the toolbar refers to it, even after other
    // holders let go.
    std::shared_ptr<ui::ImageList> imageList_;
};

}  // namespace ui
