/*
 * Checks the configuration tree node by node and as a whole: adding and removing children, the
 * life of nodes whose tree is gone, identities, iterator creation and the property bag written
 * from a subtree. The tests build small trees with Add and keep handles to chosen nodes, so that
 * they can still question a node after its parent or root has been released. For the bag they
 * write a tree with GetProperties, read the bytes back and look up single entries by name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StoreTesting.h"
#include "com/PropertyBag.h"
#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"

using com::Variant;
using store::CConfigTree;
using store_testing::Raised;

namespace {

// An object that is not a tree, used to make GetProperties fail on a value it cannot write.
class Other : public com::IUnknown {};

// The bag holds identities as signed 32-bit numbers while Identity() is unsigned, so expected
// values are cast before they are compared.
std::int32_t Id(const CConfigTree::Ptr& node) {
    return static_cast<std::int32_t>(node->Identity());
}

// Goes through the bytes and back, so the tests depend on entry names and values and not on the
// byte layout.
com::PropertyBag PropertiesOf(const CConfigTree::Ptr& node) {
    com::ByteArray bytes;
    node->GetProperties(bytes);
    return com::PropertyBag::FromContents(bytes);
}

}  // namespace

// Depth counts from 1 at the root, and Count includes the node itself, so a lone node answers 1 to
// both. The root's name is a single backslash.
TEST(ConfigTreeTest, NewNodeIsALoneRoot) {
    auto node = CConfigTree::Create();
    EXPECT_EQ(node->Name(), "\\");
    EXPECT_TRUE(node->Value().IsNull());
    EXPECT_EQ(node->Depth(), 1);
    EXPECT_EQ(node->Count(), 1);
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_EQ(node->ChildCount(), 0);
    EXPECT_NE(node->Identity(), 0u);
}

TEST(ConfigTreeTest, AddRefusesASiblingOfTheSameNameIgnoringCase) {
    auto root = CConfigTree::Create();
    auto a = root->Add("A", "x");
    ASSERT_NE(a, nullptr);
    // A refused Add answers null and changes nothing: the count stays 2 and the first child keeps
    // its value "x".
    EXPECT_EQ(root->Add("a", "y"), nullptr);
    EXPECT_EQ(root->Count(), 2);
    ASSERT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->ChildAt(1), a);
    EXPECT_EQ(a->Value(), Variant("x"));
    EXPECT_EQ(a->Parent(), root);
    // The name is kept exactly as given: blanks make another name.
    EXPECT_NE(root->Add(" A", Variant()), nullptr);
    EXPECT_NE(root->Add("", Variant()), nullptr);
    EXPECT_EQ(root->Add("", Variant()), nullptr);
    // Positions start at 1 and the root now has three children ("A", " A" and ""), so 4 is the
    // first position past the end.
    EXPECT_EQ(Raised([&] { root->ChildAt(4); }).Number(), 9);
}

TEST(ConfigTreeTest, AddKeepsObjectsByReferenceAndCopiesTheRest) {
    auto root = CConfigTree::Create();
    auto held = CConfigTree::Create();
    Variant variable("before");

    auto omitted = root->Add("omitted");
    auto tree = root->Add("tree", held);
    auto nothing = root->Add("nothing", com::ObjectPtr());
    auto byRef = root->Add("byref", Variant::Ref(variable));
    auto number = root->Add("number", std::int32_t{7});
    // Changed only after Add, to show that the node took the value behind the reference at the
    // time of the call and is not tied to the variable.
    variable.Assign("after");

    EXPECT_TRUE(omitted->Value().IsNull());
    EXPECT_EQ(tree->Value().ToObjectAs<CConfigTree>(), held);
    // A null object is still an object value, unlike an omitted value, which is stored as Null.
    EXPECT_TRUE(nothing->Value().IsObject());
    EXPECT_EQ(nothing->Value().ToObject(), nullptr);
    EXPECT_FALSE(byRef->Value().IsByRef());
    EXPECT_EQ(byRef->Value(), Variant("before"));
    EXPECT_EQ(number->Value(), Variant(std::int32_t{7}));
    // A value tree is not part of its holder's subtree.
    held->Add("leaf", "v");
    // The root and its five children make 6; the leaf just added to held is not counted.
    EXPECT_EQ(root->Count(), 6);
    EXPECT_EQ(tree->Depth(), 2);
    EXPECT_EQ(tree->Add("deeper")->Depth(), 3);
}

TEST(ConfigTreeTest, RemoveDismantlesTheSubtreeAndLeavesTheParent) {
    auto root = CConfigTree::Create();
    auto first = root->Add("first");
    auto middle = root->Add("middle", "m");
    auto last = root->Add("last");
    auto child = middle->Add("child");
    auto grandchild = child->Add("grandchild", "g");
    // With this handle gone only the tree holds the child, so Remove has to reach the grandchild
    // through a node that nobody else keeps.
    child.reset();

    middle->Remove();
    ASSERT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(root->ChildAt(1), first);
    EXPECT_EQ(root->ChildAt(2), last);
    EXPECT_EQ(middle->Parent(), nullptr);
    EXPECT_EQ(middle->ChildCount(), 0);
    // Depth is not worked out anew on removal: the detached node still answers 2, its level in the
    // old tree.
    EXPECT_EQ(middle->Depth(), 2);
    EXPECT_EQ(middle->Value(), Variant("m"));
    EXPECT_EQ(grandchild->Parent(), nullptr);
    EXPECT_EQ(grandchild->Name(), "grandchild");
    // The name is free again, and a second Remove does nothing.
    EXPECT_NE(root->Add("MIDDLE"), nullptr);
    // The old handle and the new "MIDDLE" have the same name when case is ignored, so this call
    // must not take the new node away. Root, first, last and "MIDDLE" make the 4.
    middle->Remove();
    EXPECT_EQ(root->Count(), 4);
}

// Past a few children a node files them by name; a removed child's name is free again and
// every other child is still found, whichever children went before it.
TEST(ConfigTreeTest, ManySiblingsAreFoundAndRemovedByName) {
    auto root = CConfigTree::Create();
    std::vector<CConfigTree::Ptr> children;
    for (int i = 0; i < 300; ++i)
        children.push_back(root->Add("Item" + std::to_string(i)));
    for (int i = 0; i < 300; i += 3)
        children[static_cast<std::size_t>(i)]->Remove();
    // Runs over 298, 291 and so on down to 4. 14 of these 43 indexes are multiples of 3, so their
    // nodes get a second Remove, which must do nothing.
    for (int i = 298; i > 0; i -= 7)
        children[static_cast<std::size_t>(i)]->Remove();
    // A set counts the indexes hit by both loops once: 100 + 43 - 14 = 129 gone, which leaves 171
    // children.
    std::set<int> gone;
    for (int i = 0; i < 300; i += 3)
        gone.insert(i);
    for (int i = 298; i > 0; i -= 7)
        gone.insert(i);
    ASSERT_EQ(root->ChildCount(), 300 - static_cast<std::int32_t>(gone.size()));
    std::int32_t at = 1;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "ITEM" + std::to_string(i);
        if (gone.count(i)) {
            // Names added again go behind the survivors, so the position in at still meets the
            // remaining old children in their first order. At the end 171 + 129 gives 300 again.
            EXPECT_NE(root->Add(name), nullptr) << name;
            continue;
        }
        EXPECT_EQ(root->ChildAt(at++), children[static_cast<std::size_t>(i)]);
        EXPECT_EQ(root->Add(name), nullptr) << name;
    }
    EXPECT_EQ(root->ChildCount(), 300);
}

TEST(ConfigTreeTest, ReleasingTheRootDismantlesTheTree) {
    auto root = CConfigTree::Create();
    auto attributes = CConfigTree::Create();
    attributes->Add("Description", "d");
    auto item = root->Add("VInstr->a", attributes);
    auto leaf = item->Add("Driver->d", "x");
    // The item must be held by the tree alone, or releasing the root would not be what ends it.
    item.reset();
    root.reset();

    EXPECT_EQ(leaf->Parent(), nullptr);
    EXPECT_EQ(leaf->Name(), "Driver->d");
    EXPECT_EQ(leaf->Value(), Variant("x"));
    // As after Remove, the depth from the former tree is kept.
    EXPECT_EQ(leaf->Depth(), 3);
    // The value tree is dismantled too, though this test still holds it.
    EXPECT_EQ(attributes->ChildCount(), 0);
}

// A method that called itself once per level would need 200000 nested calls here and could exhaust
// the stack. Count, the walk and the release of the root are each put through this depth.
TEST(ConfigTreeTest, DeepTreesCountWalkAndEndWithoutRecursion) {
    constexpr int kDepth = 200000;
    auto root = CConfigTree::Create();
    auto node = root;
    for (int i = 0; i < kDepth; ++i)
        node = node->Add("n", "v");
    auto deepest = node;
    node.reset();
    EXPECT_EQ(root->Count(), kDepth + 1);
    EXPECT_EQ(deepest->Depth(), kDepth + 1);

    auto walk = root->CreateIterator();
    int visited = walk->FirstItem() ? 1 : 0;
    while (walk->NextItem())
        ++visited;
    EXPECT_EQ(visited, kDepth + 1);
    EXPECT_TRUE(walk->IsDone());
    // A walk keeps its tree alive, so it has to go before the root's release can dismantle the
    // tree.
    walk.reset();

    root.reset();
    EXPECT_EQ(deepest->Parent(), nullptr);
}

TEST(ConfigTreeTest, LiveNodesHaveDistinctIdentities) {
    std::set<std::uint32_t> seen;
    std::vector<CConfigTree::Ptr> nodes;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 100; ++i)
            nodes.push_back(CConfigTree::Create());
        // Dropping the 50 oldest of each round leaves 50, 100 and then 150 live nodes, so new
        // nodes are made after others have been released.
        nodes.erase(nodes.begin(), nodes.begin() + 50);
        // Only nodes alive together must differ, so the set starts empty each round; an identity
        // of a released node may return.
        seen.clear();
        for (const auto& node : nodes) {
            EXPECT_NE(node->Identity(), 0u);
            EXPECT_TRUE(seen.insert(node->Identity()).second);
        }
    }
}

TEST(ConfigTreeTest, OnlyPreorderAndChildrenIteratorsAreMade) {
    auto root = CConfigTree::Create();
    EXPECT_NE(root->CreateIterator(), nullptr);
    EXPECT_NE(root->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN), nullptr);
    for (std::int32_t order : std::vector<std::int32_t>{
             store::ITERATOR_TRAVERSAL_POSTORDER, store::ITERATOR_TRAVERSAL_INORDER,
             store::ITERATOR_TRAVERSAL_BREADTH_FIRST, store::ITERATOR_TRAVERSAL_DEPTH_FIRST, 5,
             -1}) {
        // The values 5 and -1 name no order in the list above and are refused with the same error
        // 91 as the named orders.
        EXPECT_EQ(Raised([&] { root->CreateIterator(order); }).Number(), 91) << order;
    }
}

TEST(ConfigTreeTest, PropertiesOfALoneNode) {
    auto node = CConfigTree::Create();
    const auto bag = PropertiesOf(node);
    EXPECT_EQ(bag.ReadProperty("Count.0"), Variant(std::int32_t{1}));
    EXPECT_EQ(bag.ReadProperty("Node1.0"), Variant(Id(node)));
    // The root has no parent, and its entry is a 16-bit 0, whereas real parents are written as
    // 32-bit identities.
    EXPECT_EQ(bag.ReadProperty("Parent1.0"), Variant(std::int16_t{0}));
    EXPECT_EQ(bag.ReadProperty("Name1.0"), Variant("\\"));
    EXPECT_TRUE(bag.ReadProperty("Value1.0", Variant::Null()).IsNull());
}

// Numbers fall along the walk: root, a, item and b get 4, 3, 2 and 1. The ending ".0" marks the
// tree that was asked for, and a value tree's entries end in its identity. ValueTree2.0 leads from
// item to them.
TEST(ConfigTreeTest, PropertiesNumberThePreorderWalkDownAndFollowValueTrees) {
    auto root = CConfigTree::Create();
    auto attributes = CConfigTree::Create();
    attributes->Add("Description", "d");
    auto a = root->Add("a", "x");
    auto item = a->Add("item", attributes);
    auto b = root->Add("b", std::int32_t{5});
    const std::string t = "." + std::to_string(Id(attributes));

    const auto bag = PropertiesOf(root);
    const struct {
        std::string name;
        Variant value;
    } cases[] = {
        {"Count.0", std::int32_t{4}},
        {"Node4.0", Id(root)},
        {"Parent4.0", std::int16_t{0}},
        {"Name4.0", "\\"},
        {"Node3.0", Id(a)},
        {"Parent3.0", Id(root)},
        {"Name3.0", "a"},
        {"Value3.0", "x"},
        {"Node2.0", Id(item)},
        {"Parent2.0", Id(a)},
        {"ValueTree2.0", Id(attributes)},
        {"Node1.0", Id(b)},
        {"Value1.0", std::int32_t{5}},
        {"Count" + t, std::int32_t{2}},
        {"Node2" + t, Id(attributes)},
        {"Parent2" + t, std::int16_t{0}},
        {"Name1" + t, "Description"},
        {"Value1" + t, "d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bag.ReadProperty(c.name), c.value) << c.name;
    // A node whose value is a tree has a ValueTree entry in place of a Value entry.
    EXPECT_FALSE(bag.Contains("Value2.0"));

    // A subtree is written as a root of its own.
    const auto sub = PropertiesOf(a);
    EXPECT_EQ(sub.ReadProperty("Count.0"), Variant(std::int32_t{2}));
    EXPECT_EQ(sub.ReadProperty("Parent2.0"), Variant(std::int16_t{0}));
    // Writing a with parent 0 affects the bag only; the node stays in its tree.
    EXPECT_EQ(a->Parent(), root);
}

TEST(ConfigTreeTest, PropertiesEndOnTreesThatHoldThemselves) {
    auto root = CConfigTree::Create();
    auto loop = root->Add("loop", root);
    const auto bag = PropertiesOf(root);
    EXPECT_EQ(bag.ReadProperty("ValueTree1.0"), Variant(Id(root)));
    // The root is written once under ".0" and once as a value tree under its own identity, with
    // root and loop as its 2 nodes. The writing must stop there.
    EXPECT_EQ(bag.ReadProperty("Count." + std::to_string(Id(root))), Variant(std::int32_t{2}));
    // The cycle would keep the tree alive; break it for the leak checker.
    loop->Remove();
}

TEST(ConfigTreeTest, PropertiesFailOnAnObjectThatIsNoTree) {
    auto root = CConfigTree::Create();
    root->Add("other", com::ObjectPtr(std::make_shared<Other>()));
    // Filled beforehand so that a partial result would show: when the call fails, the caller's
    // array must keep its old contents.
    com::ByteArray contents{0, {1, 2, 3}};
    EXPECT_EQ(Raised([&] { root->GetProperties(contents); }).Number(), 13);
    EXPECT_EQ(contents, (com::ByteArray{0, {1, 2, 3}}));
}
