/*
 * Checks the wizard's shared helpers: texts, pictures and instructions loaded from resources into
 * the controls of a form, list and tree lookups, centring of a window, and the stored choice about
 * the introduction. The resource tests share a fixture that swaps the registered resources for a
 * small set and puts the old ones back. In the localising test, controls carry resource numbers in
 * Tag and ToolTipText, and a single call replaces what it can and leaves the rest untouched.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "com/Dispatch.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/Toolbar.h"
#include "win/Resources.h"
#include "win/Settings.h"
#include "wizard/modWizard.h"

namespace {

using wizard_testing::Raised;

// The wizard's resources replaced by a small set for the test's life.
class WizardResources : public ::testing::Test {
  protected:
    // The strings cover the edge cases: 20 runs on through 21 to 22, 23 ends in an underscore with
    // no 24 to follow, and 30 is empty.
    void SetUp() override {
        win::ResourceSet set;
        set.strings = {{10, "Title"},   {20, "Press Next_"}, {21, " to continue_"},
                       {22, "."},       {23, "Cut_"},        {30, ""},
                       {40, "Tip"},     {50, "&File"},       {1504, "GPIB0"},
                       {1505, "GPIB1"}, {1506, "GPIB2"},     {1507, "GPIB3"}};
        set.files = {{"richtext/1300.rtf", kStep2},
                     {"richtext/1302.rtf", kDelete},
                     {"bitmap/7.png", "seven"},
                     {"bitmap/1001.bmp", "default"}};
        win::RegisterResources(wizard::kWizardResources, set);
    }
    void TearDown() override { win::RegisterResources(wizard::kWizardResources, saved_); }

    static constexpr const char* kStep2 = "{\\rtf1 Select the instrument.\\par}";
    static constexpr const char* kDelete = "{\\rtf1 Delete it?\\par}";

  private:
    // Filled while the fixture is constructed, which is before SetUp registers the test set.
    // Reading it any later would save the test set itself, and TearDown would restore that.
    win::ResourceSet saved_ = win::Resources(wizard::kWizardResources);
};

TEST_F(WizardResources, ContinuedStrings) {
    // A trailing underscore means that the next number continues the text and is itself dropped:
    // 20, 21 and 22 join into one sentence, and 22 ends it as it has no underscore.
    EXPECT_EQ(wizard::LoadResStringEx(20), "Press Next to continue.");
    EXPECT_EQ(wizard::LoadResStringEx(10), "Title");
    // A continuation that is missing fails just like a first string that is missing; no partial
    // text is returned.
    for (const int id : {23, 99}) {
        const auto e = Raised([&] { wizard::LoadResStringEx(id); });
        EXPECT_EQ(e.Number(), 326) << id;
    }
}

TEST_F(WizardResources, LocalisesEveryKindOfControlLeavingWhatItCannotSet) {
    auto form = std::make_shared<ui::Form>("frmTest");
    form->Tag("10");
    auto label = form->Add<ui::Label>("lblLong");
    label->Tag("19.6");  // rounds to 20
    label->ToolTipText("40");
    auto keep = form->Add<ui::CommandButton>("cmdKeep");
    keep->Caption("Keep");
    // There is no string 99, so the caption must survive, as must a tooltip that is not a number.
    keep->Tag("99");
    keep->ToolTipText("plain");
    auto notId = form->Add<ui::Label>("lblNotId");
    notId->Caption("As is");
    notId->Tag("x");
    auto text = form->Add<ui::TextBox>("txtName");
    text->Tag("10");  // no caption to set
    text->ToolTipText("40");
    auto list = form->Add<ui::ListBox>("lstBoards");
    list->AddItem("Earlier");
    // Entries are added after those already present. Of the seven parts, x is not a number, 30 is
    // empty and 999 does not exist, so four are added and the list ends with five.
    list->Tag("1504;1505;x;30;1506;1507;999");
    auto image = form->Add<ui::PictureBox>("imgStep", 0);
    image->Tag("7");
    auto fallback = form->Add<ui::PictureBox>("imgStep", 1);
    // There is no bitmap 8, so the picture falls back to 1001.
    fallback->Tag("8");
    auto rich = form->Add<ui::RichTextBox>("richStep");
    rich->Tag("1300");
    auto tabs = form->Add<ui::TabStrip>("tabs");
    ui::Tab& tab = tabs->Tabs().Add();
    tab.Tag(com::Variant("10"));
    tab.ToolTipText("40");
    auto toolbar = form->Add<ui::Toolbar>("tbr");
    // A toolbar button uses its Tag for the tooltip, whereas a tab uses its Tag for the caption.
    toolbar->Buttons().Add().Tag("40");
    // Menus have their resource number in the caption itself, and so do the entries below them.
    auto menu = form->AddMenu("mnuFile", "50");
    menu->Add("mnuFileTip", "40");

    wizard::LoadResStrings(*form);

    EXPECT_EQ(form->Caption(), "Title");
    EXPECT_EQ(label->Caption(), "Press Next to continue.");
    EXPECT_EQ(label->ToolTipText(), "Tip");
    EXPECT_EQ(keep->Caption(), "Keep");
    EXPECT_EQ(keep->ToolTipText(), "plain");
    EXPECT_EQ(notId->Caption(), "As is");
    EXPECT_EQ(text->Text(), "");
    EXPECT_EQ(text->ToolTipText(), "Tip");
    ASSERT_EQ(list->ListCount(), 5);
    EXPECT_EQ(list->List(0), "Earlier");
    EXPECT_EQ(list->List(1), "GPIB0");
    EXPECT_EQ(list->List(4), "GPIB3");
    EXPECT_EQ(image->Picture().data, "seven");
    EXPECT_EQ(fallback->Picture().data, "default");
    EXPECT_EQ(rich->TextRTF(), kStep2);
    EXPECT_EQ(tab.Caption(), "Title");
    EXPECT_EQ(tab.ToolTipText(), "Tip");
    EXPECT_EQ(toolbar->Buttons().Item(1).ToolTipText(), "Tip");
    EXPECT_EQ(menu->Caption(), "&File");
    EXPECT_EQ(menu->Items()[0]->Caption(), "Tip");

    // A step change loads the instruction of Tag + offset; a missing one leaves the box.
    wizard::LoadResRTF(*rich, 2);
    EXPECT_EQ(rich->TextRTF(), kDelete);
    wizard::LoadResRTF(*rich, 1);
    EXPECT_EQ(rich->TextRTF(), kDelete);
    form->Discard();
}

TEST(ModWizard, IsInList) {
    const std::string list = "Port;InstrumentAddress;IPAddress;Socket";
    // Whole entries are compared, ignoring case but not blanks: "Address" is not found inside
    // InstrumentAddress, and "b" is not found in "a, b", where the entry is " b". An empty list
    // has no entries, not even an empty one, while "a;;b" does have one. The delimiter may be
    // longer than one character.
    const struct {
        std::string list, item, delimiter;
        bool found;
    } cases[] = {
        {list, "port", ";", true},     {list, "Port ", ";", false}, {list, "Socket", ";", true},
        {list, "Address", ";", false}, {"", "", ";", false},        {"a;;b", "", ";", true},
        {"a, b", "b", ",", false},     {"a->b", "B", "->", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wizard::IsInList(c.list, c.item, c.delimiter), c.found) << c.item;
}

TEST(ModWizard, OperationNodeAndTopmostNode) {
    const auto root = store::CConfigTree::Create();
    const auto item = root->Add("VInstr->Dmm");
    EXPECT_EQ(wizard::FindOperationNode(item), nullptr);
    item->Add("Hardware->H");
    // The lookup ignores case, so this node is the operation node, and it is found although
    // another child comes before it.
    const auto operation = item->Add("tolvanerconfiguratoroperation");
    item->Add(wizard::kOperationNodeName);  // refused: the name is taken
    EXPECT_EQ(wizard::FindOperationNode(item), operation);
    const auto deep = operation->Add("VInstr->x");
    EXPECT_EQ(wizard::TopmostNode(deep), root);
    EXPECT_EQ(wizard::TopmostNode(root), root);
    EXPECT_EQ(Raised([] { wizard::TopmostNode(nullptr); }).Number(), 91);
}

// A window of another component, read late-bound.
class RemoteWindow : public com::IDispatch {
  public:
    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override {
        return table_.Invoke(member, kind, std::move(positional), std::move(named));
    }
    RemoteWindow(double left, double top, double width, double height) {
        for (const auto& [name, value] : {std::pair{"Left", left}, std::pair{"Top", top},
                                          std::pair{"Width", width}, std::pair{"Height", height}}) {
            // A lambda could not capture a structured binding before C++20, so the value is copied
            // into a plain variable first. The stored function then owns its number and does not
            // depend on the loop.
            const double v = value;
            table_.Member(name, com::InvokeKind::PropertyGet, {},
                          [v](std::vector<com::Variant>&) { return com::Variant(v); });
        }
    }

  private:
    com::DispatchTable table_;
};

TEST(ModWizard, CenterForm) {
    // The screen size belongs to the shared application object, and the row without a parent is
    // computed from it, so it is reset first.
    ui::App().ResetForTesting();  // a screen of 15360 x 11520 twips
    auto parent = std::make_shared<ui::Form>("frmParent");
    // The fraction shows that the parent's size is rounded: a form cut to fit ends up at 9000, not
    // 9000.4.
    parent->Move(1000, 500, 9000.4f, 6000);
    // Left is 1000 + (9000 - 4000) / 2 = 3500 and top is 500 + (6000 - 3000) / 2 = 2000. Without a
    // parent the screen counts: (15360 - 4000) / 2 = 5680. A width of 12000 would give 1000 - 1500
    // = -500, so left becomes 0 and the width is cut to 9000; the two directions are handled
    // separately, as the last row shows.
    const struct {
        com::ObjectPtr parent;
        float width, height;
        float left, top, finalWidth, finalHeight;
    } cases[] = {
        {parent, 4000, 3000, 3500, 2000, 4000, 3000},
        {std::make_shared<RemoteWindow>(1000, 500, 9000, 6000), 4000, 3000, 3500, 2000, 4000, 3000},
        {nullptr, 4000, 3000, 5680, 4260, 4000, 3000},
        // Larger than the parent: at the corner and cut to its size, not centred again.
        {parent, 12000, 8000, 0, 0, 9000, 6000},
        {parent, 12000, 3000, 0, 2000, 9000, 3000},
    };
    for (const auto& c : cases) {
        auto form = std::make_shared<ui::Form>("frmWizard");
        form->Move(0, 0, c.width, c.height);
        wizard::CenterForm(*form, c.parent);
        EXPECT_EQ(form->Left(), c.left);
        EXPECT_EQ(form->Top(), c.top);
        EXPECT_EQ(form->Width(), c.finalWidth);
        EXPECT_EQ(form->Height(), c.finalHeight);
    }
    // An object that offers no members by name has no position to read, so centring raises 438
    // instead of falling back to the screen.
    auto form = std::make_shared<ui::Form>("frmWizard");
    EXPECT_EQ(
        Raised([&] { wizard::CenterForm(*form, std::make_shared<com::IUnknown>()); }).Number(),
        438);
}

TEST(ModWizard, IntroductionSetting) {
    testing_support::TestMachine machine;
    // With nothing stored the introduction is shown. An empty stored text is different from none
    // and hides it.
    EXPECT_TRUE(wizard::ShowIntroScreen());
    // The stored text is compared as a whole, ignoring case, so the trailing blank in the last
    // pair is enough to hide the introduction.
    for (const auto& [stored, shown] :
         {std::pair{"showINTRO", true}, std::pair{"", false}, std::pair{"ShowIntro ", false}}) {
        win::SaveSetting(wizard::kIntroApplication, wizard::kIntroSection, wizard::kIntroKey,
                         stored);
        EXPECT_EQ(wizard::ShowIntroScreen(), shown) << stored;
    }
}

}  // namespace
