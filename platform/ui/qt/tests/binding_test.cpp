#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/QtTestApplication.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TabStrip.h"
#include "ui/TreeView.h"
#include "uiqt/QtBinding.h"

namespace {

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(
    new testing_support::QtTestApplication("platform_uiqt_tests"));

// A small form: a tree, two tabs, a button that pops a menu up, a label and a menu bar.
class SampleForm : public ui::Form {
  public:
    SampleForm() : Form("frmSample") {}
    std::shared_ptr<ui::TreeView> tree;
    std::shared_ptr<ui::TabStrip> tabs;
    std::shared_ptr<ui::CommandButton> button;
    std::vector<std::string> log;

  protected:
    void CreateControls() override {
        Caption("Sample & Co");
        Move(0, 0, 6000, 4500);
        tree = Add<ui::TreeView>("tvTree");
        tree->Move(120, 600, 3000, 3000);
        auto& nodes = tree->Nodes();
        nodes.Add("root", "Instruments");
        nodes.Add("root", ui::Relationship::Child, "scope", "VInstr->Scope");
        nodes.Add("root", ui::Relationship::Child, "dmm", "Dmm");
        nodes.Add("dmm", ui::Relationship::Child, "drv", "Driver");
        nodes.Item("root").Expanded(true);
        tabs = Add<ui::TabStrip>("TabStrip1");
        tabs->Move(120, 60, 3000, 450);
        tabs->Tabs().Add(std::nullopt, "VInstr", "Instruments");
        tabs->Tabs().Add(std::nullopt, "Driver", "Drivers");
        button = Add<ui::CommandButton>("cmdMenu");
        button->Caption("&Menu");
        button->Move(3300, 600, 1500, 450);
        auto label = Add<ui::Label>("lblName");
        label->Caption("&Name:");
        label->Move(3300, 1200, 1500, 300);

        auto file = AddMenu("menuFile", "&File");
        file->Add("menuFileOpen", "&Open...");
        auto popup = AddMenu("mnuPopup", "Popup");
        popup->Visible(false);
        popup->Add("mnuFirst", "&First");
        auto literal = popup->Add("mnuChoice", "Driver->A&B");
        literal->UseMnemonic(false);

        tree->OnNodeClick.Connect([this](ui::Node& n) { log.push_back("NodeClick " + n.Key()); });
        tree->OnExpand.Connect([this](ui::Node& n) { log.push_back("Expand " + n.Key()); });
        tree->OnGotFocus.Connect([this] { log.push_back("GotFocus"); });
        tree->OnMouseUp.Connect([this](int b, int, float x, float y) {
            if (b != ui::MouseButton::Right)
                return;
            ui::Node* hit = tree->HitTest(x, y);
            log.push_back(std::string("RightUp ") + (hit ? hit->Key() : "none"));
        });
        tabs->OnClick.Connect([this] { log.push_back("TabClick " + tabs->SelectedItem()->Key()); });
        GetMenu("menuFileOpen").OnClick.Connect([this](ui::Menu& m) { log.push_back(m.Name()); });
        GetMenu("mnuChoice").OnClick.Connect([this](ui::Menu& m) { log.push_back(m.Name()); });
        button->OnClick.Connect([this] {
            ui::Menu* chosen = PopupMenu(GetMenu("mnuPopup"));
            log.push_back("popup returned " + (chosen ? chosen->Name() : std::string("none")));
        });
    }
};

struct BindingFixture : ::testing::Test {
    std::unique_ptr<uiqt::QtBinding> binding;
    std::shared_ptr<SampleForm> form;

