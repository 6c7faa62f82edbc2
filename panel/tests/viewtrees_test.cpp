// The tree of every view over the bench configuration, the remembered expanded state, and
// the drawing's error rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ViewTesting.h"

using view_testing::Raised;
using view_testing::ViewBench;

// One bench draws views 1 to 7 in turn, and each result is compared as text with a full expected
// tree. Because the bench is shared, a node or expanded state left over from one view would show
// up as a mismatch in the next, so the order of the rows is part of the test.
TEST(ViewTrees, EveryViewOfTheBenchConfiguration) {
    // Instruments are expanded as the store reads them; every other item collapsed.
    const struct {
        // The view number handed to DisplayMode. The rows cover 1 to 7, the numbers that have a
        // root.
        std::int32_t view;
        // One line per node in drawing order, indented two spaces per level, as text|tag|image
        // with a trailing + when the node is expanded. For example "  Scope|VInstr->Scope|VInstr+"
        // is an expanded child of the root. A placeholder has empty text, so its line begins with
        // the bar.
        const char* tree;
    } rows[] = {
        {1, R"(Instruments|Instruments|Close+
  Scope|VInstr->Scope|VInstr+
    Gpib5|Hardware->Gpib5|Hardware
      GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
    ScopeDrv|Driver->ScopeDrv|Driver
    |DefaultSetup->Attach DefaultSetup here|DefaultSetup
    Logical Names|LogicalNames->|Close
      MyScope|LogicalName->MyScope|LogicalName
  Scope2|VInstr->Scope2|VInstr+
    Gpib5|Hardware->Gpib5|Hardware
      GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
    scopedrv|driver->scopedrv|Driver
    Fast|DefaultSetup->Fast|DefaultSetup
    Logical Names|LogicalNames->|Close
      Second|LogicalName->Second|LogicalName
  Meter|VInstr->Meter|VInstr+
    |Driver->Attach Driver here|Driver
    Serial1|Hardware->Serial1|Hardware
      ASRL1::INSTR|Visa->ASRL1::INSTR|Visa
    Logical Names|LogicalNames->|Close
  Odd|VInstr->Odd|VInstr+
    |NoArrow|Driver
    Logical Names|LogicalNames->|Close
)"},
        {2, R"(Drivers|Drivers|Close+
  ScopeDrv|Driver->ScopeDrv|Driver
    Scope|VInstr->Scope|VInstr+
      Gpib5|Hardware->Gpib5|Hardware
        GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
      |DefaultSetup->Attach DefaultSetup here|DefaultSetup
      Logical Names|LogicalNames->|Close
        MyScope|LogicalName->MyScope|LogicalName
    Scope2|VInstr->Scope2|VInstr+
      Gpib5|Hardware->Gpib5|Hardware
        GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
      Fast|DefaultSetup->Fast|DefaultSetup
      Logical Names|LogicalNames->|Close
        Second|LogicalName->Second|LogicalName
  Spare|Driver->Spare|Driver
    |VInstr->Attach VInstr here|VInstr
)"},
        {3, R"(Logical Names|LogicalNames|Close+
  MyScope|LogicalName->MyScope|LogicalName
    Scope|VInstr->Scope|VInstr+
      Gpib5|Hardware->Gpib5|Hardware
        GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
      ScopeDrv|Driver->ScopeDrv|Driver
      |DefaultSetup->Attach DefaultSetup here|DefaultSetup
  Lost|LogicalName->Lost|LogicalName
    |VInstr->Attach VInstr here|VInstr
  DrvName|LogicalName->DrvName|LogicalName
    ScopeDrv|Driver->ScopeDrv|Driver
  Second|LogicalName->Second|LogicalName
    Scope2|VInstr->Scope2|VInstr+
      Gpib5|Hardware->Gpib5|Hardware
        GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
      scopedrv|driver->scopedrv|Driver
      Fast|DefaultSetup->Fast|DefaultSetup
  Loose|LogicalName->Loose|LogicalName
)"},
        {4, R"(Hardware|Hardwares|Close+
  Gpib5|Hardware->Gpib5|Hardware
    Scope|VInstr->Scope|VInstr+
      ScopeDrv|Driver->ScopeDrv|Driver
      |DefaultSetup->Attach DefaultSetup here|DefaultSetup
      Logical Names|LogicalNames->|Close
        MyScope|LogicalName->MyScope|LogicalName
    Scope2|VInstr->Scope2|VInstr+
      scopedrv|driver->scopedrv|Driver
      Fast|DefaultSetup->Fast|DefaultSetup
      Logical Names|LogicalNames->|Close
        Second|LogicalName->Second|LogicalName
    GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
  Serial1|Hardware->Serial1|Hardware
    Meter|VInstr->Meter|VInstr+
      |Driver->Attach Driver here|Driver
      Logical Names|LogicalNames->|Close
    ASRL1::INSTR|Visa->ASRL1::INSTR|Visa
  Spare|Hardware->Spare|Hardware
    |VInstr->Attach VInstr here|VInstr
  Ghost|Hardware->Ghost|Hardware
    |VInstr->Attach VInstr here|VInstr
)"},
        {5, R"(Default Setups|DefaultSetups|Close+
  Fast|DefaultSetup->Fast|DefaultSetup
    Scope2|VInstr->Scope2|VInstr+
      Gpib5|Hardware->Gpib5|Hardware
        GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
      scopedrv|driver->scopedrv|Driver
      Logical Names|LogicalNames->|Close
        Second|LogicalName->Second|LogicalName
  Idle|DefaultSetup->Idle|DefaultSetup
    |VInstr->Attach VInstr here|VInstr
)"},
        {6, R"(Classes|Classes|Close+
  Scope|Class->Scope|Class
    ScopeDrv|Driver->ScopeDrv|Driver
      Scope|VInstr->Scope|VInstr+
        Gpib5|Hardware->Gpib5|Hardware
          GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
        |DefaultSetup->Attach DefaultSetup here|DefaultSetup
        Logical Names|LogicalNames->|Close
          MyScope|LogicalName->MyScope|LogicalName
      Scope2|VInstr->Scope2|VInstr+
        Gpib5|Hardware->Gpib5|Hardware
          GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
        Fast|DefaultSetup->Fast|DefaultSetup
        Logical Names|LogicalNames->|Close
          Second|LogicalName->Second|LogicalName
  Empty|Class->Empty|Class
)"},
        {7, R"(VISA Resources|Visas|Close+
  GPIB0::5::INSTR|Visa->GPIB0::5::INSTR|Visa
    Gpib5|Hardware->Gpib5|Hardware
      Scope|VInstr->Scope|VInstr+
        ScopeDrv|Driver->ScopeDrv|Driver
        |DefaultSetup->Attach DefaultSetup here|DefaultSetup
        Logical Names|LogicalNames->|Close
          MyScope|LogicalName->MyScope|LogicalName
      Scope2|VInstr->Scope2|VInstr+
        scopedrv|driver->scopedrv|Driver
        Fast|DefaultSetup->Fast|DefaultSetup
        Logical Names|LogicalNames->|Close
          Second|LogicalName->Second|LogicalName
    Spare|Hardware->Spare|Hardware
      |VInstr->Attach VInstr here|VInstr
  GPIB0::7::INSTR|Visa->GPIB0::7::INSTR|Visa
  ASRL1::INSTR|Visa->ASRL1::INSTR|Visa
    Serial1|Hardware->Serial1|Hardware
      Meter|VInstr->Meter|VInstr+
        |Driver->Attach Driver here|Driver
        Logical Names|LogicalNames->|Close
)"},
    };
    // Nothing is clicked and no current item is set on this bench, which the selection and list
    // checks below rely on.
    ViewBench bench;
    for (const auto& r : rows) {
        bench.view->DisplayMode(r.view);
        EXPECT_EQ(bench.Dump(), r.tree) << "view " << r.view;
        EXPECT_EQ(bench.view->DisplayMode(), r.view);
        // With no current item to find, the selection stays on the root. Nodes count from 1 and
        // the root is drawn first, so Item(1) is the root, and its path is just its own text.
        EXPECT_EQ(bench.SelectedPath(), bench.tree->Nodes().Item(1).Text());
        EXPECT_EQ(bench.list->ListItems().Count(), 0);
    }
}

