// The tree's clicks and the attribute list, SyncView, the list's columns and the store's
// questions to the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ViewTesting.h"
#include "ui/Constants.h"

using view_testing::BenchOptions;
using view_testing::Raised;
using view_testing::ViewBench;

// One bench serves the whole table, so each row starts from the state the row before it left. An
// expected current item is the tag exactly as the node holds it: the reference below Scope2 gives
// "driver->scopedrv" with a small d and still has to list the driver's four keys.
TEST(ViewEvents, ClickMakesTheCurrentItemAndListsIt) {
    const struct {
        std::int32_t view;
        const char* clicked;
        const char* current;
        const char* rows;
    } rows[] = {
        // The reference keys are child nodes, never rows.
        {1, "Instruments\\Scope", "VInstr->Scope", "Description=Bench scope"},
        // Comment and blank lines get no row.
        {1, "Instruments\\Meter", "VInstr->Meter", "Cache=True;Spy=False"},
        // A reference lists the item it names, derived keys included.
        {1, "Instruments\\Scope2\\scopedrv", "driver->scopedrv",
         "Description=Scope driver;Prefix=sd;Class=Scope;DriverVersion=1.2"},
        {1, "Instruments\\Scope\\Logical Names\\MyScope", "LogicalName->MyScope",
         "Description=Front scope"},
        {1, "Instruments\\Scope2\\Logical Names\\Second", "LogicalName->Second", ""},
        {1, "Instruments\\Scope\\", "DefaultSetup->Attach DefaultSetup here", ""},
        {1, "Instruments\\Meter\\", "Driver->Attach Driver here", ""},
        {1, "Instruments\\Scope\\Logical Names", "LogicalNames->", ""},
        // A tag of no kind the list knows empties it.
        {1, "Instruments\\Odd\\", "NoArrow", ""},
        {1, "Instruments\\Meter\\Serial1\\ASRL1::INSTR", "Visa->ASRL1::INSTR",
         "Alias=;Enabled=True;Static=True;SystemName=COM1;BaudRate=9600;DataBits=8;"
         "Parity=None;StopBits=1.0;FlowCtrl=None"},
        {7, "VISA Resources\\GPIB0::7::INSTR", "Visa->GPIB0::7::INSTR",
         "Alias=;Enabled=False;Static=False"},
        {1, "Instruments", "Instruments", ""},
        {2, "Drivers", "Drivers", ""},
        {3, "Logical Names", "LogicalNames", ""},
        {3, "Logical Names\\Loose", "LogicalName->Loose", "Description=Unmapped"},
        {4, "Hardware", "Hardwares", ""},
        {5, "Default Setups", "DefaultSetups", ""},
        {5, "Default Setups\\Idle", "DefaultSetup->Idle", ""},
        {6, "Classes", "Classes", ""},
        {6, "Classes\\Scope", "Class->Scope", "Description=Scopes"},
        {7, "VISA Resources", "Visas", ""},
    };
    ViewBench bench;
    for (const auto& r : rows) {
        // Rows of an earlier click must not survive the next one.
        bench.view->DisplayMode(1);
        // Scope lists one row, "Description=Bench scope", so the list is filled before the case
        // under test.
        bench.Click("Instruments\\Scope");
        // The view has to be switched before the second click, since the paths start from the root
        // of the view drawn: "Drivers" belongs to view 2, "Classes" to view 6.
        bench.view->DisplayMode(r.view);
        bench.Click(r.clicked);
        EXPECT_EQ(bench.ivi->CurrentItemName(), r.current) << r.clicked;
        EXPECT_EQ(bench.Rows(), r.rows) << r.clicked;
    }
}

