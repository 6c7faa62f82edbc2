/*
 * Runs operation requests through CommitTransaction and checks what they do to the IVI and VISA
 * stores. A client adds an operation node to the view from BeginTransaction, and request nodes
 * below it: the operation node's parent is the target, while the request's name decides between
 * add, change, rename and remove. The leaves of a request carry the key values to set. Each table
 * case gets its own machine, configuration files and configurator, so cases don't affect one
 * another. After the commit the test compares the error number, selected keys, the current item
 * and whether either store is dirty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "StoreTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"

namespace {

using store::CConfigTree;
using store_testing::Raised;

constexpr const char* kOp = "TolvanerConfiguratorOperation";
constexpr std::int32_t kCannotRemove = com::Hr(0x80040206);
constexpr std::int32_t kNameExists = com::Hr(0x80040207);
constexpr std::int32_t kInvalidName = com::Hr(0x80040208);

// References decide which removes and renames matter here. Scope points to VInstr->A, which points
// to Hardware->H and Driver->D; nothing refers to VInstr->B, Driver->E, Hardware->G or
// DefaultSetup->S. Changing a reference changes what several cases prove.
const char* const kIvi =
    "[IviLogicalNames]\r\nScope = VInstr->A\r\n"
    "[LogicalName->Scope]\r\nDescription = scope name\r\n"
    "[VInstr->A]\r\nDescription = first\r\nHardware = Hardware->H\r\nDriver = Driver->D\r\n"
    "[VInstr->B]\r\nDescription = second\r\nDriver = \r\n"
    "[Driver->D]\r\nDescription = drv\r\nPrefix = d\r\n"
    "[Driver->E]\r\nDescription = other drv\r\n"
    "[Hardware->H]\r\nDescription = hw\r\nResourceDesc = GPIB0::5::INSTR\r\n"
    "[Hardware->G]\r\nDescription = spare\r\nResourceDesc = \r\n"
    "[DefaultSetup->S]\r\nRange = 1\r\n";
// One resource, GPIB0::5::INSTR with alias scope. It is the existing resource that the copy case
// must leave untouched.
const char* const kVisa =
    "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = scope\r\nEnabled0 = 1\r\n"
    "Static0 = 1\r\nNumOfResources = 1\r\n";

using Leaves = std::vector<std::pair<std::string, com::Variant>>;

CConfigTree::Ptr Values(const Leaves& leaves) {
    auto values = CConfigTree::Create();
    for (const auto& [name, value] : leaves)
        values->Add(name, value);
    return values;
}
// Adds a request below an operation node.
void Request(const CConfigTree::Ptr& op, const std::string& name, const Leaves& leaves = {}) {
    // Without leaves the request gets a Missing value instead of an empty tree. Removes and bare
    // adds are written this way, as their name says everything.
    op->Add(name, leaves.empty() ? com::Variant::Missing() : com::Variant(Values(leaves)));
}
// The view's top-level node of that name.
CConfigTree::Ptr Node(const CConfigTree::Ptr& view, const std::string& name) {
    // Children are numbered from 1, and just the direct children of the view are searched.
    for (std::int32_t i = 1; i <= view->ChildCount(); ++i) {
        if (view->ChildAt(i)->Name() == name)
            return view->ChildAt(i);
    }
    ADD_FAILURE() << "no node " << name;
    // ADD_FAILURE records the failure but doesn't stop the test, so an unconnected tree is
    // returned to keep the caller from using a null pointer.
    return CConfigTree::Create();
}
// An operation node below that top-level node of the view, or below the root for "\".
CConfigTree::Ptr Op(const CConfigTree::Ptr& view, const std::string& target,
                    const char* name = kOp) {
    // The root as target means an add; an item node as target means that its item is changed,
    // renamed or removed.
    return (target == "\\" ? view : Node(view, target))->Add(name);
}

// What the stores hold for an item's key: "<no item>", "<no key>" or the value; for an
// empty key "<item>" when the item exists.
std::string Held(const store::CTolvanerConfigurator& c, const std::string& item,
                 const std::string& key) {
    // IVI items come straight from the IVI store. A VISA name is looked up in the other store,
    // which fills a fresh section instead.
    store::SectionPtr section = c.GetIviConfig()->FindItem(item);
    if (store::GetSectionTypeCode(item) == store::Kind_Visa) {
        section = std::make_shared<store::Section>();
        // Dropping six characters removes "Visa->", so "Visa->GPIB0::7::INSTR" is asked for as
        // "GPIB0::7::INSTR".
        c.GetVisaConfig()->GetVisaResource(item.substr(6), *section);
        // A section still without keys after the call is taken to mean that the resource doesn't
        // exist.
        if (section->Keys().Count() == 0)
            section = nullptr;
    }
    if (!section)
        return "<no item>";
    if (key.empty())
        return "<item>";
    const store::KeyPtr found = section->Keys().Find(key);
    return found ? found->Value() : "<no key>";
}

// One expectation about the stores after the commit; held is compared with the result of Held,
// including its "<...>" markers.
struct Check {
    std::string item;
    std::string key;
    std::string held;
};

// One scenario: build adds requests to a fresh view, and error is the number expected from the
// commit, 0 for success. Note that changes defaults to true even for failing cases, since requests
// applied before the error stay applied.
struct Case {
    const char* what;
    std::function<void(const CConfigTree::Ptr& view)> build;
    std::int32_t error;
    std::vector<Check> checks = {};
    const char* current = nullptr;  // the current item afterwards; null: not checked
    bool changes = true;            // the stores are changed afterwards
};

TEST(OperationNodes, Grammar) {
    const Case cases[] = {
        {"add an instrument with its keys",
         [](auto view) {
             // Description is the sole key given; Cache, Simulate and InterchangeCheck must come
             // from the defaults of a new instrument.
             Request(Op(view, "\\"), "VInstr->New", {{"Description", "made"}});
         },
         0,
         {{"VInstr->New", "Description", "made"},
          {"VInstr->New", "Cache", "True"},
          {"VInstr->New", "Simulate", "False"},
          {"VInstr->New", "InterchangeCheck", "True"}},
         "VInstr->New"},
        {"add a driver, hardware and a VISA resource",
         [](auto view) {
             // Three requests share one operation node and run in order, so the last one, the VISA
             // resource, ends up as the current item.
             const auto op = Op(view, "\\");
             Request(op, "Driver->New", {{"Prefix", "nw"}});
             Request(op, "Hardware->New", {{"ResourceDesc", "GPIB0::7::INSTR"}});
             Request(op, "Visa->GPIB0::7::INSTR", {{"Alias", "meter"}});
         },
         0,
         {{"Driver->New", "Prefix", "nw"},
          {"Driver->New", "IsSimulationDriver", "False"},
          {"Hardware->New", "ResourceDesc", "GPIB0::7::INSTR"},
          {"Visa->GPIB0::7::INSTR", "Alias", "meter"}},
         "Visa->GPIB0::7::INSTR"},
        {"an add of another kind makes nothing but sets the keys of the item",
         [](auto view) {
             // The add creates no default setup, yet the existing one receives its keys: Range
             // becomes 5, while Absent is not created because the item has no such key.
             Request(Op(view, "\\"), "DefaultSetup->S", {{"Range", "5"}, {"Absent", "x"}});
         },
         0,
         {{"DefaultSetup->S", "Range", "5"}, {"DefaultSetup->S", "Absent", "<no key>"}},
         "DefaultSetup->S"},
        {"an add of a name in use in other letter case",
         [](auto view) {
             // Names are compared without regard to letter case, so "vinstr->a" collides with
             // VInstr->A. The error comes before any key is set, which leaves the description at
             // "first".
             Request(Op(view, "\\"), "vinstr->a", {{"Description", "x"}});
         },
         kNameExists,
         {{"VInstr->A", "Description", "first"}},
         nullptr,
         false},
        {"an add without an own name",
         [](auto view) { Request(Op(view, "\\"), "VInstr->"); },
         kInvalidName,
         {},
         nullptr,
         false},
        {"a change sets only the keys given",
         [](auto view) {
             Request(Op(view, "VInstr->A"), "VInstr->A", {{"Driver", "Driver->E"}});
         },
         0,
         {{"VInstr->A", "Driver", "Driver->E"},
          {"VInstr->A", "Description", "first"},
          {"VInstr->A", "Hardware", "Hardware->H"}},
         "VInstr->A"},
        {"a request whose value is no tree sets nothing",
         [](auto view) { Op(view, "VInstr->A")->Add("VInstr->A", "Description"); },
         0,
         {{"VInstr->A", "Description", "first"}},
         "VInstr->A",
         false},
        {"a rename renames the references too",
         [](auto view) {
             // The new own name makes this a rename. The logical name Scope must follow to
             // VInstr->A2, otherwise it would point to an item that no longer exists.
             Request(Op(view, "VInstr->A"), "VInstr->A2", {{"Description", "renamed"}});
         },
         0,
         {{"VInstr->A", "", "<no item>"},
          {"VInstr->A2", "Description", "renamed"},
          {"IviLogicalNames", "Scope", "VInstr->A2"}},
         "VInstr->A2"},
        {"a rename onto another item's name is refused",
         [](auto view) {
             // The collision is found before anything is written, so both items keep their
             // descriptions and the stores stay unchanged.
             Request(Op(view, "VInstr->A"), "VInstr->B", {{"Description", "taken"}});
         },
         kNameExists,
         {{"VInstr->A", "Description", "first"}, {"VInstr->B", "Description", "second"}},
         nullptr,
         false},
        {"a rename that only changes letter case keeps the name",
         [](auto view) {
             // The stored name and the reference to it stay "Driver->D", but the key is set and
             // the current item takes the request's spelling, "Driver->d".
             Request(Op(view, "Driver->D"), "Driver->d", {{"Description", "same item"}});
         },
         0,
         {{"Driver->D", "Description", "same item"}, {"VInstr->A", "Driver", "Driver->D"}},
         "Driver->d"},
        {"a new hardware name adds an item and leaves the old one",
         [](auto view) {
             // The request's leaves are the old item's, as a client copies them.
             Request(Op(view, "Hardware->H"), "Hardware->H2",
                     {{"Description", "second port"}, {"ResourceDesc", "GPIB0::5::INSTR"}});
         },
         0,
         {{"Hardware->H2", "Description", "second port"},
          {"Hardware->H", "Description", "hw"},
          {"VInstr->A", "Hardware", "Hardware->H"}},
         "Hardware->H2"},
        {"hardware named like an existing item gives it the keys",
         [](auto view) {
             // Hardware is not renamed by a new name: here the name belongs to an existing item,
             // which takes the keys while the target Hardware->H keeps its own.
             Request(Op(view, "Hardware->H"), "Hardware->G", {{"Description", "used"}});
         },
         0,
         {{"Hardware->G", "Description", "used"}, {"Hardware->H", "Description", "hw"}},
         "Hardware->G"},
        {"a new VISA name adds a resource; a Name leaf of another resource is ignored",
         [](auto view) {
             // This operation node hangs one level deeper, below a VISA node inside the
             // instrument. Its direct parent is the target, not the top-level item.
             const auto op = Node(view, "VInstr->A")->Add("Visa->GPIB0::5::INSTR");
             Request(op->Add(kOp), "Visa->GPIB0::8::INSTR",
                     {{"Name", "GPIB0::5::INSTR"}, {"Alias", "copy"}});
         },
         0,
         {{"Visa->GPIB0::8::INSTR", "Alias", "copy"},
          {"Visa->GPIB0::8::INSTR", "Name", "GPIB0::8::INSTR"},
          {"Visa->GPIB0::5::INSTR", "Alias", "scope"}},
         "Visa->GPIB0::8::INSTR"},
        {"a request of another kind changes nothing and the walk goes on",
         [](auto view) {
             // The target is an instrument but the request names a driver, so it is skipped
             // without an error. The second request proves that the commit goes on afterwards.
             Request(Op(view, "VInstr->A"), "Driver->D", {{"Description", "x"}});
             Request(Op(view, "\\"), "Hardware->After");
         },
         0,
         {{"Driver->D", "Description", "drv"}, {"Hardware->After", "", "<item>"}},
         "Hardware->After"},
        {"a remove, by the type word with or without the arrow",
         [](auto view) {
             // The type word without an own name asks for removal of the target; the next request
             // shows that the arrow and the letter case don't matter. A successful remove leaves
             // the current item empty.
             Request(Op(view, "VInstr->B"), "VInstr->");
             Request(Op(view, "DefaultSetup->S"), "defaultsetup");
         },
         0,
         {{"VInstr->B", "", "<no item>"}, {"DefaultSetup->S", "", "<no item>"}},
         ""},
        {"a remove of an item that others refer to",
         [](auto view) { Request(Op(view, "VInstr->A"), "VInstr->"); },
         kCannotRemove,
         {{"VInstr->A", "", "<item>"}},
         nullptr,
         false},
        {"a remove of a name no item bears",
         [](auto view) { Request(view->Add("VInstr->Ghost")->Add(kOp), "VInstr->"); },
         5,
         {},
         nullptr,
         false},
        {"an operation node in capitals",
         [](auto view) {
             // The operation node is recognised by its name in any letter case.
             Request(Op(view, "\\", "TOLVANERCONFIGURATOROPERATION"), "Hardware->Up");
         },
         0,
         {{"Hardware->Up", "", "<item>"}},
         "Hardware->Up"},
        {"a Null leaf ends the walk after the item was added",
         [](auto view) {
             // Leaves are applied in order: Description is stored, then the Null raises error 94.
             // Nothing is rolled back, so the new item stays, and the second request is never
             // reached.
             const auto op = Op(view, "\\");
             Request(op, "Hardware->Null",
                     {{"Description", "set"}, {"ResourceDesc", com::Variant::Null()}});
             Request(op, "Hardware->Later");
         },
         94,
         {{"Hardware->Null", "Description", "set"}, {"Hardware->Later", "", "<no item>"}}},
        {"an object leaf is no text",
         [](auto view) {
             // The item is made before its leaves are read, so it exists although the object value
             // raises error 13.
             Request(Op(view, "\\"), "Hardware->Obj", {{"Description", CConfigTree::Create()}});
         },
         13,
         {{"Hardware->Obj", "", "<item>"}}},
        {"the second request fails: the first stays",
         [](auto view) {
             // A commit is not all or nothing. VInstr->First remains after the second request
             // fails on the name already in use.
             const auto op = Op(view, "\\");
             Request(op, "VInstr->First");
             Request(op, "VInstr->B");
         },
         kNameExists,
         {{"VInstr->First", "", "<item>"}}},
        {"an operation node added last to the root runs after the requests on items",
         [](auto view) {
             // The view already holds the item nodes, so an operation node added to the root
             // becomes its last child and is visited after them. That makes VInstr->Z the current
             // item.
             Request(Op(view, "VInstr->A"), "VInstr->A", {{"Description", "changed"}});
             Request(Op(view, "\\"), "VInstr->Z");
         },
         0,
         {{"VInstr->A", "Description", "changed"}, {"VInstr->Z", "", "<item>"}},
         "VInstr->Z"},
        {"an operation node that comes first in pre-order runs first",
         [](auto view) {
             // A tree of the client's own: the root's operation node before the item node.
             while (view->ChildCount() > 0)
                 view->ChildAt(1)->Remove();
             // The operation node now precedes the item node, so VInstr->Z is added first and the
             // request on VInstr->A runs last, which makes VInstr->A current.
             Request(view->Add(kOp), "VInstr->Z");
             Request(view->Add("VInstr->A")->Add(kOp), "VInstr->A");
         },
         0,
         {{"VInstr->Z", "", "<item>"}},
         "VInstr->A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_testing::StoreMachine machine;
        // Both files must be in place before the transaction begins, since the view and the checks
        // depend on the items in them.
        machine.WriteC(store_testing::StoreMachine::kIviConf, kIvi);
        machine.WriteC(store_testing::StoreMachine::kVisaConf, kVisa);
        store::CTolvanerConfigurator configurator;
        const auto view = configurator.BeginTransaction(0);  // every item at the top
        c.build(view);
        const com::ComError e = Raised([&] { configurator.CommitTransaction(view); });
        EXPECT_EQ(e.Number(), c.error) << e.Description();
        for (const Check& check : c.checks) {
            EXPECT_EQ(Held(configurator, check.item, check.key), check.held)
                << check.item << " " << check.key;
        }
        // A null pointer skips this check, whereas an empty string demands that there is no
        // current item.
        if (c.current) {
            EXPECT_EQ(configurator.GetIviConfig()->CurrentItemName(), c.current);
        }
        // A request may touch just one of the two stores, so either being dirty counts as a
        // change.
        EXPECT_EQ(configurator.GetIviConfig()->IsDirty() || configurator.GetVisaConfig()->IsDirty(),
                  c.changes);
    }
}

// An operation node that is the committed tree's root has no target: 91, nothing applied.
TEST(OperationNodes, AnOperationNodeWithoutParent) {
    store_testing::StoreMachine machine;
    machine.WriteC(store_testing::StoreMachine::kIviConf, kIvi);
    store::CTolvanerConfigurator configurator;
    // A lone node is named as a root is; this one was a child, taken out.
    const auto holder = CConfigTree::Create();
    const auto op = holder->Add(kOp);
    Request(op, "Hardware->Orphan");
    // Taking the node out leaves it without a parent while its request stays below it, so the
    // commit receives a request that has no target.
    op->Remove();
    const com::ComError e = Raised([&] { configurator.CommitTransaction(op); });
    EXPECT_EQ(e.Number(), 91);
    EXPECT_FALSE(configurator.GetIviConfig()->FindItem("Hardware->Orphan"));
}

}  // namespace