// Takes sources away one at a time: first VISA alone, then the configuration store as well.
// Neither absence is an error; the affected view shrinks to its expanded root.
TEST(ViewTrees, WithoutVisaStoreOrItems) {
    ViewBench noVisa({.visa = false});
    noVisa.view->DisplayMode(7);
    EXPECT_EQ(noVisa.Dump(), "VISA Resources|Visas|Close+\n");
    noVisa.view->DisplayMode(1);
    // Resource nodes carry tags beginning "Visa->", so finding none in the whole dump proves they
    // are left out at every depth, not just at the top level.
    EXPECT_EQ(noVisa.Dump().find("Visa->"), std::string::npos) << noVisa.Dump();
    // Guards the check above against passing on an empty tree: the hardware node is still drawn,
    // only its resource child is gone.
    EXPECT_NE(noVisa.Dump().find("Gpib5|Hardware->Gpib5"), std::string::npos);

    ViewBench empty({.iviIni = nullptr, .visa = false});
    // Entry 0 is a filler so that the view number indexes the array directly; the loop starts at 1
    // and never reads it.
    const char* roots[] = {"",
                           "Instruments|Instruments|Close+\n",
                           "Drivers|Drivers|Close+\n",
                           "Logical Names|LogicalNames|Close+\n",
                           "Hardware|Hardwares|Close+\n",
                           "Default Setups|DefaultSetups|Close+\n",
                           "Classes|Classes|Close+\n",
                           "VISA Resources|Visas|Close+\n"};
    for (std::int32_t v = 1; v <= 7; ++v) {
        empty.view->DisplayMode(v);
        EXPECT_EQ(empty.Dump(), roots[v]);
    }
}