    void SetUp() override {
        ui::App().ResetForTesting();
        binding = std::make_unique<uiqt::QtBinding>(false);
        form = std::make_shared<SampleForm>();
        form->Show();
        binding->Sync();
    }
    void TearDown() override {
        binding.reset();
        ui::App().ResetForTesting();
    }
    template <typename T>
    T* WidgetOf(const ui::Control& c) {
        return dynamic_cast<T*>(binding->WidgetOf(c));
    }
    // The row of the node (its Qt::UserRole holds the node's id), or an invalid index.
    QModelIndex RowOf(const std::string& key) {
        const QAbstractItemModel* model = WidgetOf<QAbstractItemView>(*form->tree)->model();
        const QModelIndexList rows =
            model->match(model->index(0, 0), Qt::UserRole,
                         QVariant::fromValue<qulonglong>(form->tree->Nodes().Item(key).Id()), 1,
                         Qt::MatchExactly | Qt::MatchRecursive);
        return rows.isEmpty() ? QModelIndex() : rows.front();
    }
    // A row is open when its first child is drawn.
    static bool Open(const QAbstractItemView* tree, const QModelIndex& row) {
        return tree->visualRect(tree->model()->index(0, 0, row)).isValid();
    }
};

TEST_F(BindingFixture, ClicksOnTheTreeReachTheModel) {
    auto* tree = WidgetOf<QAbstractItemView>(*form->tree);
    ASSERT_NE(tree, nullptr);
    const QRect scope = tree->visualRect(RowOf("scope"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, scope.center());
    EXPECT_EQ(form->tree->SelectedItem(), &form->tree->Nodes().Item("scope"));

    // A right-click selects nothing by itself; the handler finds the node it is over.
    const QRect dmm = tree->visualRect(RowOf("dmm"));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, dmm.center());
    EXPECT_EQ(form->tree->SelectedItem(), &form->tree->Nodes().Item("scope"));

    // The user opens a node from the keyboard.
    tree->setCurrentIndex(RowOf("dmm"));
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_TRUE(form->tree->Nodes().Item("dmm").Expanded());
    EXPECT_EQ(form->log, (std::vector<std::string>{"GotFocus", "NodeClick scope", "RightUp dmm",
                                                   "Expand dmm"}));
    EXPECT_TRUE(form->tree->HasFocus());
}

TEST_F(BindingFixture, TabsAndMenusReachTheModel) {
    auto* bar = WidgetOf<QTabBar>(*form->tabs);
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(form->tabs->SelectedItem()->Key(), "Driver");

    auto* window = binding->WidgetOf(*form);
    auto* menuBar = window->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    ASSERT_EQ(menuBar->actions().size(), 1);  // the popup stays off the bar
    EXPECT_EQ(menuBar->actions()[0]->text(), "&File");
    QMenu* file = menuBar->actions()[0]->menu();
    ASSERT_EQ(file->actions().size(), 1);
    file->actions()[0]->trigger();
    EXPECT_EQ(form->log, (std::vector<std::string>{"TabClick Driver", "menuFileOpen"}));
}

TEST_F(BindingFixture, PopupChoiceComesBackThroughTheModel) {
    std::vector<QString> shown;
    QTimer::singleShot(50, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            shown.push_back(a->text());
        // The second entry: a name with "&" that is shown as written.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(WidgetOf<QPushButton>(*form->button), Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<QString>{"&First", "Driver->A&&B"}));
    EXPECT_EQ(form->log, (std::vector<std::string>{"mnuChoice", "popup returned mnuChoice"}));
}

// A submenu's choice array loaded at run time shows its elements after the separator, and
// the element chosen there clicks with the array's handler and its own index.
TEST_F(BindingFixture, PopupSubmenuShowsElementsLoadedAtRunTime) {
    auto popup = form->AddMenu("mnuNode", "Node");
    popup->Visible(false);
    auto attach = popup->Add("mnuAttach", "A&ttach");
    attach->Add("mnuNew", "&New");
    attach->Add("mnuChoices", "-", 0);
    std::vector<std::string> clicked;
    form->GetMenu("mnuChoices", 0).OnClick.Connect([&clicked](ui::Menu& m) {
        clicked.push_back(m.Caption() + " " + std::to_string(m.Index()));
    });
    for (const char* caption : {"Driver->tvscope", "Driver->tv&dmm"}) {
        ui::Menu& element =
            form->LoadMenu("mnuChoices", static_cast<int>(form->MenuArray("mnuChoices").size()));
        element.Caption(caption);
        element.UseMnemonic(false);
    }
    std::vector<QString> shown;
    QTimer::singleShot(0, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty() || !menu->actions()[0]->menu())
            return;
        QMenu* sub = menu->actions()[0]->menu();
        for (QAction* a : sub->actions())
            shown.push_back(a->isSeparator() ? QString("-") : a->text());
        menu->setActiveAction(menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Right);
        if (QApplication::activePopupWidget() != sub) {
            menu->close();
            return;
        }
        sub->setActiveAction(sub->actions().last());
        QTest::keyClick(sub, Qt::Key_Return);
    });
    ui::Menu* chosen = form->PopupMenu(form->GetMenu("mnuNode"));
    EXPECT_EQ(shown, (std::vector<QString>{"&New", "-", "Driver->tvscope", "Driver->tv&&dmm"}));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Index(), 2);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Driver->tv&dmm 2"}));
}