TEST(ViewEvents, SyncViewKeepsTheSelectedRow) {
    ViewBench bench;
    bench.view->DisplayMode(7);
    bench.Click("VISA Resources\\ASRL1::INSTR");
    // Row 5 is BaudRate, so the row that is selected is also the one whose value changes next.
    bench.user.Click(bench.list->ListItems().Item(5));
    // The value changes in the VISA store itself; SyncView has to read it again, and a list merely
    // kept would still show 9600.
    bench.ivi->VisaConfig()->ChangeKeyValue("ASRL1::INSTR", "BaudRate", "19200");
    bench.view->SyncView();
    EXPECT_EQ(bench.Rows(),
              "Alias=;Enabled=True;Static=True;SystemName=COM1;BaudRate=19200;DataBits=8;"
              "Parity=None;StopBits=1.0;FlowCtrl=None");
    // Stops the test here when nothing is selected, because the next line dereferences the item.
    ASSERT_NE(bench.list->SelectedItem(), nullptr);
    EXPECT_EQ(bench.list->SelectedItem()->Index(), 5);

    // A shorter new list has no fifth row: none is selected.
    bench.tree->SelectedItem(&bench.At("VISA Resources\\GPIB0::7::INSTR"));
    // SyncView takes the node to list from the tree's selection, set here without a click. The old
    // list has nine rows with the fifth selected, the new one three.
    bench.view->SyncView();
    EXPECT_EQ(bench.Rows(), "Alias=;Enabled=False;Static=False");
    EXPECT_EQ(bench.list->SelectedItem(), nullptr);

    // No node selected: the list stays as it was, nothing is reported.
    bench.user.Click(bench.list->ListItems().Item(2));
    bench.tree->SelectedItem(nullptr);
    bench.view->SyncView();
    EXPECT_EQ(bench.Rows(), "Alias=;Enabled=False;Static=False");
    EXPECT_EQ(bench.list->SelectedItem()->Index(), 2);

    // Without a VISA store a resource lists nothing, and nothing is reported either.
    bench.tree->SelectedItem(&bench.At("VISA Resources\\ASRL1::INSTR"));
    bench.ivi->VisaConfig(nullptr);
    bench.view->SyncView();
    // Unlike the case with no selected node, the old rows are not kept: the node is known but has
    // nothing to list.
    EXPECT_EQ(bench.Rows(), "");
}

TEST(ViewEvents, ColumnsOnlyGrow) {
    // The second key has the longest name and the third the longest value, so a width taken from
    // the first row alone would fail.
    ViewBench bench({.iviIni = "[VInstr->A]\r\nDescription = x\r\n"
                               "AnAttributeNameLongerThanTheColumn = short\r\n"
                               "Short = A value far longer than the rest of the list can hold "
                               "without scrolling sideways\r\n"});
    ASSERT_EQ(bench.list->ColumnHeaders().Count(), 2);
    EXPECT_EQ(bench.list->ColumnHeaders().Item(1).Key(), "Name");
    EXPECT_EQ(bench.list->ColumnHeaders().Item(2).Text(), "Value");
    // These settings are checked before this test draws any view. With HideSelection off, the
    // selected row stays marked while another control has the focus; manual label editing keeps a
    // click from starting an edit.
    EXPECT_EQ(bench.list->View(), ui::ListViewStyle::Report);
    EXPECT_TRUE(bench.list->FullRowSelect());
    EXPECT_FALSE(bench.list->HideSelection());
    EXPECT_EQ(bench.list->LabelEdit(), ui::LabelEditStyle::Manual);
    EXPECT_TRUE(bench.list->HotTracking());
    EXPECT_TRUE(bench.tree->HotTracking());

    auto& name = bench.list->ColumnHeaders().Item("Name");
    auto& value = bench.list->ColumnHeaders().Item("Value");
    // Both columns start narrower than the text and the free width need, so that growth shows.
    name.Width(600);
    value.Width(300);
    const float px = 15;
    bench.view->DisplayMode(1);
    // Drawing empties the list and widens Value to the free width.
    EXPECT_EQ(value.Width(), 6000 - 600 - 4 * px);

    bench.Click("Instruments\\A");
    const float nameWidth = bench.form->TextWidth("AnAttributeNameLongerThanTheColumn") + 14 * px;
    EXPECT_EQ(name.Width(), nameWidth);
    const float valueWidth =
        bench.form->TextWidth(
            "A value far longer than the rest of the list can hold without scrolling sideways") +
        14 * px;
    // Makes sure the text decides: were the free width beside the grown Name column the larger,
    // the next check would not show that the value was measured.
    ASSERT_GT(valueWidth, 6000 - nameWidth - 4 * px);
    EXPECT_EQ(value.Width(), valueWidth);

    // Clearing narrows neither column.
    bench.Click("Instruments");
    EXPECT_EQ(bench.Rows(), "");
    EXPECT_EQ(name.Width(), nameWidth);
    EXPECT_EQ(value.Width(), valueWidth);
}

