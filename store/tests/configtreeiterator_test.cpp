/*
 * Checks the two kinds of walk over one small tree: the children walk, which stands on the first
 * child from the start, and the preorder walk, which has to be started with FirstItem. Most tests
 * move a walk with NextItem or SkipTo and then compare the names it still gives. The others change
 * or release the tree during a walk, to fix what a walk remembers and what it keeps alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTesting.h"
#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"

using store::CConfigTree;
using store::CConfigTreeIterator;
using store_testing::Raised;

namespace {

// R with the children A (with the child A1) and B.
class ConfigTreeIteratorTest : public ::testing::Test {
  protected:
    // The member initializer of r has already made the root when this body runs, so only the nodes
    // below it are added here.
    ConfigTreeIteratorTest() {
        a = r->Add("A");
        a1 = a->Add("A1");
        b = r->Add("B");
    }

    std::shared_ptr<CConfigTreeIterator> Children() {
        return r->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    }
    std::shared_ptr<CConfigTreeIterator> Preorder() { return r->CreateIterator(); }

    // Turns a missing node into the text "none", so that results can be compared as plain names;
    // no node in this tree has that name.
    static std::string NameOf(const CConfigTree::Ptr& node) { return node ? node->Name() : "none"; }
    // The names NextItem gives until none, then one more call.
    static std::vector<std::string> Rest(CConfigTreeIterator& walk) {
        std::vector<std::string> names;
        while (auto node = walk.NextItem())
            names.push_back(node->Name());
        // The further call shows that a finished walk stays finished, which is why the expected
        // lists end in "none".
        names.push_back(NameOf(walk.NextItem()));
        return names;
    }

    CConfigTree::Ptr r = CConfigTree::Create();
    CConfigTree::Ptr a, a1, b;
};

using Names = std::vector<std::string>;

}  // namespace

// Without CreateIterator the walk has no tree, and each member must raise an error instead of
// answering as if the walk were done.
TEST_F(ConfigTreeIteratorTest, AnIteratorMadeDirectlyRaises91) {
    CConfigTreeIterator walk;
    const std::vector<std::function<void()>> members = {
        [&] { walk.currentItem(); }, [&] { walk.FirstItem(); }, [&] { walk.IsDone(); },
        [&] { walk.NextItem(); },    [&] { walk.SkipTo("A"); },
    };
    for (const auto& member : members)
        EXPECT_EQ(Raised(member).Number(), 91);
}

TEST_F(ConfigTreeIteratorTest, ChildrenStandOnTheFirstChildAtOnce) {
    auto walk = Children();
    EXPECT_FALSE(walk->IsDone());
    EXPECT_EQ(walk->currentItem(), a);
    // The walk already stands on A, so NextItem begins with B.
    EXPECT_EQ(Rest(*walk), (Names{"B", "none"}));
    EXPECT_TRUE(walk->IsDone());
    EXPECT_EQ(walk->currentItem(), nullptr);
    EXPECT_EQ(walk->FirstItem(), a);
    EXPECT_EQ(walk->NextItem(), b);

    // The children counted when the walk was made are the ones walked.
    r->Add("C");
    // The walk counted two children when it was made and stands on the second, so the new third
    // child is not given.
    EXPECT_EQ(NameOf(walk->NextItem()), "none");
    EXPECT_EQ(NameOf(a1->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN)->FirstItem()), "none");
    EXPECT_TRUE(a1->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN)->IsDone());
}

// The search begins at the current child and runs forward: after one NextItem "B" is found but "A"
// is not. Blanks around the name are ignored, letter case counts, and the grandchild "A1" is out
// of reach.
TEST_F(ConfigTreeIteratorTest, ChildrenSkipToFindsBySiblingNameWithoutMoving) {
    const struct {
        int nexts;  // NextItem calls before SkipTo
        const char* name;
        const char* found;
    } cases[] = {
        {0, "  B  ", "B"}, {0, "A", "A"},    {0, "b", "none"}, {0, "A1", "none"},
        {0, "", "none"},   {1, "A", "none"}, {1, "B", "B"},    {2, "B", "none"},
    };
    for (const auto& c : cases) {
        auto walk = Children();
        walk->FirstItem();
        for (int i = 0; i < c.nexts; ++i)
            walk->NextItem();
        const auto before = walk->currentItem();
        // The empty delimiter has no effect on a children walk, which looks for one name and not
        // for a path.
        EXPECT_EQ(NameOf(walk->SkipTo(c.name, "")), c.found) << c.name << " " << c.nexts;
        EXPECT_EQ(walk->currentItem(), before) << c.name;
    }
}

TEST_F(ConfigTreeIteratorTest, PreorderIsDoneUntilFirstItem) {
    auto walk = Preorder();
    EXPECT_TRUE(walk->IsDone());
    EXPECT_EQ(walk->currentItem(), nullptr);
    // NextItem and SkipTo do not start the walk; before FirstItem they answer nothing.
    EXPECT_EQ(walk->NextItem(), nullptr);
    EXPECT_EQ(walk->SkipTo("A"), nullptr);
    EXPECT_EQ(walk->FirstItem(), r);
    EXPECT_EQ(walk->currentItem(), r);
    EXPECT_EQ(Rest(*walk), (Names{"A", "A1", "B", "none"}));
    EXPECT_TRUE(walk->IsDone());
    // Starting over walks it all again.
    EXPECT_EQ(walk->FirstItem(), r);
    EXPECT_EQ(Rest(*walk), (Names{"A", "A1", "B", "none"}));
}

// Each part of the path is looked for among the children of the node reached so far, starting
// below the current one. Children passed over are used up: "B" skips A with its subtree, so
// nothing is left, while "A" leaves A1 and B. The delimiter "X" also splits at "x", although names
// must match in case.
TEST_F(ConfigTreeIteratorTest, PreorderSkipToMovesAlongAPath) {
    const struct {
        int nexts;  // NextItem calls after FirstItem, before SkipTo
        const char* path;
        const char* delimiter;
        const char* found;
        const char* current;  // currentItem afterwards
        Names rest;
    } cases[] = {
        {0, "A\\A1", "\\", "A1", "A1", {"B", "none"}},
        {0, " A \\ A1 ", "\\", "A1", "A1", {"B", "none"}},
        {0, "A", "\\", "A", "A", {"A1", "B", "none"}},
        {0, "B", "\\", "B", "B", {"none"}},
        {0, "AxA1", "X", "A1", "A1", {"B", "none"}},
        {0, "A::A1", "::", "A1", "A1", {"B", "none"}},
        {1, "A1", "\\", "A1", "A1", {"B", "none"}},
        // Letter case counts in names: R's children were all scanned, so the walk ends.
        {0, "a", "\\", "none", "\\", {"none"}},
        // The second part fails: back on R, past A, so A's subtree is left out.
        {0, "A\\zz", "\\", "none", "\\", {"B", "none"}},
        // No parts, or an empty part (matches only a child named ""), find nothing.
        {0, "", "\\", "none", "\\", {"A", "A1", "B", "none"}},
        {0, "\\A", "\\", "none", "\\", {"none"}},
        {0, "A\\", "\\", "none", "\\", {"B", "none"}},
        // An empty delimiter leaves the name whole.
        {0, "A\\A1", "", "none", "\\", {"none"}},
    };
    for (const auto& c : cases) {
        // SkipTo uses up children even when it finds nothing, so each row needs a walk of its own.
        auto walk = Preorder();
        walk->FirstItem();
        for (int i = 0; i < c.nexts; ++i)
            walk->NextItem();
        EXPECT_EQ(NameOf(walk->SkipTo(c.path, c.delimiter)), c.found) << c.path;
        // The name "\\" stands for R: after a failed search the walk is back on the node where it
        // began.
        EXPECT_EQ(NameOf(walk->currentItem()), c.current) << c.path;
        EXPECT_EQ(Rest(*walk), c.rest) << c.path;
    }
}

TEST_F(ConfigTreeIteratorTest, WalksRaise9WhereChildrenWentMissing) {
    auto children = Children();
    auto preorder = Preorder();
    preorder->FirstItem();
    EXPECT_EQ(preorder->NextItem(), a);
    b->Remove();
    // The walk still expects two children, but R has one left, so asking for the second raises 9.
    EXPECT_EQ(Raised([&] { children->NextItem(); }).Number(), 9);
    // A's own children are untouched, so A1 is still given; the error comes when the walk returns
    // to R for its second child.
    EXPECT_EQ(preorder->NextItem(), a1);
    EXPECT_EQ(Raised([&] { preorder->NextItem(); }).Number(), 9);
}

TEST_F(ConfigTreeIteratorTest, WalksKeepTheirTreeAlive) {
    auto children = Children();
    auto preorder = Preorder();
    preorder->FirstItem();
    preorder->NextItem();
    a.reset();
    a1.reset();
    b.reset();
    // From here only the two walks hold the tree. Had they not held its root, the release would
    // have dismantled it and the names below could not be reached.
    r.reset();
    EXPECT_EQ(NameOf(children->currentItem()), "A");
    EXPECT_EQ(NameOf(children->NextItem()), "B");
    EXPECT_EQ(Rest(*preorder), (Names{"A1", "B", "none"}));
    EXPECT_EQ(NameOf(preorder->FirstItem()), "\\");
}
