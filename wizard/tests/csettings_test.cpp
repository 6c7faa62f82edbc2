/*
 * Checks the settings bag that the items are built on, together with the single setting it holds
 * and a small stack of variants. A bag is loaded from a tree node, or from null to start empty,
 * and is afterwards compared with that node to tell which settings changed. Names are looked up
 * without regard to letter case. Initialize must come first for most members, and it succeeds only
 * once.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CSettings.h"
#include "wizard/CStack.h"

namespace {

using store::CConfigTree;
using wizard::CSettings;
using wizard_testing::Node;
using wizard_testing::Raised;
using wizard_testing::Text;

TEST(CSettings, ReadsANodeNameAndItsAttributes) {
    const auto root = CConfigTree::Create();
    // A name with "->" is split at the first one, so "VInstr->a->b" has the type VInstr and the
    // name a->b, and IVIType comes before Name. A name without it is kept whole, Name comes first,
    // and the type is Root or Attribute.
    const struct {
        CConfigTree::Ptr node;
        std::string settings;
    } cases[] = {
        {Node(root, "Hardware->Board 1",
              {{"Description", "d"}, {"ResourceDesc", "GPIB0::1::INSTR"}}),
         "IVIType=Hardware\nName=Board 1\nDescription=d\nResourceDesc=GPIB0::1::INSTR\n"},
        {root, "Name=\\\nIVIType=Root\n"},
        {root->Add("Description", com::Variant("text")), "Name=Description\nIVIType=Attribute\n"},
        {root->Add("Driver->"), "IVIType=Driver\nName=\n"},
        {root->Add("VInstr->a->b"), "IVIType=VInstr\nName=a->b\n"},
        // The node's own name wins over a leaf of that name; of two leaves alike the first.
        {Node(root, "Visa->GPIB0::5::INSTR",
              {{"name", "other"}, {"Alias", "x"}, {"ALIAS", "y"}, {"ivitype", "z"}}),
         "IVIType=Visa\nName=GPIB0::5::INSTR\nAlias=x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node->Name());
        const auto bag = CSettings::New(c.node);
        EXPECT_EQ(Text(bag), c.settings);
        // A bag just loaded equals its node, so nothing may count as changed, not even the Name
        // and IVIType that were derived from the node's name.
        EXPECT_EQ(bag->ChangedSettings()->Count(), 0);
    }
}

TEST(CSettings, ANodeThatCannotBeReadLeavesTheBagUninitialised) {
    const auto root = CConfigTree::Create();
    const auto values = CConfigTree::Create();
    values->Add("Good", com::Variant("1"));
    values->Add("Null");  // Null has no text
    values->Add("Late", com::Variant("2"));
    // The attributes hang on the node as an object value, in the order they were added. Reading
    // thus takes Good, fails at Null and does not get to Late.
    const auto node = root->Add("VInstr->Broken", com::Variant(com::ObjectPtr(values)));
    for (const auto& bad : {node, root->Add("")}) {
        CSettings bag;
        const auto e = Raised([&] { bag.Initialize(bad); });
        EXPECT_EQ(e.Number(), 16389);
        EXPECT_EQ(e.Source(), "CSettings");
        EXPECT_EQ(e.Description(), "Initalization failed.");
        EXPECT_FALSE(bag.IsInitialized());
        // It may be read again, from nothing.
        bag.Initialize(nullptr);
        EXPECT_EQ(bag.Count(), 0);
    }
    CSettings partial;
    // This bag is kept as the failed read left it, whereas the loop above initialises its bags
    // again and finds them empty.
    EXPECT_EQ(Raised([&] { partial.Initialize(node); }).Number(), 16389);
    // What was read before the failure stays.
    ASSERT_NE(partial.Item("Good"), nullptr);
    EXPECT_EQ(partial.Item("Good")->Value(), "1");
    EXPECT_EQ(partial.Item("Late"), nullptr);
}

TEST(CSettings, MembersBeforeAndAfterInitialize) {
    // Before Initialize the members differ: Count, Create and NewEnum raise 91, Item quietly gives
    // null, SettingValue reports a missing setting with 3, and ChangedSettings raises 5.
    CSettings bag;
    EXPECT_EQ(Raised([&] { bag.Count(); }).Number(), 91);
    EXPECT_EQ(Raised([&] { bag.Create("a", "b"); }).Number(), 91);
    EXPECT_EQ(Raised([&] { bag.NewEnum(); }).Number(), 91);
    EXPECT_EQ(bag.Item("a"), nullptr);
    EXPECT_EQ(Raised([&] { bag.SettingValue("a"); }).Number(), 3);
    EXPECT_EQ(Raised([&] { bag.ChangedSettings(); }).Number(), 5);

    bag.Initialize(nullptr);
    const auto e = Raised([&] { bag.Initialize(nullptr); });
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Description(), "This instance of CSettings is already initialized.");
    const auto port = bag.Create("Port", "COM1");
    EXPECT_EQ(bag.Item("PORT"), port);
    // A number is a position counted from 1, and one past the end gives null just as an unknown
    // name does.
    EXPECT_EQ(bag.Item(1), port);
    EXPECT_EQ(bag.Item(2), nullptr);
    EXPECT_EQ(Raised([&] { bag.Create("port", "x"); }).Number(), 457);
    EXPECT_EQ(bag.Count(), 1);
    const auto missing = Raised([&] { bag.SettingValue("Socket"); });
    EXPECT_EQ(missing.Number(), 3);
    EXPECT_EQ(missing.Description(), "There is no setting, Socket.");
    EXPECT_EQ(Raised([&] { bag.Remove("Socket"); }).Number(), 5);
    // The same setting is now filed twice. Remove(1) takes away only the first entry, so the key
    // Alias still leads to a setting whose own name is Port.
    bag.Add(port, "Alias");
    bag.Remove(1);
    EXPECT_EQ(bag.Item("Port"), nullptr);
    EXPECT_EQ(bag.Item("alias"), port);
}

TEST(CSettings, ChangedSettingsAreNewOnesAndOnesChangedBeyondLetterCase) {
    const auto root = CConfigTree::Create();
    const auto node = Node(root, "VInstr->Dmm", {{"Cache", "True"}, {"Spy", "False"}});
    const auto bag = CSettings::New(node);
    bag->Item("Cache")->Value("TRUE");
    // A setting that was removed is not reported; ChangedSettings looks only at what the bag still
    // holds.
    bag->Remove("IVIType");
    EXPECT_EQ(bag->ChangedSettings()->Count(), 0);

    bag->Item("Spy")->Value("True");
    const auto added = bag->Create("Driver", "Driver->x");
    const auto changed = bag->ChangedSettings();
    // Spy comes first because it kept its place from the node, while Driver was added at the end.
    EXPECT_EQ(Text(changed), "Spy=True\nDriver=Driver->x\n");
    // The very objects: a change through one bag shows in the other.
    EXPECT_EQ(changed->Item("Driver"), added);

    // A bag without a node reports every setting.
    EXPECT_EQ(Text(wizard_testing::Bag({{"a", "1"}, {"b", ""}})->ChangedSettings()), "a=1\nb=\n");
}

TEST(CSetting, IsSame) {
    // The flag concerns the value alone: "port" and "Port" match even when case matters, but com1
    // and COM1 then do not. A trailing blank makes values differ, and a null setting is never the
    // same.
    const auto a = std::make_shared<wizard::CSetting>("Port", "COM1");
    const struct {
        std::shared_ptr<wizard::CSetting> other;
        bool caseSensitive;
        bool same;
    } cases[] = {
        {std::make_shared<wizard::CSetting>("PORT", "com1"), false, true},
        {std::make_shared<wizard::CSetting>("PORT", "com1"), true, false},
        {std::make_shared<wizard::CSetting>("port", "COM1"), true, true},
        {std::make_shared<wizard::CSetting>("Ports", "COM1"), false, false},
        {std::make_shared<wizard::CSetting>("Port", "COM1 "), false, false},
        {nullptr, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a->IsSame(c.other, c.caseSensitive), c.same);
}

TEST(CStack, PushPopPeek) {
    wizard::CStack stack;
    // Peek on an empty stack gives an empty variant, while Pop raises 9, so a caller may peek
    // without counting first.
    EXPECT_TRUE(stack.Peek().IsEmpty());
    EXPECT_EQ(Raised([&] { stack.Pop(); }).Number(), 9);
    com::Variant step(std::int32_t(0));
    // The reference is resolved when it is pushed. The later change of the variable to 7 does not
    // reach the stack, and the 0 is still found below.
    stack.Push(com::Variant::Ref(step));
    step = com::Variant(std::int32_t(7));  // a copy was pushed
    stack.Push(com::Variant(std::int32_t(3)));
    EXPECT_EQ(stack.Pop().ToInt32(), 3);
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Peek().ToInt32(), 0);
    EXPECT_EQ(stack.Count(), 1);
}

}  // namespace
