#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testing/UiDriver.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/TreeView.h"

namespace {

// A shown form with a tree: Root > A > (A1, A2), Root > B; events logged as text.
struct TreeFixture : ::testing::Test {
    testing_support::UiDriver user;
    std::shared_ptr<ui::Form> form = std::make_shared<ui::Form>("frmTree");
    std::shared_ptr<ui::TreeView> tree;
    std::vector<std::string> log;

    void SetUp() override {
        form->Load();
        tree = form->Add<ui::TreeView>("tvTree");
        tree->Move(0, 0, 3000, 3000);
        auto& nodes = tree->Nodes();
        nodes.Add("root", "Root");
        nodes.Add("root", ui::Relationship::Child, "a", "A");
        nodes.Add("a", ui::Relationship::Child, "a1", "A1");
        nodes.Add("a", ui::Relationship::Child, "a2", "A2");
        nodes.Add("root", ui::Relationship::Child, "b", "B");
        tree->OnNodeClick.Connect([this](ui::Node& n) { log.push_back("NodeClick " + n.Key()); });
        tree->OnExpand.Connect([this](ui::Node& n) { log.push_back("Expand " + n.Key()); });
        tree->OnCollapse.Connect([this](ui::Node& n) { log.push_back("Collapse " + n.Key()); });
        tree->OnMouseDown.Connect(
            [this](int b, int, float, float) { log.push_back("MouseDown " + std::to_string(b)); });
        tree->OnMouseUp.Connect(
            [this](int b, int, float, float) { log.push_back("MouseUp " + std::to_string(b)); });
        form->Show();
    }
    ui::Node& N(const std::string& key) { return tree->Nodes().Item(key); }
};

TEST_F(TreeFixture, UserClickRaisesNodeClickCodeSelectionDoesNot) {
    N("root").Expanded(true);
    log.clear();
    N("b").Selected(true);
    tree->SelectedItem(&N("root"));
    EXPECT_TRUE(log.empty());

    user.Click(N("b"));
    EXPECT_EQ(tree->SelectedItem(), &N("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "NodeClick b", "MouseUp 1"}));
    // A node under a collapsed parent cannot be clicked.
    EXPECT_THROW(user.Click(N("a1")), std::logic_error);
}

TEST_F(TreeFixture, ExpandAndCollapseFollowEveryChangeOfState) {
    N("root").Expanded(true);
    user.Toggle(N("a"));
    user.Toggle(N("a"));
    N("a").Expanded(false);  // no change: no event
    EXPECT_FALSE(N("a2").EnsureVisible());
    EXPECT_TRUE(N("a2").EnsureVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"Expand root", "Expand a", "Collapse a", "Expand a"}));
    // A leaf has no plus to click.
    EXPECT_THROW(user.Toggle(N("b")), std::logic_error);

    // Collapsing above the selection moves it to the collapsed node, without NodeClick.
    user.Click(N("a2"));
    log.clear();
    user.Toggle(N("a"));
    EXPECT_EQ(tree->SelectedItem(), &N("a"));
    EXPECT_EQ(log, (std::vector<std::string>{"Collapse a"}));
}

TEST_F(TreeFixture, RightClickSelectsOnlyThroughTheMouseUpHandler) {
    N("root").Expanded(true);
    user.Click(N("root"));
    user.RightClick(N("b"));
    EXPECT_EQ(tree->SelectedItem(), &N("root"));

    tree->OnMouseUp.Connect([this](int button, int, float x, float y) {
        if (button != 2)
            return;
        if (ui::Node* hit = tree->HitTest(x, y))
            hit->Selected(true);
    });
    log.clear();
    user.RightClick(N("b"));
    EXPECT_EQ(tree->SelectedItem(), &N("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 2", "MouseUp 2"}));
    // Below the last row there is no node.
    EXPECT_EQ(tree->HitTest(100, tree->RowHeight() * 10), nullptr);
}

TEST_F(TreeFixture, NodesKeysPathsAndImages) {
    auto& nodes = tree->Nodes();
    EXPECT_EQ(N("a2").FullPath(), "Root\\A\\A2");
    EXPECT_EQ(N("A1").Index(), 3);  // keys without regard to case; index in creation order
    EXPECT_EQ(N("a").Children(), 2);
    EXPECT_EQ(N("a1").Next(), &N("a2"));
    EXPECT_EQ(N("b").Parent(), &N("root"));

    nodes.Add("a1", ui::Relationship::Previous, "a0", "A0");
    EXPECT_EQ(N("a").Child(), &N("a0"));

    const auto number = [](auto f) {
        try {
            f();
        } catch (const com::ComError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { nodes.Add("root", ui::Relationship::Child, "B", "dup"); }), 35602);
    EXPECT_EQ(number([&] { nodes.Add("nowhere", ui::Relationship::Child, "c", "C"); }), 35601);
    EXPECT_EQ(number([&] { nodes.Add("", 0, "c", "C", "Close"); }), 35613);
    auto images = form->Add<ui::ImageList>("imgList");
    images->ListImages().Add("Close", ui::Picture{});
    tree->ImageList(images);
    EXPECT_EQ(number([&] { nodes.Add("", 0, "c", "C", "Open"); }), 35601);
    EXPECT_EQ(nodes.Add("", 0, "c", "C", "Close").Image(), "Close");
    // An image once found is looked for again after the list changed.
    images->ListImages().Remove("Close");
    EXPECT_EQ(number([&] { nodes.Add("", 0, "d", "D", "Close"); }), 35601);
    EXPECT_EQ(number([&] { N("c").Image("close"); }), 35601);
    images->ListImages().Add("CLOSE", ui::Picture{});
    N("c").Image("close");
    EXPECT_EQ(N("c").SelectedImage(), "");
    EXPECT_EQ(number([&] { N("c").SelectedImage("Open"); }), 35601);
    N("c").SelectedImage("Close");
    EXPECT_EQ(N("c").SelectedImage(), "Close");
    EXPECT_EQ(nodes.Add("", 0, "e", "E", "", "close").SelectedImage(), "close");
    nodes.Remove("e");
    N("c").SelectedImage("");
    EXPECT_EQ(N("c").SelectedImage(), "");

    user.Click(N("root"));
    nodes.Remove("root");  // with everything below it
    EXPECT_EQ(nodes.Count(), 1);
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    EXPECT_EQ(nodes.Item(1).Key(), "c");
}