TEST(ViewEvents, WhatTheStoreAsksTheView) {
    ViewBench bench;
    EXPECT_EQ(bench.view->SelectedParentPath(), "");
    // With no parent to name, the path is an empty string but the tag raises error 91, so a caller
    // needs a selected child node before asking for the tag. Drawing a view alone does not change
    // that.
    EXPECT_EQ(Raised([&] { bench.view->SelectedParentTag(); }).Number(), 91);
    bench.view->DisplayMode(1);
    EXPECT_EQ(bench.view->SelectedParentPath(), "");
    EXPECT_EQ(Raised([&] { bench.view->SelectedParentTag(); }).Number(), 91);

    bench.Click("Instruments\\Scope2\\Gpib5");
    EXPECT_EQ(bench.view->SelectedParentPath(), "Instruments\\Scope2");
    EXPECT_EQ(bench.view->SelectedParentTag(), "VInstr->Scope2");
    // The store has no path of its own to give; it passes on the one the view reports for the
    // selected node.
    EXPECT_EQ(bench.ivi->CurrentItemParentPath(), "Instruments\\Scope2");

    // Detaching goes to the parent item, which the view names.
    bench.ivi->DetachNode("Hardware->Gpib5", bench.view->SelectedParentTag());
    EXPECT_EQ(bench.ivi->CurrentItemName(), "VInstr->Scope2");

    // A removed attribute has the item listed again.
    bench.Click("Instruments\\Scope\\Gpib5");
    // No SyncView follows: the removal itself makes the store have the view list the item, and
    // only ResourceDesc is left.
    bench.ivi->RemoveAttribute("Hardware->Gpib5", "Description");
    EXPECT_EQ(bench.Rows(), "ResourceDesc=GPIB0::5::INSTR");

    // Unbound, the store answers for itself; the list is left alone.
    bench.view->DisplayView(nullptr);
    bench.ivi->SetCurrentItem("VInstr->Scope");
    EXPECT_EQ(bench.ivi->CurrentItemParentPath(), "");
    bench.ivi->RemoveAttribute("Hardware->Gpib5", "ResourceDesc");
    // ResourceDesc has just been removed from the store, yet its row remains, which shows that the
    // unbound view was not asked to list again.
    EXPECT_EQ(bench.Rows(), "ResourceDesc=GPIB0::5::INSTR");
    bench.user.Click(bench.At("Instruments\\Scope"));
    EXPECT_EQ(bench.ivi->CurrentItemName(), "VInstr->Scope");
    // Scope lies below Instruments, so an empty path here means that the click did not bind the
    // view to the store again.
    EXPECT_EQ(bench.ivi->CurrentItemParentPath(), "");
}

TEST(ViewEvents, ListingWithoutAList) {
    ViewBench bench({.list = false});
    // DisplayNode takes a tag and needs no drawn tree, so the missing list is the only thing that
    // can fail here.
    const com::ComError e = Raised([&] { bench.view->DisplayNode("VInstr->Scope"); });
    EXPECT_EQ(e.Number(), com::Hr(0x80040205));
    EXPECT_EQ(e.Source(), "IviConfig");
    // RemoveAttribute has the view list the item, and the view's error passes through the store to
    // the caller.
    EXPECT_EQ(Raised([&] { bench.ivi->RemoveAttribute("VInstr->Scope", "Description"); }).Number(),
              com::Hr(0x80040205));
    // SyncView reports nothing.
    bench.view->SyncView();
}

TEST(ViewEvents, ReleasedViewLetsGoOfTree) {
    ViewBench bench;
    bench.view->DisplayMode(1);
    // The tree, the list and the store outlive the view, and the drawn nodes stay clickable.
    bench.view.reset();
    bench.user.Click(bench.At("Instruments\\Scope"));
    bench.ivi->SetCurrentItem("VInstr->Meter");
    // The store must have dropped the view as well, and answers with an empty path as it does when
    // unbound.
    EXPECT_EQ(bench.ivi->CurrentItemParentPath(), "");
    // A click still handled would have listed "Description=Bench scope".
    EXPECT_EQ(bench.Rows(), "");
}
