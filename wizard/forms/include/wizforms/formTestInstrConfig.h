// A developer's window for looking at the configuration views a configurator hands out:
// one view at a time as a tree, the attributes of the node clicked. It reads only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/CConfigTree.h"
#include "ui/Form.h"

namespace store {
class CTolvanerConfigurator;
}
namespace ui {
class Node;
}

namespace wizard {

class formTestInstrConfig : public ui::Form {
  public:
    formTestInstrConfig();
    ~formTestInstrConfig() override;

    int ViewType() const { return viewType_; }
    const store::CConfigTree::Ptr& Tree() const { return tree_; }

  protected:
    void CreateControls() override;

  private:
    void Form_Load();
    void Form_Unload();
    void menuViewBy_Click(int index);
    void tvConfigItems_NodeClick(ui::Node& node);
    void ClearView();
    void ShowView(int viewType);
    void FillTree(const store::CConfigTree::Ptr& viewNode, ui::Node& treeNode);
    void ShowAttributes(const store::CConfigTree::Ptr& attributes);
    std::string MakeNodeKey(const std::string& name);
    void SetupViewMenu();
    void SetupAttributeList();

    int viewType_ = 0;
    std::int32_t keyCounter_ = 0;
    std::shared_ptr<store::CTolvanerConfigurator> configurator_;
    store::CConfigTree::Ptr tree_;
};

}  // namespace wizard
