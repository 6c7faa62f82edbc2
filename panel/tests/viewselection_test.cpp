// Which node a drawing selects for the store's current item.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ViewTesting.h"

using view_testing::ViewBench;

TEST(ViewSelection, NodeOfTheRememberedParentPath) {
    // The user clicks a node in one view, then a view is drawn: the node of the current
    // item whose parent's whole path is the one remembered, else the first of them.
    const struct {
        std::int32_t clickView;
        const char* clicked;
        std::int32_t drawView;
        const char* selected;
        const char* rows;
    } rows[] = {
        // Scope's node comes first and its name begins Scope2's: still Scope2's is meant.
        {1, "Instruments\\Scope2\\Gpib5", 1, "Instruments\\Scope2\\Gpib5",
         "Description=GPIB bench;ResourceDesc=GPIB0::5::INSTR"},
        {1, "Instruments\\Scope\\Gpib5", 1, "Instruments\\Scope\\Gpib5",
         "Description=GPIB bench;ResourceDesc=GPIB0::5::INSTR"},
        // Placeholders of one kind share their tag.
        {4, "Hardware\\Ghost\\", 4, "Hardware\\Ghost\\", ""},
        {4, "Hardware\\Spare\\", 4, "Hardware\\Spare\\", ""},
        // A path of another view matches none: the first node.
        {4, "Hardware\\Gpib5\\Scope2", 1, "Instruments\\Scope2", "Description=Second scope"},
        {4, "Hardware\\Gpib5", 1, "Instruments\\Scope\\Gpib5",
         "Description=GPIB bench;ResourceDesc=GPIB0::5::INSTR"},
        {1, "Instruments\\Scope2\\Gpib5", 7, "VISA Resources\\GPIB0::5::INSTR\\Gpib5",
         "Description=GPIB bench;ResourceDesc=GPIB0::5::INSTR"},
        {1, "Instruments\\Scope\\Gpib5\\GPIB0::5::INSTR", 7, "VISA Resources\\GPIB0::5::INSTR",
         "Alias=scope;Enabled=True;Static=True"},
        {1, "Instruments", 2, "Drivers", ""},
        {1, "Instruments", 1, "Instruments", ""},
        // The tag is compared with its letter case: Scope2's reference is another tag.
        {1, "Instruments\\Scope\\ScopeDrv", 3, "Logical Names\\MyScope\\Scope\\ScopeDrv",
         "Description=Scope driver;Prefix=sd;Class=Scope;DriverVersion=1.2"},
    };
    for (const auto& r : rows) {
        ViewBench bench;
        bench.view->DisplayMode(r.clickView);
        bench.Click(r.clicked);
        bench.view->DisplayMode(r.drawView);
        EXPECT_EQ(bench.SelectedPath(), r.selected) << r.clicked << " in view " << r.drawView;
        EXPECT_TRUE(bench.tree->SelectedItem()->IsShown());
        EXPECT_EQ(bench.Rows(), r.rows) << r.clicked << " in view " << r.drawView;
    }
}

TEST(ViewSelection, PathsCompareWithoutLetterCase) {
    ViewBench bench;
    bench.view->DisplayMode(1);
    bench.Click("Instruments\\Scope2\\Gpib5");
    // The instrument's own name now differs in letter case from the remembered path.
    bench.ivi->FindSection("VInstr->Scope2")->SetName("VInstr->SCOPE2");
    bench.view->DisplayMode(1);
    EXPECT_EQ(bench.SelectedPath(), "Instruments\\SCOPE2\\Gpib5");
}

TEST(ViewSelection, NothingToSelect) {
    ViewBench bench;
    bench.view->DisplayMode(1);
    bench.Click("Instruments\\Scope");
    // The current item is drawn nowhere: the root stays selected and the list empty.
    bench.ivi->SetCurrentItem("Class->Empty");
    bench.view->DisplayMode(1);
    EXPECT_EQ(bench.SelectedPath(), "Instruments");
    EXPECT_EQ(bench.Rows(), "");

    // Drawing the view it shows again selects the current item again.
    bench.view->DisplayMode(6);
    EXPECT_EQ(bench.SelectedPath(), "Classes\\Empty");
    bench.tree->SelectedItem(&bench.At("Classes"));
    bench.view->DisplayMode(6);
    EXPECT_EQ(bench.SelectedPath(), "Classes\\Empty");
    EXPECT_EQ(bench.Rows(), "Description=No drivers");
}