TEST_F(BindingFixture, CaptionsAndScreenshot) {
    binding->Sync();
    auto* window = binding->WidgetOf(*form);
    EXPECT_EQ(window->windowTitle(), "Sample & Co");  // titles show "&" as written
    EXPECT_EQ(WidgetOf<QPushButton>(*form->button)->text(), "&Menu");
    EXPECT_EQ(WidgetOf<QLabel>(*form->Get<ui::Label>("lblName"))->text(), "Name:");

    // The window follows the model; a change shows after the next sync.
    form->tree->Nodes().Item("scope").Text("Renamed");
    binding->Sync();
    EXPECT_EQ(RowOf("scope").data().toString(), "Renamed");

    const std::filesystem::path shot =
        std::filesystem::path(TVUIQT_SHOT_DIR) / "ui_sample_form.png";
    std::filesystem::remove(shot);
    ASSERT_TRUE(window->grab().save(QString::fromStdString(shot.string())));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    // Unloading the form closes its window.
    form->Unload();
    binding->Sync();
    EXPECT_EQ(binding->WidgetOf(*form), nullptr);
}

// A form loaded but not shown gets its window when it is first shown.
TEST_F(BindingFixture, AHiddenFormGetsItsWindowWhenShown) {
    auto hidden = std::make_shared<SampleForm>();
    hidden->Load();
    binding->Sync();
    EXPECT_EQ(binding->WidgetOf(*hidden), nullptr);
    EXPECT_EQ(binding->WidgetOf(*hidden->button), nullptr);

    hidden->Show();
    binding->Sync();
    QWidget* window = binding->WidgetOf(*hidden);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(WidgetOf<QPushButton>(*hidden->button)->text(), "&Menu");
    EXPECT_EQ(WidgetOf<QAbstractItemView>(*hidden->tree)->model()->rowCount(), 1);

    // Hidden again, it keeps its window.
    hidden->Hide();
    binding->Sync();
    EXPECT_EQ(binding->WidgetOf(*hidden), window);
    EXPECT_FALSE(window->isVisible());
    hidden->Unload();
    binding->Sync();
}

}  // namespace

