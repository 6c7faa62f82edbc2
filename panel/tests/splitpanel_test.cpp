#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/SplitPanel.h"
#include "testing/UiDriver.h"
#include "ui/Constants.h"
#include "ui/Form.h"
#include "ui/ListView.h"
#include "ui/PictureBox.h"
#include "ui/TreeView.h"

namespace {

struct Rect {
    float left, top, width, height;
};

void ExpectRect(const ui::Control& c, const Rect& r, const std::string& row) {
    EXPECT_FLOAT_EQ(c.Left(), r.left) << row << " " << c.Name();
    EXPECT_FLOAT_EQ(c.Top(), r.top) << row << " " << c.Name();
    EXPECT_FLOAT_EQ(c.Width(), r.width) << row << " " << c.Name();
    EXPECT_FLOAT_EQ(c.Height(), r.height) << row << " " << c.Name();
}

// A shown form holding a split panel with a tree and a list placed in it.
struct SplitFixture : ::testing::Test {
    testing_support::UiDriver user;
    std::shared_ptr<ui::Form> form = std::make_shared<ui::Form>("frmConfig");
    std::shared_ptr<panel::SplitPanel> split = std::make_shared<panel::SplitPanel>();
    std::shared_ptr<ui::TreeView> tree;
    std::shared_ptr<ui::ListView> list;
    std::vector<std::string> notices;

