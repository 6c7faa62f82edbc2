// A status bar with panels found by key; it sticks to the bottom of its form.
#pragma once

#include <optional>
#include <string>

#include "ui/Constants.h"
#include "ui/Control.h"
#include "ui/KeyedList.h"
#include "ui/Picture.h"

namespace ui {

// Models a bar that shows either a row of panels or one plain text, as the bar's own Style
// chooses. The panels sit in a nested list that is tied to its bar by reference, and a panel has a
// plain pointer back to the bar. Code adds a panel through the list and then adjusts it through
// the reference that Add returns.
class StatusBar;

class StatusPanel : public KeyedItem {
  public:
    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    int Style() const { return style_; }
    void Style(int value);
    const ui::Picture& Picture() const { return picture_; }
    void Picture(const ui::Picture& value);
    float Width() const { return width_; }
    void Width(float value);
    float MinWidth() const { return minWidth_; }
    void MinWidth(float value);
    // 0 none, 1 spring (takes the free width), 2 contents.
    int AutoSize() const { return autoSize_; }
    void AutoSize(int value);
    // 0 left, 1 centre, 2 right.
    int Alignment() const { return alignment_; }
    // The numbers differ from Label's, where 1 is right and 2 is centre, so a value copied from a
    // label would swap the two.
    void Alignment(int value);
    // 0 none, 1 inset, 2 raised.
    int Bevel() const { return bevel_; }
    void Bevel(int value);

  private:
    friend class StatusBar;
    void Changed();
    // Null until it is set, which the friend declaration above lets the bar do; it does not keep
    // the bar alive.
    StatusBar* owner_ = nullptr;
    std::string text_;
    int style_ = StatusPanelStyle::Text;
    ui::Picture picture_;
    float width_ = 1440;
    float minWidth_ = 1440;
    int autoSize_ = 0;
    int alignment_ = 0;
    int bevel_ = 1;
};

class StatusBar : public Control {
  public:
    StatusBar();
    std::string TypeName() const override { return "StatusBar"; }
    bool CanFocus() const override { return false; }

    class PanelList : public KeyedList<StatusPanel> {
      public:
        explicit PanelList(StatusBar& owner) : KeyedList("StatusBar"), owner_(owner) {}
        // Arguments are positional: to give only a text, pass the first two as well, as in
        // Add(std::nullopt, "", "Ready").
        StatusPanel& Add(std::optional<int> index = std::nullopt, const std::string& key = "",
                         const std::string& text = "", int style = StatusPanelStyle::Text);

      private:
        StatusBar& owner_;
    };
    PanelList& Panels() { return panels_; }
    const PanelList& Panels() const { return panels_; }

    // 0 the panels, 1 the simple text across the bar.
    int Style() const { return style_; }
    void Style(int value);
    const std::string& SimpleText() const { return simpleText_; }
    void SimpleText(const std::string& value);

    Event<StatusPanel&> OnPanelClick;

  private:
    friend class StatusPanel;
    // Has no default constructor, so the bar's constructor must hand it the bar.
    PanelList panels_;
    int style_ = 0;
    std::string simpleText_;
};

}  // namespace ui