TEST_F(TreeFixture, ClickHandlerMayClearTheTree) {
    tree->OnNodeClick.Connect([this](ui::Node&) { tree->Nodes().Clear(); });
    user.Click(N("root"));
    EXPECT_EQ(tree->Nodes().Count(), 0);
    EXPECT_EQ(log.back(), "MouseUp 1");
}

}  // namespace

// Keys stay found through growth, removals in any order, renames and a cleared tree; a
// node is found by id until it goes. Keys come in no order, or rising (as generated keys
// come), where a duplicate in another case must still be refused.
TEST(TreeKeys, KeysAndIdsAreFoundThroughEveryChange) {
    auto form = std::make_shared<ui::Form>("frmKeys");
    form->Load();
    auto tree = form->Add<ui::TreeView>("tvTree");
    auto& nodes = tree->Nodes();
    constexpr int kNodes = 3000;
    const std::function<std::string(int)> keys[] = {[](int i) { return "_" + std::to_string(i); },
                                                    [](int i) {
                                                        char text[16];
                                                        std::snprintf(text, sizeof text, "k%06d",
                                                                      i);
                                                        return std::string(text);
                                                    }};
    for (int round = 0; round < 4; ++round) {
        const auto& key = keys[round / 2];
        for (int i = 0; i < kNodes; ++i)
            nodes.Add(key(i), "N");
        if (round >= 2) {
            EXPECT_EQ(nodes.Find("K000007"), &nodes.Item(8));
            EXPECT_THROW(nodes.Add("K000007", "dup"), com::ComError);
            EXPECT_THROW(nodes.Add("k000000", "dup"), com::ComError);
        }
        // Every third node goes, from the end; then every node left is renamed in upper case,
        // and every fifth of them gets a new name.
        for (int i = kNodes - 1; i >= 0; i -= 3)
            nodes.Remove(key(i));
        for (int i = 0; i < kNodes; ++i) {
            if (ui::Node* n = nodes.Find(key(i))) {
                n->Key("_X" + std::to_string(i));
                n->Key(i % 5 ? "_x" + std::to_string(i) : "new" + std::to_string(i));
            }
        }
        int found = 0;
        for (int i = 0; i < kNodes; ++i) {
            const bool kept = (kNodes - 1 - i) % 3 != 0;
            ui::Node* n = nodes.Find(i % 5 ? "_X" + std::to_string(i) : "NEW" + std::to_string(i));
            ASSERT_EQ(n != nullptr, kept) << i;
            EXPECT_EQ(nodes.Find(key(i)), nullptr) << i;
            if (n) {
                EXPECT_EQ(nodes.FindId(n->Id()), n);
                ++found;
            }
        }
        EXPECT_EQ(found, nodes.Count());
        EXPECT_THROW(nodes.Item(nodes.Count()).Key("_x1"), com::ComError);
        const std::uint64_t last = nodes.Item(nodes.Count()).Id();
        nodes.Clear();
        EXPECT_EQ(nodes.Find("_x1"), nullptr);
        EXPECT_EQ(nodes.FindId(last), nullptr);
    }
}

// A node held outside its tree lives on after a clear, a redrawing and the tree's end, with
// or without a clear before it; its memory is not handed to another node meanwhile.
TEST(TreeKeys, HeldNodesOutliveTheirTree) {
    auto form = std::make_shared<ui::Form>("frmHeld");
    form->Load();
    auto tree = form->Add<ui::TreeView>("tvTree");
    std::vector<std::shared_ptr<ui::Node>> held;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2000; ++i) {
            ui::Node& n = tree->Nodes().Add("k" + std::to_string(i),
                                            "a text too long to be kept inside the string " +
                                                std::to_string(round) + "/" + std::to_string(i));
            if (i % 500 == 7)
                held.push_back(n.shared_from_this());
        }
        tree->Nodes().Remove("k8");
        tree->Nodes().Clear();
    }
    for (int i = 0; i < 1000; ++i)
        tree->Nodes().Add("k" + std::to_string(i), "last");
    ui::Node& child = tree->Nodes().Add("k999", ui::Relationship::Child, "c", "child");
    const std::shared_ptr<ui::Node> last = child.Parent()->shared_from_this();
    const std::weak_ptr<ui::TreeView> gone = tree;
    tree.reset();
    form->Discard();
    form.reset();
    ASSERT_TRUE(gone.expired());
    // The tree went without a clear: its last node is outside it all the same.
    EXPECT_EQ(last->Tree(), nullptr);
    EXPECT_EQ(last->Children(), 0);
    last->Text("changed");
    last->Expanded(true);
    EXPECT_EQ(last->Text(), "changed");
    ASSERT_EQ(held.size(), 12u);
    for (std::size_t h = 0; h < held.size(); ++h) {
        const int i = static_cast<int>(h % 4) * 500 + 7;
        EXPECT_EQ(held[h]->Text(), "a text too long to be kept inside the string " +
                                       std::to_string(h / 4) + "/" + std::to_string(i));
        EXPECT_EQ(held[h]->Tree(), nullptr);
    }
}