TEST(ViewTrees, LogicalNameViewNeedsItsMappingSection) {
    // Without IviLogicalNames the view is the root alone, LogicalName items or not.
    ViewBench bench({.iviIni = "[LogicalName->Loose]\r\nDescription = x\r\n"
                               "[VInstr->A]\r\nDriver = \r\n"});
    // In the full bench configuration LogicalName->Loose is drawn as a childless node in this
    // view. Here an item of the same name yields no node, so the items are reached through the
    // mapping section and not by scanning for LogicalName sections.
    bench.view->DisplayMode(3);
    EXPECT_EQ(bench.Dump(), "Logical Names|LogicalNames|Close+\n");
}

// Follows one item, Hardware->Gpib5, which has a node under both Scope and Scope2 and another in
// the hardware view. Toggling any one of them changes the state stored for the item, and the other
// nodes pick it up when they are next drawn.
TEST(ViewTrees, ExpandedStateBelongsToTheItem) {
    ViewBench bench;
    bench.view->DisplayMode(1);
    bench.user.Toggle(bench.At("Instruments\\Scope\\Gpib5"));
    // The redraw is needed before checking Scope2's node: the toggle acted on a single node, and
    // the others take the item's state only while being drawn.
    bench.view->DisplayMode(1);
    EXPECT_TRUE(bench.At("Instruments\\Scope\\Gpib5").Expanded());
    EXPECT_TRUE(bench.At("Instruments\\Scope2\\Gpib5").Expanded());
    // The state also crosses views. Serial1, which was never toggled, shows that only the toggled
    // item is affected and not every hardware node.
    bench.view->DisplayMode(4);
    EXPECT_TRUE(bench.At("Hardware\\Gpib5").Expanded());
    EXPECT_FALSE(bench.At("Hardware\\Serial1").Expanded());

    // Collapsing one node of the item collapses all of them at the next drawing; nodes
    // that name no item keep nothing.
    bench.user.Toggle(bench.At("Hardware\\Gpib5\\Scope\\Logical Names"));
    // Instruments start expanded, so this toggle collapses Scope, while the Logical Names toggle
    // before it expanded a node that starts collapsed.
    bench.user.Toggle(bench.At("Hardware\\Gpib5\\Scope"));
    bench.user.Toggle(bench.At("Hardware\\Gpib5"));
    bench.view->DisplayMode(1);
    EXPECT_FALSE(bench.At("Instruments\\Scope").Expanded());
    // Scope2 was not toggled and is a different item, so it stays expanded even though Scope has
    // collapsed.
    EXPECT_TRUE(bench.At("Instruments\\Scope2").Expanded());
    EXPECT_FALSE(bench.At("Instruments\\Scope2\\Gpib5").Expanded());
    // Every Logical Names heading has the same tag, "LogicalNames->". The one under Scope was
    // opened above, so a state remembered by tag alone would open this one too.
    EXPECT_FALSE(bench.At("Instruments\\Scope2\\Logical Names").Expanded());
}