    void SetUp() override {
        form->Show();
        form->Adopt(split, "SplitPanel1");
        tree = split->Add<ui::TreeView>("tvTree");
        list = split->Add<ui::ListView>("lvAttributes");
        split->OnPropertyChanged.Connect([this](const std::string& n) { notices.push_back(n); });
        split->InitProperties();
    }
    void Panes() {
        split->Control1(tree);
        split->Control2(list);
    }
};

TEST_F(SplitFixture, LayoutTable) {
    const struct {
        bool horizontal;
        float width, height;
        std::optional<int> percent;
        int splitWidth;
        bool panes;
        Rect control1, control2, bar;
    } rows[] = {
        // A new panel: side by side, the bar in the middle.
        {false,
         2000,
         1000,
         std::nullopt,
         80,
         true,
         {0, 0, 960, 1000},
         {1040, 0, 960, 1000},
         {960, 0, 80, 1000}},
        // 40 % with a bar of three pixels.
        {false,
         6480,
         3000,
         40,
         45,
         true,
         {0, 0, 2574, 3000},
         {2619, 0, 3861, 3000},
         {2574, 0, 45, 3000}},
        // Stacked: the heights share.
        {true,
         2000,
         1080,
         25,
         80,
         true,
         {0, 0, 2000, 250},
         {0, 330, 2000, 750},
         {0, 250, 2000, 80}},
        // A bar wider than the panel shrinks to its width; nothing is left for the panes.
        {false, 150, 500, 50, 200, true, {0, 0, 0, 500}, {150, 0, 0, 500}, {0, 0, 150, 500}},
        // No panes: only the bar moves.
        {false, 3000, 600, 50, 60, false, {7, 7, 7, 7}, {7, 7, 7, 7}, {1470, 0, 60, 600}},
    };
    int i = 0;
    for (const auto& r : rows) {
        const std::string row = "row " + std::to_string(i++);
        split->Control1(nullptr);
        split->Control2(nullptr);
        tree->Move(7, 7, 7, 7);
        list->Move(7, 7, 7, 7);
        split->InitProperties();
        split->Move(0, 0, r.width, r.height);
        split->HorizontalSplit(r.horizontal);
        if (r.percent)
            split->SplitPercent(*r.percent);
        split->SplitWidth(r.splitWidth);
        if (r.panes)
            Panes();
        ExpectRect(*tree, r.control1, row);
        ExpectRect(*list, r.control2, row);
        ExpectRect(split->Splitter(), r.bar, row);
    }
    EXPECT_EQ(split->SplitWidth(), 60);

    // Narrower than the bar: the panes cannot take a negative size and stay where they
    // were; the bar still moves.
    Panes();
    split->Move(0, 0, 40, 600);
    ExpectRect(*tree, {0, 0, 1470, 600}, "narrow");
    ExpectRect(*list, {1530, 0, 1470, 600}, "narrow");
    ExpectRect(split->Splitter(), {-10, 0, 60, 600}, "narrow");
}

TEST_F(SplitFixture, DragMovesTheBarAndLaysOutOnRelease) {
    split->Move(0, 0, 2000, 1000);
    Panes();
    ui::PictureBox& bar = split->Splitter();
    EXPECT_EQ(bar.MousePointer(), ui::MousePointer::SizeWE);

    user.MouseDown(bar, ui::MouseButton::Left, 40, 500);
    EXPECT_EQ(bar.BackColor(), ui::SystemColor::WindowText);
    EXPECT_EQ(split->Children().back().get(), &bar);  // in front of the panes
    // The bar follows the pointer with its far edge under it; the panes wait.
    user.MouseMove(bar, ui::MouseButton::Left, -300, 500);
    EXPECT_FLOAT_EQ(bar.Left(), 960 - 300 - 80);
    EXPECT_FLOAT_EQ(tree->Width(), 960);
    // Only the left button alone drags.
    user.MouseMove(bar, ui::MouseButton::Right, -100, 500);
    user.MouseMove(bar, ui::MouseButton::Left | ui::MouseButton::Right, -100, 500);
    EXPECT_FLOAT_EQ(bar.Left(), 580);
    EXPECT_EQ(split->SplitPercent(), 29);  // 580 / 2000
    user.MouseUp(bar, ui::MouseButton::Left, 0, 500);
    EXPECT_EQ(bar.BackColor(), ui::SystemColor::ButtonFace);
    // Laid out from f = 0.29 against the width less the bar: it settles a little left.
    EXPECT_FLOAT_EQ(tree->Width(), (2000 - 80) * 0.29f);
    EXPECT_FLOAT_EQ(bar.Left(), (2000 - 80) * 0.29f);

    // Far left: the share stops at 10 % though the bar goes on with the pointer.
    user.MouseDown(bar, ui::MouseButton::Left, 40, 500);
    user.MouseMove(bar, ui::MouseButton::Left, -2000, 500);
    EXPECT_LT(bar.Left(), 0);
    EXPECT_EQ(split->SplitPercent(), 10);
    user.MouseMove(bar, ui::MouseButton::Left, 5000, 500);
    EXPECT_EQ(split->SplitPercent(), 90);
    user.MouseUp(bar, ui::MouseButton::Left, 0, 500);
    EXPECT_FLOAT_EQ(list->Width(), (2000 - 80) * (1 - 0.9f));

    // A panel of no width has no share to measure a drag against: the drag does nothing.
    split->Move(0, 0, 0, 1000);
    user.MouseDown(bar, ui::MouseButton::Left, 0, 500);
    user.MouseMove(bar, ui::MouseButton::Left, 30, 500);
    EXPECT_FLOAT_EQ(split->Split(), 0.9f);
    user.MouseUp(bar, ui::MouseButton::Left, 30, 500);
}

TEST_F(SplitFixture, StackedDragAndPercentRounding) {
    split->Move(0, 0, 1000, 2000);
    split->HorizontalSplit(true);
    Panes();
    ui::PictureBox& bar = split->Splitter();
    EXPECT_EQ(bar.MousePointer(), ui::MousePointer::SizeNS);
    user.MouseDown(bar, ui::MouseButton::Left, 500, 0);
    // From top 960: 960 + 7 - 80 = 887 of 2000 is 0.4435 -> 44.
    user.MouseMove(bar, ui::MouseButton::Left, 500, 7);
    EXPECT_FLOAT_EQ(bar.Top(), 887);
    EXPECT_EQ(split->SplitPercent(), 44);
    user.MouseUp(bar, ui::MouseButton::Left, 500, 7);
    EXPECT_FLOAT_EQ(tree->Height(), (2000 - 80) * (887.0f / 2000));
    // f x 100 rounds to the nearest whole number.
    split->Move(0, 0, 1000, 10000);
    user.MouseDown(bar, ui::MouseButton::Left, 500, 0);
    user.MouseMove(bar, ui::MouseButton::Left, 500, 4237 + 80 - bar.Top());
    EXPECT_NEAR(split->Split(), 0.4237f, 1e-6);
    EXPECT_EQ(split->SplitPercent(), 42);
}

TEST_F(SplitFixture, StoredPropertiesAndNotices) {
    EXPECT_EQ(notices, (std::vector<std::string>{"HorizontalSplit", "SplitPercent"}));
    notices.clear();
    Panes();
    split->SplitWidth(45);  // not a stored property: no notice
    EXPECT_EQ(notices, (std::vector<std::string>{"Control1", "Control2"}));
    EXPECT_THROW(split->SplitPercent(256), com::ComError);  // a byte

    // Defaults are not stored; other values are, and come back on load.
    com::PropertyBag bag;
    split->WriteProperties(bag);
    EXPECT_TRUE(bag.Entries().empty());
    split->HorizontalSplit(true);
    split->SplitPercent(40);
    split->WriteProperties(bag);
    auto loaded = std::make_shared<panel::SplitPanel>();
    loaded->ReadProperties(com::PropertyBag::FromContents(bag.Contents()));
    EXPECT_TRUE(loaded->HorizontalSplit());
    EXPECT_EQ(loaded->SplitPercent(), 40);
    EXPECT_EQ(loaded->SplitWidth(), 0);  // not stored
    EXPECT_EQ(loaded->Control1(), nullptr);

    // A stored value that cannot be read is passed over; the next one is read.
    com::PropertyBag bad;
    bad.WriteProperty("HorizontalSplit", com::Variant("sideways"));
    bad.WriteProperty("SplitPercent", com::Variant(std::int16_t{30}));
    auto partly = std::make_shared<panel::SplitPanel>();
    partly->ReadProperties(bad);
    EXPECT_FALSE(partly->HorizontalSplit());
    EXPECT_EQ(partly->SplitPercent(), 30);

    // In a running form the panel drops its own border.
    EXPECT_EQ(split->BorderStyle(), 0);
    EXPECT_EQ(partly->BorderStyle(), 1);
}

}  // namespace
