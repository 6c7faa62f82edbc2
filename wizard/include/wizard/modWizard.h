// The wizard's shared routines: localising windows from the wizard's string table and
// rich-text and bitmap resources, list membership, view-tree lookups, centring, the
// introduction setting, and the component's one model object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "com/Variant.h"
#include "store/CConfigTree.h"

namespace ui {
class Form;
class ListControl;
class RichTextBox;
}  // namespace ui

namespace wizard {

class CConfigurator;

// The wizard's resources (win::Resources): the string table, rich text by id as
// "richtext/<id>.rtf", bitmaps by id as "bitmap/<id>.bmp" or "bitmap/<id>.png".
inline constexpr const char* kWizardResources = "TVCfgWiz";
// The picture an image gets when its Tag names no bitmap.
inline constexpr std::int32_t kDefaultBitmap = 1001;
// The child of a view-tree node that carries the edits requested for it.
inline constexpr const char* kOperationNodeName = "TolvanerConfiguratorOperation";

// The per-user introduction setting, shared with the panel.
inline constexpr const char* kIntroApplication = "Wizards";
inline constexpr const char* kIntroSection = "TolvanerConfigurationWizard";
inline constexpr const char* kIntroKey = "IntroductionScreen";
inline constexpr const char* kShowIntro = "ShowIntro";
// The setting reads "ShowIntro" without regard to case; absent counts as yes.
bool ShowIntroScreen();

// A string of the table and, while it ends in "_", the strings after it, each without
// its "_". A missing string raises 326.
std::string LoadResStringEx(std::int32_t id);
// The rich-text and bitmap resources of an id, or nullopt.
std::optional<std::string> LoadResRichText(std::int32_t id);
std::optional<std::string> LoadResBitmap(std::int32_t id);

// Localises the form and every control and menu whose Tag (or ToolTipText, or Caption
// for menus) is a string id; a property that cannot be set is left as it is. Never
// raises.
void LoadResStrings(ui::Form& form);
// Appends the non-empty strings that the ";"-separated ids of the Tag name. Never raises.
void LoadListFromTag(ui::ListControl& list);
// The rich text of id Tag + offset into the box, and its tool tip. Never raises.
void LoadResRTF(ui::RichTextBox& box, std::int16_t offset);

// One part of the list (split at the delimiter, not trimmed) equals the item without
// regard to case.
bool IsInList(const std::string& list, const std::string& item, const std::string& delimiter);

// The node's first direct child named like the operation node, or null.
store::CConfigTree::Ptr FindOperationNode(const store::CConfigTree::Ptr& node);
// The root of the node's tree (the node itself when it has no parent); raises 91 for
// no node.
store::CConfigTree::Ptr TopmostNode(const store::CConfigTree::Ptr& node);

// Centres the form over the parent (any object with Left, Top, Width and Height: a
// window of the model, or one read late-bound), or over the screen without one, keeping
// it at or right and below the top-left corner and cut to the parent's size. Errors
// reach the caller.
void CenterForm(ui::Form& form, const com::ObjectPtr& parent);

// The model of the wizard whose code runs now: each CWizard owns its model and runs its
// calls and its windows' events inside a ModelScope of it, so a second wizard never
// replaces or drops another's. Outside every scope the default model answers (tests set
// it with SetWizardModel). WizardModel raises 91 while there is none.
std::shared_ptr<CConfigurator> WizardModel();
void SetWizardModel(std::shared_ptr<CConfigurator> model);

class ModelScope {
  public:
    explicit ModelScope(std::shared_ptr<CConfigurator> model);
    ~ModelScope();
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;

  private:
    std::shared_ptr<CConfigurator> previous_;
};

}  // namespace wizard