// Each block builds its own bench, so a failure in one leaves no state for the next. Together they
// show how far a drawing gets before each error, and what the tree, the list and the stored mode
// hold afterwards.
TEST(ViewTrees, DrawingErrors) {
    {
        // No tree: 0x80040205, nothing drawn.
        ViewBench bench;
        // Detaches the tree from the view only. The bench keeps its own tree control, which is how
        // the node count can still be read below.
        bench.view->DisplayView(nullptr);
        const com::ComError e = Raised([&] { bench.view->DisplayMode(1); });
        EXPECT_EQ(e.Number(), com::Hr(0x80040205));
        EXPECT_EQ(e.Source(), "IviConfig");
        EXPECT_EQ(e.Description(),
                  "Cannot display configuration information. TreeView or "
                  "ListView controls have not been specified.");
        EXPECT_EQ(bench.tree->Nodes().Count(), 0);
        // The mode is stored even though the call failed, so reading DisplayMode back does not
        // prove that this view was drawn.
        EXPECT_EQ(bench.view->DisplayMode(), 1);
    }
    {
        // A view type without a root leaves the tree as it was and is kept.
        ViewBench bench;
        // Draws a valid view first, so that "left as it was" is checked against a filled tree and
        // not an empty one.
        bench.view->DisplayMode(2);
        const std::string drawn = bench.Dump();
        // The values lie just outside the accepted range on both sides. 0 is handled differently
        // and has its own check below.
        for (const std::int32_t v : {8, -1}) {
            const com::ComError e = Raised([&] { bench.view->DisplayMode(v); });
            EXPECT_EQ(e.Number(), com::Hr(0x80040201)) << v;
            EXPECT_EQ(e.Source(), "IviConfig");
            EXPECT_EQ(e.Description(),
                      "An unexpected error occurred while working with IVI configuration "
                      "information");
            EXPECT_EQ(bench.Dump(), drawn);
            // The stored mode and the visible tree now disagree: the getter answers 8 or -1 while
            // the tree still shows view 2.
            EXPECT_EQ(bench.view->DisplayMode(), v);
        }
        // 0 removes every node and leaves the list as it was.
        bench.Click("Drivers\\ScopeDrv");
        // Taken before the tree is cleared, as the comparison after mode 0 needs the rows that the
        // click produced.
        const std::string rows = bench.Rows();
        bench.view->DisplayMode(0);
        EXPECT_EQ(bench.tree->Nodes().Count(), 0);
        EXPECT_EQ(bench.Rows(), rows);
    }
    {
        // A missing image ends the drawing: the nodes drawn so far and the list's rows stay.
        ViewBench bench;
        // View 2 also uses the Visa image, so it has to be drawn before the image is removed. The
        // click then fills the list with rows whose survival can be checked.
        bench.view->DisplayMode(2);
        bench.Click("Drivers\\ScopeDrv");
        bench.tree->ImageList()->ListImages().Remove("Visa");
        EXPECT_EQ(Raised([&] { bench.view->DisplayMode(1); }).Number(), com::Hr(0x80040201));
        // Drawing goes depth first: root, Scope, Gpib5, then GPIB0::5::INSTR, whose Visa image is
        // gone. The three nodes before it remain and the old Drivers tree does not. The root lacks
        // its +, so it had not yet been expanded when the drawing stopped.
        EXPECT_EQ(bench.Dump(),
                  "Instruments|Instruments|Close\n"
                  "  Scope|VInstr->Scope|VInstr+\n"
                  "    Gpib5|Hardware->Gpib5|Hardware\n");
        // These are still the driver's rows from the click in view 2, although the tree now shows
        // part of view 1.
        EXPECT_EQ(bench.Rows(), "Description=Scope driver;Prefix=sd;Class=Scope;DriverVersion=1.2");
    }
    {
        // No list: the tree is drawn, then the call fails before the current item is
        // selected.
        ViewBench bench({.list = false});
        // Gives the drawing something to select. Without a current item the root would be selected
        // in any case, and the last check would prove nothing.
        bench.ivi->SetCurrentItem("VInstr->Meter");
        EXPECT_EQ(Raised([&] { bench.view->DisplayMode(1); }).Number(), com::Hr(0x80040201));
        // The complete view 1: the root, 7 nodes each for Scope and Scope2, 5 for Meter and 3 for
        // Odd, so 1 + 7 + 7 + 5 + 3 = 23. The failure therefore comes after the last node.
        EXPECT_EQ(bench.tree->Nodes().Count(), 23);
        // A completed call would have moved the selection to Instruments\Meter.
        EXPECT_EQ(bench.SelectedPath(), "Instruments");
    }
}