// A tree drawn anew reaches the widget in one reset of its model, with no insertion of
// rows: the nodes' places, expansion and selection as the model has them.
TEST_F(BindingFixture, ALargeTreeIsDrawnInOneBatch) {
    auto* tree = WidgetOf<QAbstractItemView>(*form->tree);
    ASSERT_NE(tree, nullptr);
    auto& nodes = form->tree->Nodes();
    nodes.Clear();
    constexpr int kItems = 3000;
    for (int i = 0; i < kItems; ++i) {
        const std::string key = "i" + std::to_string(i);
        nodes.Add(key, "Item " + std::to_string(i));
        for (int c = 0; c < 3; ++c) {
            nodes.Add(key, ui::Relationship::Child, key + "c" + std::to_string(c),
                      "Child " + std::to_string(c));
        }
        if (i % 2 == 0)
            nodes.Item(key).Expanded(true);
    }
    form->tree->SelectedItem(&nodes.Item("i1234c2"));
    int resets = 0, insertions = 0;
    const QAbstractItemModel* model = tree->model();
    const auto reset =
        QObject::connect(model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    const auto inserted =
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [&insertions](const QModelIndex&, int, int) { ++insertions; });
    binding->Sync();
    QObject::disconnect(reset);
    QObject::disconnect(inserted);

    EXPECT_EQ(resets, 1);
    EXPECT_EQ(insertions, 0);
    ASSERT_EQ(model->rowCount(), kItems);
    const QModelIndex item = model->index(1234, 0);
    EXPECT_EQ(item.data().toString().toStdString(), "Item 1234");
    ASSERT_EQ(model->rowCount(item), 3);
    EXPECT_EQ(model->index(2, 0, item).data().toString().toStdString(), "Child 2");
    EXPECT_EQ(model->index(2, 0, item).parent(), item);
    EXPECT_EQ(tree->currentIndex(), model->index(2, 0, item));
    EXPECT_TRUE(Open(tree, model->index(1000, 0)));
    EXPECT_FALSE(Open(tree, model->index(1001, 0)));
    // A row without children says it never has any; one with children does not.
    EXPECT_TRUE(model->flags(model->index(2, 0, item)) & Qt::ItemNeverHasChildren);
    EXPECT_FALSE(model->flags(item) & Qt::ItemNeverHasChildren);
    EXPECT_TRUE(model->flags(item) & Qt::ItemIsSelectable);
    // Drawing the window lays the rows out; the selected row, far down, is in sight.
    EXPECT_FALSE(tree->grab().isNull());
    EXPECT_TRUE(tree->visualRect(model->index(0, 0, model->index(0, 0))).isValid());
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
    EXPECT_EQ(tree->indexAt(tree->visualRect(tree->currentIndex()).center()), tree->currentIndex());
}

// From the keyboard the current row moves by the rows shown; right opens a closed row or
// goes to its first child, left closes an open row or goes to its parent. Opening and
// closing reach the model.
TEST_F(BindingFixture, TheKeyboardMovesThroughTheRowsShown) {
    auto* tree = WidgetOf<QAbstractItemView>(*form->tree);
    ASSERT_NE(tree, nullptr);
    const auto press = [this, tree](const char* from, Qt::Key key) {
        tree->setCurrentIndex(RowOf(from));
        QTest::keyClick(tree, key);
        return tree->currentIndex();
    };
    EXPECT_EQ(press("root", Qt::Key_Down), RowOf("scope"));
    EXPECT_EQ(press("dmm", Qt::Key_Up), RowOf("scope"));
    EXPECT_EQ(press("dmm", Qt::Key_Down), RowOf("dmm"));  // the last row shown
    EXPECT_EQ(press("dmm", Qt::Key_Home), RowOf("root"));
    EXPECT_EQ(press("scope", Qt::Key_Right), RowOf("scope"));  // no children

    EXPECT_EQ(press("dmm", Qt::Key_Right), RowOf("dmm"));
    EXPECT_TRUE(Open(tree, RowOf("dmm")));
    EXPECT_TRUE(form->tree->Nodes().Item("dmm").Expanded());
    EXPECT_EQ(press("dmm", Qt::Key_Right), RowOf("drv"));
    EXPECT_EQ(press("dmm", Qt::Key_End), RowOf("drv"));
    EXPECT_EQ(press("drv", Qt::Key_Left), RowOf("dmm"));

    EXPECT_EQ(press("dmm", Qt::Key_Left), RowOf("dmm"));
    EXPECT_FALSE(Open(tree, RowOf("dmm")));
    EXPECT_FALSE(form->tree->Nodes().Item("dmm").Expanded());
    EXPECT_EQ(press("dmm", Qt::Key_Plus), RowOf("dmm"));
    EXPECT_TRUE(form->tree->Nodes().Item("dmm").Expanded());
    EXPECT_EQ(press("dmm", Qt::Key_Minus), RowOf("dmm"));
    EXPECT_FALSE(form->tree->Nodes().Item("dmm").Expanded());

    // "*" opens everything below the row.
    form->tree->Nodes().Add("drv", ui::Relationship::Child, "sess", "Session");
    form->tree->Nodes().Item("root").Expanded(false);
    binding->Sync();
    EXPECT_EQ(press("root", Qt::Key_Asterisk), RowOf("root"));
    for (const char* key : {"root", "dmm", "drv"}) {
        EXPECT_TRUE(Open(tree, RowOf(key))) << key;
        EXPECT_TRUE(form->tree->Nodes().Item(key).Expanded()) << key;
    }
}

