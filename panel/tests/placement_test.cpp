/*
 * Checks window placement in twips, 15 to the pixel: centring a form on the screen or within its
 * owner's size, putting a form beside a reference, and centring such a pair on the screen. Each
 * row sets the boxes of two shown forms, calls one placement routine and compares the resulting
 * boxes. The last test covers the errors for a hidden reference and a maximised form.
 */
#include <gtest/gtest.h>

#include <memory>

#include "panel/moduleInstCnfg.h"
#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

struct Box {
    float left, top, width, height;
};

void Place(ui::Form& form, const Box& b) {
    form.Move(b.left, b.top, b.width, b.height);
}

void ExpectBox(const ui::Form& form, const Box& b, const std::string& row) {
    EXPECT_FLOAT_EQ(form.Left(), b.left) << row;
    EXPECT_FLOAT_EQ(form.Top(), b.top) << row;
    EXPECT_FLOAT_EQ(form.Width(), b.width) << row;
    EXPECT_FLOAT_EQ(form.Height(), b.height) << row;
}

struct Placement : ::testing::Test {
    testing_support::UiDriver user;
    std::shared_ptr<ui::Form> form = std::make_shared<ui::Form>("formHelp");
    std::shared_ptr<ui::Form> reference = std::make_shared<ui::Form>("frmConfig");
    void SetUp() override {
        // Both forms must be shown, since PlaceFormBeside gives the focus to the reference and
        // fails if that is hidden.
        form->Show();
        reference->Show();
    }
    void Screen(int w, int h) { ui::App().Screen().SizeInPixels(w, h); }
};

TEST_F(Placement, CenterFormRows) {
    // Half of the free space goes before the form: (15360 - 6000) / 2 = 4680 and (11520 - 4000) /
    // 2 = 3760. With the owner of 6000 by 5000, a form of 7000 is cut to 6000 and starts at 0.
    const struct {
        int screenW, screenH;
        Box form;
        std::optional<Box> owner;
        Box expected;
    } rows[] = {
        // 1024 x 768 pixels: 15360 x 11520 twips.
        {1024, 768, {5, 5, 6000, 4000}, std::nullopt, {4680, 3760, 6000, 4000}},
        // Larger than the screen: at the origin, shrunk to the screen.
        {640, 480, {100, 100, 12000, 9000}, std::nullopt, {0, 0, 9600, 7200}},
        // With an owner: centred on a rectangle of its size at the origin, not on it.
        {1024, 768, {0, 0, 2000, 1000}, Box{3000, 2000, 6000, 5000}, {2000, 2000, 2000, 1000}},
        {1024, 768, {0, 0, 7000, 1000}, Box{3000, 2000, 6000, 5000}, {0, 2000, 6000, 1000}},
    };
    int i = 0;
    for (const auto& r : rows) {
        Screen(r.screenW, r.screenH);
        Place(*form, r.form);
        if (r.owner)
            Place(*reference, *r.owner);
        // Null means centring on the screen; otherwise only the owner's width and height count.
        panel::CenterForm(*form, r.owner ? reference.get() : nullptr);
        ExpectBox(*form, r.expected, "row " + std::to_string(i++));
    }
}

TEST_F(Placement, PlaceFormBesideRows) {
    const Box ref{3000, 2000, 6000, 4000};
    // The form touches the reference: above it at 2000 - 1500 = 500, left of it at 3000 - 2000 =
    // 1000, right of it at 3000 + 6000 = 9000.
    const struct {
        int side;
        Box expected;
    } rows[] = {
        {0, {3000, 500, 6000, 1500}},   // above: the reference's width
        {1, {3000, 6000, 6000, 1500}},  // below
        {2, {1000, 2000, 2000, 4000}},  // left: the reference's height
        {3, {9000, 2000, 2000, 4000}},  // right
        {7, {100, 200, 2000, 1500}},    // any other side moves nothing
    };
    for (const auto& r : rows) {
        Place(*reference, ref);
        Place(*form, {100, 200, 2000, 1500});
        // The form gets the focus first, so the check below proves that the call moved it to the
        // reference, even for side 7.
        form->SetFocus();
        panel::PlaceFormBeside(*form, *reference, r.side);
        ExpectBox(*form, r.expected, "side " + std::to_string(r.side));
        EXPECT_EQ(ui::App().ActiveForm(), reference.get()) << "side " << r.side;
    }
}

TEST_F(Placement, PlaceFormBesideOnScreenRows) {
    // In the first row the margin is (12000 - 6000 - 3000) / 2 = 1500. Only the axis of the side
    // changes; the other coordinate and the sizes stay. In the last row the form is measured from
    // the right edge: 12000 - 1498 - 3003 = 7499, which leaves a gap of one twip after the
    // reference.
    const struct {
        int screenW, screenH, side;
        Box form, ref;
        Box expectedForm, expectedRef;
    } rows[] = {
        // 800 x 600 pixels: 12000 x 9000 twips. The pair centred across the screen.
        {800,
         600,
         3,
         {10, 20, 3000, 100},
         {30, 40, 6000, 200},
         {7500, 20, 3000, 100},
         {1500, 40, 6000, 200}},
        {800,
         600,
         2,
         {10, 20, 3000, 100},
         {30, 40, 6000, 200},
         {1500, 20, 3000, 100},
         {4500, 40, 6000, 200}},
        {800,
         600,
         0,
         {10, 20, 100, 3000},
         {30, 40, 200, 4000},
         {10, 1000, 100, 3000},
         {30, 4000, 200, 4000}},
        {800,
         600,
         1,
         {10, 20, 100, 3000},
         {30, 40, 200, 4000},
         {10, 5000, 100, 3000},
         {30, 1000, 200, 4000}},
        // Wider than the screen: the reference at 0, the form flush right, overlapping.
        {640,
         480,
         3,
         {10, 20, 5000, 100},
         {30, 40, 6000, 200},
         {4600, 20, 5000, 100},
         {0, 40, 6000, 200}},
        // A margin of 1498.5 twips rounds to even: 1498.
        {800,
         600,
         3,
         {0, 0, 3003, 100},
         {0, 0, 6000, 100},
         {7499, 0, 3003, 100},
         {1498, 0, 6000, 100}},
    };
    int i = 0;
    for (const auto& r : rows) {
        Screen(r.screenW, r.screenH);
        Place(*form, r.form);
        Place(*reference, r.ref);
        panel::PlaceFormBesideOnScreen(*form, *reference, r.side);
        ExpectBox(*form, r.expectedForm, "row " + std::to_string(i) + " form");
        ExpectBox(*reference, r.expectedRef, "row " + std::to_string(i) + " reference");
        ++i;
    }
}

TEST_F(Placement, FocusOnAHiddenReferenceFails) {
    reference->Hide();
    // Caught by hand instead of with EXPECT_THROW because the error number is checked too.
    try {
        panel::PlaceFormBeside(*form, *reference, 3);
        FAIL() << "giving the focus to a hidden window raised nothing";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    // A maximised window cannot be moved: the placement fails with the window layer's error.
    reference->Show();
    form->WindowState(ui::WindowState::Maximized);
    EXPECT_THROW(panel::CenterForm(*form, nullptr), com::ComError);
}

}  // namespace
