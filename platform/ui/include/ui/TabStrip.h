// A tab strip. Selecting a tab, in code or by the user, raises Click (also for the tab
// already selected); the first tab added to an empty strip is selected without one.
#pragma once

#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/KeyedList.h"

namespace ui {

class TabStrip;

class Tab : public KeyedItem {
  public:
    TabStrip* Owner() const { return owner_; }
    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& value);
    const com::Variant& Tag() const { return tag_; }
    void Tag(const com::Variant& value) { tag_ = value; }
    const std::string& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::string& value) { toolTip_ = value; }
    bool Selected() const;
    // True selects the tab and raises the strip's Click.
    void Selected(bool value);

  private:
    friend class TabStrip;
    TabStrip* owner_ = nullptr;
    std::string caption_;
    com::Variant tag_;
    std::string toolTip_;
};

class TabStrip : public Control {
  public:
    TabStrip();
    std::string TypeName() const override { return "TabStrip"; }

    class TabList : public KeyedList<Tab> {
      public:
        explicit TabList(TabStrip& owner) : KeyedList("TabStrip"), owner_(owner) {}
        Tab& Add(std::optional<int> index = std::nullopt, const std::string& key = "",
                 const std::string& caption = "");
        void Remove(int index);
        void Remove(const std::string& key);
        void Clear();

      private:
        TabStrip& owner_;
    };
    TabList& Tabs() { return tabs_; }
    const TabList& Tabs() const { return tabs_; }

    Tab* SelectedItem() const { return selected_; }
    // Selects the tab and raises Click.
    void SelectedItem(Tab* tab);

    // The area below the tabs, in the container's coordinates (twips).
    float ClientLeft() const;
    float ClientTop() const;
    float ClientWidth() const;
    float ClientHeight() const;
    float TabRowHeight() const;

  private:
    friend class Tab;
    TabList tabs_;
    Tab* selected_ = nullptr;
};

}  // namespace ui
