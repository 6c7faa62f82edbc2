#include "Tour.h"

#include "TourWizard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "com/Dispatch.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/Screen.h"
#include "ui/TabStrip.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"
#include "ui/UserInput.h"
#include "uiqt/QtBinding.h"

namespace panel {

namespace {

// Right-clicks the first instrument of the instruments view where the tree shows it, and
// draws the window with the popup that opens over it into the file; the popup is then
// closed without a choice. Answers the popup's object name, empty when none opened.
std::string ShootInstrumentPopup(uiqt::QtBinding& binding, ui::Form& window,
                                 const std::string& file) {
    auto tabs = window.Get<ui::TabStrip>("TabStrip1");
    auto tree = window.Get<ui::TreeView>("tvTree");
    ui::Tab* instruments = nullptr;
    for (const auto& tab : tabs->Tabs()) {
        if (tab->Key() == "VInstr")
            instruments = tab.get();
    }
    if (!instruments || !ui::UserInput::SelectTab(*instruments))
        return "";
    const auto& roots = tree->Nodes().Roots();
    ui::Node* node = roots.empty() ? nullptr : roots[0]->Child();
    if (!node)
        return "";
    binding.Sync();
    auto* view = qobject_cast<QAbstractItemView*>(binding.WidgetOf(*tree));
    QWidget* shown = binding.WidgetOf(window);
    if (!view || !shown)
        return "";
    // A row's Qt::UserRole holds its node's id.
    const QModelIndexList rows = view->model()->match(view->model()->index(0, 0), Qt::UserRole,
                                                      QVariant::fromValue<qulonglong>(node->Id()),
                                                      1, Qt::MatchExactly | Qt::MatchRecursive);
    if (rows.isEmpty())
        return "";
    // The popup opens at the pointer, which a user's right click leaves on the node.
    const QPoint at = view->visualRect(rows.front()).center();
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    const ui::Screen& screen = ui::App().Screen();
    const ui::Point point = std::make_pair(static_cast<float>(at.x()) * screen.TwipsPerPixelX(),
                                           static_cast<float>(at.y()) * screen.TwipsPerPixelY());
    std::string name;
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        name = popup->objectName().isEmpty() ? "popup" : popup->objectName().toStdString();
        const QPoint origin = shown->mapToGlobal(QPoint(0, 0));
        const QRect windowRect(origin, shown->size());
        const QRect area = windowRect.united(popup->geometry());
        QPixmap picture(area.size());
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawPixmap(origin - area.topLeft(), shown->grab());
        painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
        painter.end();
        if (!picture.save(QString::fromStdString(file)))
            name.clear();
        popup->close();
    });
    ui::UserInput::RightClickNode(*node, point);
    return name;
}

// The About box, opened from the Help menu and closed by OK; then the Options dialog,
// which is modal: it is drawn and cancelled from the event loop that runs it.
int ShowDialogs(uiqt::QtBinding& binding, ui::Form& window, const std::string& folder) {
    int failures = 0;
    ui::Form* about = nullptr;
    if (ui::UserInput::ChooseMenu(window.GetMenu("menuHelpAbout")))
        about = ui::App().FindForm("formAbout");
    if (!about) {
        std::fprintf(stderr, "tour: the About box did not open\n");
        ++failures;
    } else {
        failures += !SavePicture(binding, *about, folder + "/about.png");
        failures += !ui::UserInput::Click(*about->Get<ui::CommandButton>("cmdOK"));
    }
    bool shown = false;
    // The drawing is dropped with this guard should the dialog not open.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        ui::Form* options = ui::App().FindForm("formOptions");
        if (!options)
            return;
        shown = SavePicture(binding, *options, folder + "/options.png");
        ui::UserInput::Click(*options->Get<ui::CommandButton>("cmdCancel"));
    });
    ui::UserInput::ChooseMenu(window.GetMenu("menuViewOptions"));
    if (!shown) {
        std::fprintf(stderr, "tour: the Options dialog was not drawn\n");
        ++failures;
    }
    std::printf("dialogs %d\n", failures);
    return failures;
}

// The instructions: docked beside the configuration (after one tick of the window's
// timer, which shows the topic of the help context), then floating in their own window,
// then docked again; and the help window of Help, Contents. Prints the topics shown.
// One tick of the form's help-context timer, as 250 ms of a user's time would give: the
// instructions then show the topic of what has the focus.
void TickContextLookup(ui::Form& form) {
    if (auto* timer = dynamic_cast<ui::Timer*>(form.Find("timerContextLookup")))
        timer->OnTimer.Raise();
}