// A collapsed node shows its indicator; opened by the user, it shows its children, and
// those expanded in the model below it open with it.
TEST_F(BindingFixture, ACollapsedNodeOpensWithWhatIsExpandedBelowIt) {
    auto* tree = WidgetOf<QAbstractItemView>(*form->tree);
    ASSERT_NE(tree, nullptr);
    auto& nodes = form->tree->Nodes();
    nodes.Add("dmm", ui::Relationship::Child, "drv2", "Second driver");
    nodes.Add("drv2", ui::Relationship::Child, "sess", "Session");
    nodes.Item("drv2").Expanded(true);
    binding->Sync();
    form->log.clear();

    const QModelIndex dmm = RowOf("dmm");
    ASSERT_TRUE(dmm.isValid());
    EXPECT_TRUE(tree->model()->hasChildren(dmm));
    EXPECT_FALSE(Open(tree, dmm));

    // A click on the indicator, in the last indentation before the row (a root's row
    // begins one indentation in), opens it.
    const QRect row = tree->visualRect(dmm);
    const int indentation = tree->visualRect(RowOf("root")).left();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - indentation / 2, row.center().y()));
    EXPECT_TRUE(Open(tree, dmm));
    ASSERT_EQ(tree->model()->rowCount(dmm), 2);
    EXPECT_EQ(RowOf("drv").data().toString().toStdString(), "Driver");
    EXPECT_TRUE(Open(tree, RowOf("drv2")));
    EXPECT_EQ(RowOf("sess").data().toString().toStdString(), "Session");
    EXPECT_TRUE(nodes.Item("dmm").Expanded());
    EXPECT_EQ(form->log, (std::vector<std::string>{"Expand dmm"}));

    // Drawn anew, the opened node stays open; the new rows can be hit.
    binding->Sync();
    EXPECT_TRUE(Open(tree, RowOf("dmm")));
    const QPoint at = tree->visualRect(RowOf("sess")).center();
    const ui::Screen& screen = ui::App().Screen();
    EXPECT_EQ(form->tree->HitTest(static_cast<float>(at.x()) * screen.TwipsPerPixelX(),
                                  static_cast<float>(at.y()) * screen.TwipsPerPixelY()),
              &nodes.Item("sess"));

    // A node below a collapsed one selected in code is the current row.
    nodes.Item("dmm").Expanded(false);
    form->tree->SelectedItem(&nodes.Item("sess"));
    binding->Sync();
    EXPECT_EQ(tree->currentIndex(), RowOf("sess"));
}

// Rows are read from their nodes when drawn: a node removed before the next drawing
// leaves its row empty, and a click on it reaches no node.
TEST_F(BindingFixture, ARowWhoseNodeWentShowsNothing) {
    auto* tree = WidgetOf<QAbstractItemView>(*form->tree);
    ASSERT_NE(tree, nullptr);
    const QPersistentModelIndex scope = RowOf("scope");
    const QRect rect = tree->visualRect(scope);
    EXPECT_EQ(scope.data().toString().toStdString(), "VInstr->Scope");
    form->tree->Nodes().Remove("scope");
    EXPECT_FALSE(scope.data().isValid());
    EXPECT_FALSE(scope.data(Qt::DecorationRole).isValid());
    form->log.clear();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(form->tree->SelectedItem(), nullptr);
    for (const std::string& entry : form->log)
        EXPECT_EQ(entry.find("NodeClick"), std::string::npos) << entry;
    binding->Sync();
    EXPECT_EQ(tree->model()->rowCount(RowOf("root")), 1);
}