int ShowInstructions(uiqt::QtBinding& binding, ui::Form& window, const std::string& folder) {
    int failures = 0;
    const auto topic = [](ui::Form& form) {
        ui::Control* viewer = form.Find("HelpXtender1");
        return viewer ? com::Invoke(viewer->Object(), "TopicURL", com::InvokeKind::PropertyGet)
                            .ToString()
                      : std::string("-");
    };
    TickContextLookup(window);
    failures += !SavePicture(binding, window, folder + "/instructions-docked.png");
    const std::string docked = topic(window);
    ui::Form* floating = nullptr;
    auto toolbar = window.Get<ui::Toolbar>("toolInstructions");
    if (ui::UserInput::ClickToolbarButton(toolbar->Buttons().Item("Float")))
        floating = ui::App().FindForm("formHelp");
    std::string floated = "-";
    if (!floating || !floating->Visible()) {
        std::fprintf(stderr, "tour: the instructions did not float\n");
        ++failures;
    } else {
        floated = topic(*floating);
        failures += !SavePicture(binding, *floating, folder + "/instructions-floating.png");
        auto dock = floating->Get<ui::Toolbar>("tbHelpNavigation");
        failures += !ui::UserInput::ClickToolbarButton(dock->Buttons().Item("Dock"));
    }
    ui::Form* help = nullptr;
    if (ui::UserInput::ChooseMenu(window.GetMenu("menuHelpContents")))
        help = ui::App().FindForm("HtmlHelpWindow");
    std::string contents = "-";
    if (!help || !help->Visible()) {
        std::fprintf(stderr, "tour: Help, Contents did not open the help window\n");
        ++failures;
    } else {
        if (ui::Control* viewer = help->Find("viewer"))
            contents =
                com::Invoke(viewer->Object(), "TopicURL", com::InvokeKind::PropertyGet).ToString();
        failures += !SavePicture(binding, *help, folder + "/help-contents.png");
        ui::UserInput::CloseForm(*help);
    }
    std::printf("instructions %s %s %s\n", docked.c_str(), floated.c_str(), contents.c_str());
    return failures;
}

}  // namespace

bool SavePicture(uiqt::QtBinding& binding, const ui::Form& form, const std::string& file) {
    binding.Sync();
    QWidget* widget = binding.WidgetOf(form);
    if (widget && widget->grab().save(QString::fromStdString(file)))
        return true;
    std::fprintf(stderr, "tour: %s cannot be written\n", file.c_str());
    return false;
}

int RunTour(uiqt::QtBinding& binding, const std::string& folder) {
    ui::Form* window = ui::App().FindForm("frmConfig");
    if (!window) {
        std::fprintf(stderr, "tour: the main window is not open\n");
        return 1;
    }
    std::filesystem::create_directories(folder);
    auto tabs = window->Get<ui::TabStrip>("TabStrip1");
    auto tree = window->Get<ui::TreeView>("tvTree");
    auto list = window->Get<ui::ListView>("lvAttributes");
    int failures = 0;
    std::vector<ui::Tab*> shown;
    for (const auto& tab : tabs->Tabs())
        shown.push_back(tab.get());
    const std::string popupFile = folder + "/panel-popup-VInstr.png";
    const std::string popup = ShootInstrumentPopup(binding, *window, popupFile);
    if (popup.empty()) {
        std::fprintf(stderr, "tour: %s cannot be written\n", popupFile.c_str());
        ++failures;
    }
    int n = 0;
    for (ui::Tab* tab : shown) {
        ++n;
        if (!ui::UserInput::SelectTab(*tab)) {
            std::fprintf(stderr, "tour: tab %s cannot be selected\n", tab->Key().c_str());
            ++failures;
            continue;
        }
        const auto& roots = tree->Nodes().Roots();
        if (!roots.empty() && roots[0]->Child())
            ui::UserInput::ClickNode(*roots[0]->Child());
        TickContextLookup(*window);
        const std::string file = folder + "/panel-" + std::to_string(n) + "-" + tab->Key() + ".png";
        failures += !SavePicture(binding, *window, file);
        std::printf("%s %d %d\n", tab->Key().c_str(), tree->Nodes().Count(),
                    list->ListItems().Count());
    }
    std::printf("popup %s\n", popup.c_str());
    failures += ShowDialogs(binding, *window, folder);
    failures += ShowInstructions(binding, *window, folder);
    failures += TourWizard(binding, *window, folder);
    std::fflush(stdout);
    if (!ui::UserInput::CloseForm(*window)) {
        std::fprintf(stderr, "tour: the main window did not close\n");
        QCoreApplication::exit(1);
        return 1;
    }
    return failures == 0 && !shown.empty() ? 0 : 1;
}

}  // namespace panel
