/*
 * Draws the model's forms as Qt widgets and carries the user's input back to the model. Sync walks
 * the loaded forms and their controls, finds each one's entry by control id and rewrites a widget
 * only when its control's revision differs from the one last drawn. In the other direction, Qt
 * callbacks keep ids rather than pointers, look the control up again when they run, and act inside
 * Guarded, which shows errors and schedules the next Sync. The syncing flag separates the two
 * directions: while it is set, nested Syncs and the resize, focus and toggle echoes of drawing are
 * ignored. Message boxes, file dialogs, modal forms and popup menus run nested event loops, so
 * scheduled Syncs go on while they wait.
 */
#include "uiqt/QtBinding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "com/ComError.h"
#include "ui/Application.h"
#include "ui/Caption.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/CommonDialog.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Line.h"
#include "ui/ListBox.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/OptionButton.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "ui/StatusBar.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"
#include "ui/UpDown.h"
#include "ui/UserInput.h"
#include "win/Paths.h"

namespace uiqt {

namespace {

// fromStdString decodes UTF-8 and toStdString encodes it, so the model's texts pass both ways as
// UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Asked of the model's screen at each call, so a changed scale is followed without anything to
// refresh here.
float TwipsX() {
    return ui::App().Screen().TwipsPerPixelX();
}
float TwipsY() {
    return ui::App().Screen().TwipsPerPixelY();
}
// Rounds to the nearest pixel, halves away from zero. At 15 twips a pixel, a tree indentation of
// 285 becomes 19 pixels, while 22 twips give 1 pixel and 23 give 2.
int PixelsX(float twips) {
    return static_cast<int>(std::lround(twips / TwipsX()));
}
int PixelsY(float twips) {
    return static_cast<int>(std::lround(twips / TwipsY()));
}
// Not rounded, so a pointer position between two pixels keeps its fraction on the way to the
// model.
float ToTwipsX(double pixels) {
    return static_cast<float>(pixels) * TwipsX();
}
float ToTwipsY(double pixels) {
    return static_cast<float>(pixels) * TwipsY();
}

// A value with its top bit set names a system colour by its low byte and is answered from the
// application's palette, so it follows the theme. Any other value holds red in the lowest byte,
// then green, then blue: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorOf(std::int32_t color) {
    // Unsigned, so that the top bit can be tested and the shifts bring in no sign bits.
    const auto c = static_cast<std::uint32_t>(color);
    if ((c & 0x80000000u) != 0) {
        const QPalette palette = QApplication::palette();
        switch (c & 0xFFu) {
            case 0x05:
                return palette.color(QPalette::Base);
            case 0x08:
                return palette.color(QPalette::WindowText);
            case 0x0D:
                return palette.color(QPalette::Highlight);
            case 0x10:
                return palette.color(QPalette::Dark);
            case 0x12:
                return palette.color(QPalette::ButtonText);
            // Listed with the default: an index without a case of its own also gets the button
            // colour.
            case 0x0F:
            default:
                return palette.color(QPalette::Button);
        }
    }
    return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                  static_cast<int>((c >> 16) & 0xFFu));
}

// No value means the model asks for no particular shape. The callers then unset the widget's
// cursor, which lets it inherit its parent's, or in Sync take off the override cursor.
std::optional<Qt::CursorShape> CursorOf(int pointer) {
    switch (pointer) {
        case ui::MousePointer::Arrow:
            return Qt::ArrowCursor;
        case ui::MousePointer::Cross:
            return Qt::CrossCursor;
        case ui::MousePointer::IBeam:
            return Qt::IBeamCursor;
        case ui::MousePointer::SizeNESW:
            return Qt::SizeBDiagCursor;
        case ui::MousePointer::SizeNS:
            return Qt::SizeVerCursor;
        case ui::MousePointer::SizeNWSE:
            return Qt::SizeFDiagCursor;
        case ui::MousePointer::SizeWE:
            return Qt::SizeHorCursor;
        case ui::MousePointer::UpArrow:
            return Qt::UpArrowCursor;
        case ui::MousePointer::Hourglass:
            return Qt::WaitCursor;
        case ui::MousePointer::NoDrop:
            return Qt::ForbiddenCursor;
        case ui::MousePointer::SizeAll:
            return Qt::SizeAllCursor;
        default:
            return std::nullopt;
    }
}

// The model's mouse button set: 1 left, 2 right, 4 middle.
int ButtonsOf(Qt::MouseButtons buttons) {
    // A press or release passes one button, a move passes all those held down: left with right
    // gives 1 | 2 = 3. A button the model does not know adds nothing, so the result can be 0.
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= ui::MouseButton::Left;
    if (buttons & Qt::RightButton)
        b |= ui::MouseButton::Right;
    if (buttons & Qt::MiddleButton)
        b |= ui::MouseButton::Middle;
    return b;
}

// A set as well: Ctrl held with Shift gives both masks joined.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ui::ShiftMask::Shift;
    if (modifiers & Qt::ControlModifier)
        s |= ui::ShiftMask::Ctrl;
    if (modifiers & Qt::AltModifier)
        s |= ui::ShiftMask::Alt;
    return s;
}

// Null when the id finds no control or one of another type, since dynamic_cast passes null
// through. Callbacks use it at the moment they run, because the control may have gone since they
// were connected.
template <typename T>
T* Find(std::uint64_t id) {
    return dynamic_cast<T*>(ui::Control::FromId(id));
}

// "Ini Files (*.ini)|*.ini|All Files (*.*)|*.*" as Qt writes its name filters: each text
// without a pattern list of its own, followed by its patterns.
QStringList QtFilters(const std::string& filter) {
    // An empty filter splits into one empty part, which makes no pair, so the result is empty and
    // AskFileName sets no name filters.
    QStringList parts = Q(filter).split('|');
    QStringList out;
    // Texts and patterns alternate, so the loop goes by twos; a last text without its pattern is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt parts patterns with spaces, not semicolons. "Ini Files (*.ini)|*.ini;*.cfg" is cut to
        // "Ini Files" at the bracket and comes out as "Ini Files (*.ini *.cfg)".
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(';', ' ');
        out << parts[i].split('(').first().trimmed() + " (" + patterns + ")";
    }
    return out;
}

// A static inside the function is made at the first call, so a library may register its kinds even
// while other statics are still being set up.
std::unordered_map<std::string, WidgetKind>& WidgetKinds() {
    static std::unordered_map<std::string, WidgetKind> kinds;
    return kinds;
}

// Null for a type name nobody registered. The pointer leads into the map and stays good when
// further kinds are added, because an unordered_map does not move its elements.
const WidgetKind* KindOf(const ui::Control& c) {
    auto it = WidgetKinds().find(c.TypeName());
    return it == WidgetKinds().end() ? nullptr : &it->second;
}

}  // namespace

// Registering a name again replaces its kind. Register before a control of that type is first
// drawn: Update looks the kind up anew each time, and would otherwise hand its update function a
// widget that its create function did not make.
void RegisterWidgetKind(const std::string& typeName, WidgetKind kind) {
    WidgetKinds()[typeName] = std::move(kind);
}

// The binding's whole state, shared with the widget classes below, which hold a reference to it
// and reach the model through Guarded.
struct QtBinding::Impl {
    // What stands for one control or form on the screen. An entry is made at the first visit by
    // Sync and erased by the first Sync that no longer meets its control.
    struct Entry {
        // Becomes null by itself when Qt deletes the widget, for example together with its parent,
        // so a stale entry never leads to freed memory.
        QPointer<QWidget> widget;
        QWidget* client = nullptr;  // a form's inner area
        // A child of the form's window, as client is. Both are plain pointers and may be used only
        // while widget is not null; for controls that are not forms both stay null.
        QMenuBar* menuBar = nullptr;
        // Cleared when Create makes no widget, as for a timer or an image list, so that later
        // Syncs do not ask again.
        bool visual = true;
        // Set back to false for all entries as Sync begins and to true as each is visited; what is
        // still false at the end is removed.
        bool seen = false;
        // The control's revision when it was last drawn. Code that makes or moves a widget puts it
        // back to 0 to have everything drawn again.
        std::uint64_t revision = 0;
        // Kept apart from revision so that the menus are rebuilt only when they changed, not
        // whenever the form is redrawn.
        std::uint64_t menuRevision = 0;
    };

    QtBinding& self;
    std::unordered_map<std::uint64_t, Entry> entries;
    // True while Sync runs. The widgets' own reactions to being drawn test it so as not to report
    // a user's gesture.
    bool syncing = false;
    // True while a Sync is waiting in the event loop, which keeps many changes in one event down
    // to a single redraw.
    bool scheduled = false;
    bool quitWhenNoForms = false;
    // Drives the model's clock when asked to, and is also the context object of Schedule's pending
    // calls, even when it was never started.
    QTimer clockTimer;
    QElapsedTimer elapsed;
    // The form id and event loop of each RunModal in progress, the innermost last. The loops live
    // on RunModal's stack, so an entry must go before its function returns.
    std::vector<std::pair<std::uint64_t, QEventLoop*>> modalLoops;
    // Decoded pictures by the hash of their bytes, kept as long as the binding, so that redrawing
    // a control does not decode its picture again.
    std::unordered_map<std::size_t, QPixmap> pixmaps;
    // The id of the control that had the model's focus at the last Sync, or 0 for none. It lets
    // Sync move the window's focus only when the model's has changed.
    std::uint64_t lastFocus = 0;

    explicit Impl(QtBinding& binding) : self(binding) {}

    void Schedule() {
        // During a Sync nothing is queued, otherwise drawing itself could keep asking for the next
        // drawing.
        if (syncing || scheduled)
            return;
        scheduled = true;
        // Bound to a member, the call is dropped with the binding.
        QTimer::singleShot(0, &clockTimer, [this] {
            // A direct Sync, as from RunModal or AskFileName, may have run in the meantime and
            // cleared the flag; the waiting call then has nothing left to do.
            if (scheduled)
                self.Sync();
        });
    }

    // Runs the model's handling of one gesture; an error it raises is shown, not thrown
    // through Qt.
    void Guarded(const std::function<void()>& f) {
        // f runs at once, not later, so what it captures only has to last for this call. It still
        // captures ids, because the handlers it sets off may remove controls while it runs.
        try {
            f();
        } catch (const com::ComError& e) {
            Report("Run-time error '" + std::to_string(e.Number()) + "':\n\n" + e.Description());
        } catch (const std::exception& e) {
            Report(e.what());
        }
        // Reached after an error too: the handler may have changed part of the model before it
        // failed, and the windows must show that.
        Schedule();
    }

    // The box runs an event loop of its own until it is closed, so timers and waiting Syncs go on
    // behind it.
    void Report(const std::string& text) {
        QMessageBox::critical(nullptr, Q(ui::App().Title()), Q(text));
    }

    // An empty picture gives a null pixmap, which callers test or draw as nothing.
    QPixmap PixmapOf(const ui::Picture& picture) {
        if (picture.Empty())
            return {};
        const std::size_t key = std::hash<std::string>{}(picture.data);
        auto it = pixmaps.find(key);
        if (it != pixmaps.end())
            return it->second;
        QPixmap pixmap;
        // Qt recognises the format from the bytes. If it cannot, the pixmap stays null and is
        // stored like any other, so the same data is not tried again.
        pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.data.data()),
                            static_cast<uint>(picture.data.size()));
        return pixmaps[key] = pixmap;
    }

    // An empty icon when there is no image list, no key, or no image of that key.
    QIcon IconOf(const std::shared_ptr<ui::ImageList>& images, const std::string& key) {
        if (!images || key.empty())
            return {};
        if (ui::ListImage* image = images->ListImages().Find(key)) {
            return QIcon(PixmapOf(image->Picture()));
        }
        return {};
    }

    // Menus

    static QString MenuText(const ui::Menu& m) {
        // Qt reads an ampersand in a menu text as the mark of a mnemonic, so a caption that does
        // not use mnemonics goes through LiteralCaption first.
        return Q(m.UseMnemonic() ? m.Caption() : ui::LiteralCaption(m.Caption()));
    }

    // Builds the menu's entries from the model, submenus by recursion. With inBar, opening a
    // submenu and choosing an item are connected to the model. Without it nothing is connected:
    // AskPopupChoice reads the chosen item's id from the action and returns the item.
    void FillMenu(QMenu* qmenu, ui::Menu& menu, bool inBar) {
        // Emptied first because OpenMenu fills the same menu again each time it opens.
        qmenu->clear();
        for (const auto& item : menu.Items()) {
            if (!item->Visible())
                continue;
            if (item->IsSeparator()) {
                qmenu->addSeparator();
                continue;
            }
            // The actions keep the id, since the item may be gone by the time the user chooses it.
            const std::uint64_t id = item->Id();
            // An item with entries of its own becomes a submenu. It gets no id as action data and
            // no triggered handler, only the opening.
            if (!item->Items().empty()) {
                QMenu* sub = qmenu->addMenu(MenuText(*item));
                sub->setEnabled(item->Enabled());
                FillMenu(sub, *item, inBar);
                if (inBar) {
                    QObject::connect(sub, &QMenu::aboutToShow, sub,
                                     [this, sub, id] { OpenMenu(sub, id); });
                }
                continue;
            }
            QAction* action = qmenu->addAction(MenuText(*item));
            // Read back by AskPopupChoice once the popup has closed.
            action->setData(QVariant::fromValue<qulonglong>(id));
            // Checkable only while it is checked, so an unchecked item is drawn as a plain one
            // without an empty box.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            action->setEnabled(item->Enabled());
            if (inBar) {
                QObject::connect(action, &QAction::triggered, action, [this, id] {
                    Guarded([id] {
                        // ChooseMenu is told not to open the parents: each menu above the item
                        // already raised its Click through OpenMenu as the user opened it.
                        if (ui::Menu* m = ui::Menu::FromId(id))
                            ui::UserInput::ChooseMenu(*m, false);
                    });
                });
            }
        }
    }

    // A menu of the bar opens: its Click lets the code set the items, then they are shown.
    void OpenMenu(QMenu* qmenu, std::uint64_t id) {
        // Runs inside aboutToShow, before the menu is painted, so what the Click handler adds,
        // hides or checks is already there when the user sees it.
        Guarded([this, qmenu, id] {
            ui::Menu* m = ui::Menu::FromId(id);
            if (!m)
                return;
            ui::UserInput::OpenMenu(*m);
            // Looked up again because the handler that just ran may have removed this very menu;
            // it is then left as it was.
            if ((m = ui::Menu::FromId(id)))
                FillMenu(qmenu, *m, true);
        });
    }

    // Rebuilds the whole bar; SyncForm calls it when the form's menu revision has changed. Each
    // menu is filled here and once more whenever it opens, after its Click.
    void FillMenuBar(QMenuBar* bar, ui::Form& form) {
        bar->clear();
        for (const auto& menu : form.Menus()) {
            if (!menu->Visible())
                continue;
            QMenu* qmenu = bar->addMenu(MenuText(*menu));
            qmenu->setEnabled(menu->Enabled());
            FillMenu(qmenu, *menu, true);
            const std::uint64_t id = menu->Id();
            QObject::connect(qmenu, &QMenu::aboutToShow, qmenu,
                             [this, qmenu, id] { OpenMenu(qmenu, id); });
        }
    }

    // Widgets

    QWidget* Create(ui::Control& c, QWidget* parent);
    void Update(ui::Control& c, QWidget& w);
    void SyncForm(ui::Form& form);
    void SyncChildren(ui::Control& container, QWidget* parent, bool restack);
    void SyncControl(ui::Control& c, QWidget* parent);
};

namespace {

using Impl = QtBinding::Impl;

// A form's window: closing it asks the form, sizing it sizes the form.
class FormWindow : public QWidget {
  public:
    FormWindow(Impl& impl, std::uint64_t id) : impl_(impl), id_(id) {}

  protected:
    // The event is always ignored, so Qt never closes the window on its own. CloseForm lets the
    // form decide; if it unloads, the next Sync takes the window away, and if it refuses, nothing
    // has happened to the window.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        const auto id = id_;
        impl_.Guarded([id] {
            if (auto* form = Find<ui::Form>(id))
                ui::UserInput::CloseForm(*form);
        });
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A resize made by SyncForm carries the model's own size and must not be sent back as the
        // user's.
        if (impl_.syncing)
            return;
        const auto id = id_;
        const QSize size = event->size();
        impl_.Guarded([id, size] {
            auto* form = Find<ui::Form>(id);
            if (!form)
                return;
            // Qt reports the size inside the window frame, ResizeForm wants the outer size. The
            // frame is what the form's outer size has beyond its inner one: with 6120 outside and
            // 6000 inside, a window dragged to 500 pixels at 15 twips gives 7500 + 120 = 7620.
            const float frameWidth = form->Width() - form->ScaleWidth();
            const float frameHeight = form->Height() - form->ScaleHeight();
            // The menu bar lies within Qt's size but outside the form's scale height, so its share
            // is taken off again.
            const float menu = form->HasMenuBar() ? 20 * TwipsY() : 0;
            ui::UserInput::ResizeForm(*form, ToTwipsX(size.width()) + frameWidth,
                                      ToTwipsY(size.height()) - menu + frameHeight);
        });
    }

  private:
    Impl& impl_;
    std::uint64_t id_;
};

// Picture boxes, user controls and controls of unknown kinds: a coloured area, with the
// picture if any, that passes the mouse on.
class ControlWidget : public QWidget {
  public:
    ControlWidget(Impl& impl, std::uint64_t id, QWidget* parent)
        : QWidget(parent), impl_(impl), id_(id) {
        // Qt otherwise reports moves only while a button is down, and the model's MouseMove is
        // wanted without one too.
        setMouseTracking(true);
        // Fills the area with the palette's window colour, which Update sets from the control's
        // BackColor.
        setAutoFillBackground(true);
    }
    // Set by Update for picture boxes only, like the two fields below; for other controls they
    // keep these values and only the background shows.
    QPixmap picture;
    bool stretch = false;
    bool border = false;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        QPainter painter(this);
        if (!picture.isNull()) {
            if (stretch) {
                painter.drawPixmap(rect(), picture);
            } else {
                // Unstretched, the picture keeps its own size at the top left and is cut off at
                // the widget's edge.
                painter.drawPixmap(0, 0, picture);
            }
        }
        // A one pixel outline runs along the rectangle's far edges as well, so the rectangle is a
        // pixel smaller each way: in a widget of 100 by 50 it is 99 by 49, and its outline covers
        // columns 0 to 99.
        if (border)
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // None of the three handlers calls QWidget's own, which would let the event travel on to the
    // parent; the container would then hear a press meant for its child.
    void mousePressEvent(QMouseEvent* e) override { Mouse(e, 0); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, 1); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, 2); }

  private:
    // what is 0 for a press, 1 for a move and 2 for a release. A move has no button of its own in
    // Qt, so the buttons held are passed instead.
    void Mouse(QMouseEvent* e, int what) {
        const auto id = id_;
        const int button = what == 1 ? ButtonsOf(e->buttons()) : ButtonsOf(e->button());
        const int shift = ShiftOf(e->modifiers());
        const float x = ToTwipsX(e->position().x()), y = ToTwipsY(e->position().y());
        impl_.Guarded([=] {
            auto* c = ui::Control::FromId(id);
            if (!c)
                return;
            if (what == 0)
                ui::UserInput::MouseDown(*c, button, shift, x, y);
            if (what == 1)
                ui::UserInput::MouseMove(*c, button, shift, x, y);
            if (what == 2)
                ui::UserInput::MouseUp(*c, button, shift, x, y);
        });
    }
    Impl& impl_;
    std::uint64_t id_;
};

// A text box: each typed character goes through the model (KeyPress may drop it); the
// model's text is then shown.
class TextEdit : public QLineEdit {
  public:
    TextEdit(Impl& impl, std::uint64_t id, QWidget* parent)
        : QLineEdit(parent), impl_(impl), id_(id) {
        // textEdited comes only from the user's editing, not from setText, so drawing the model's
        // text does not come back through here.
        QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Paste, cut and undo: the new text as a whole.
            const auto id = id_;
            const std::string value = text.toStdString();
            impl_.Guarded([id, value] {
                auto* box = Find<ui::TextBox>(id);
                // UserInput is not involved in this path, so whether the box takes input and is
                // not locked is asked here.
                if (box && box->AcceptsInput() && !box->Locked())
                    box->Text(value);
            });
        });
    }

  protected:
    // Sorts the keys three ways. Enter and Esc go to the form for its default and cancel buttons;
    // printable characters, Backspace and Delete change the model's text; arrows, shortcuts and
    // the rest stay with QLineEdit. For the second group the widget is not touched: the next Sync
    // shows what the model made of the key.
    void keyPressEvent(QKeyEvent* e) override {
        const auto id = id_;
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            impl_.Guarded([id, key] {
                auto* box = Find<ui::TextBox>(id);
                if (box && box->ParentForm()) {
                    ui::UserInput::PressKey(*box->ParentForm(), key == Qt::Key_Escape
                                                                    ? ui::KeyCode::Escape
                                                                    : ui::KeyCode::Return);
                }
            });
            return;
        }
        const QString text = e->text();
        const bool erase = key == Qt::Key_Backspace || key == Qt::Key_Delete;
        // isPrint leaves out control characters such as Tab. With Ctrl or Alt held the key is a
        // shortcut, such as copy or paste, and QLineEdit handles it.
        const bool typed = !text.isEmpty() && text[0].isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!typed && !erase) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        // Taken from the widget, because arrow keys and the mouse move the cursor there without
        // the model hearing of it.
        int start = hasSelectedText() ? selectionStart() : cursorPosition();
        int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
        // Without a selection an erase takes one character. With the cursor at 3 in "abcd",
        // Backspace takes start 2 and length 1, the c; Delete takes start 3 and length 1, the d.
        // At either end of the text the length stays 0 and nothing is removed.
        if (erase && length == 0) {
            if (key == Qt::Key_Backspace && start > 0) {
                --start;
                length = 1;
            } else if (key == Qt::Key_Delete && start < QLineEdit::text().size()) {
                length = 1;
            }
        }
        const std::string chars = text.toStdString();
        impl_.Guarded([id, start, length, erase, chars] {
            auto* box = Find<ui::TextBox>(id);
            if (!box || !box->AcceptsInput() || box->Locked())
                return;
            // The widget's cursor and selection are carried into the model first, so that the
            // change happens where the user sees the cursor.
            box->SelStart(start);
            box->SelLength(length);
            if (erase) {
                // Replacing the selection by an empty text is the erasing.
                box->SelText("");
            } else {
                ui::UserInput::TypeText(*box, chars);
            }
        });
    }

  private:
    Impl& impl_;
    std::uint64_t id_;
};

// Trees and report lists: clicks on rows go to the model as node or item gestures at
// the real pointer position; a press on a branch arrow is the view's own.
// A row's Qt::UserRole holds its node's id or its list item's index.
template <typename View>
class RowWidget : public View {
  public:
    RowWidget(Impl& impl, std::uint64_t id, QWidget* parent) : View(parent), impl_(impl), id_(id) {
        this->setMouseTracking(true);
    }

  protected:
    // Whether the point is on the row's branch arrow, and what a left press there does: a
    // report list's rows have none.
    virtual bool OnBranch(const QModelIndex&, QPoint) const { return false; }
    virtual void PressBranch(QMouseEvent*, const QModelIndex&) {}

    // The view's own handler is not called, so Qt selects nothing by itself; the selection comes
    // from the model at the next Sync. A press on a row is only remembered, since ClickNode and
    // ClickItem play the whole gesture, MouseDown included, at the release.
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex row = this->indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && row.isValid() &&
            OnBranch(row, e->position().toPoint())) {
            PressBranch(e, row);
            return;
        }
        pressed_ = row;
        if (!row.isValid())
            Gesture(e, 0, {});
    }
    // Only a release on the row that was pressed counts as a click; dragging to another row and
    // letting go does nothing. Over empty space the release is reported wherever the press was.
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QModelIndex row = this->indexAt(e->position().toPoint());
        if (row.isValid() && pressed_ == row) {
            Gesture(e, 2, row);
        } else if (!row.isValid()) {
            Gesture(e, 3, {});
        }
        pressed_ = QPersistentModelIndex();
    }
    // Qt sends this in place of the second press, so pressed_ stays empty and the second release
    // on the row makes no further click. A double-click on a branch arrow does no more than its
    // first press did.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const QModelIndex row = this->indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && row.isValid() &&
            !OnBranch(row, e->position().toPoint())) {
            Gesture(e, 4, row);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const auto id = id_;
        const int buttons = ButtonsOf(e->buttons()), shift = ShiftOf(e->modifiers());
        const float x = ToTwipsX(e->position().x()), y = ToTwipsY(e->position().y());
        impl_.Guarded([=] {
            if (auto* c = ui::Control::FromId(id))
                ui::UserInput::MouseMove(*c, buttons, shift, x, y);
        });
    }

  private:
    // what: 0 press on nothing, 2 release on a row, 3 release on nothing, 4 double-click.
    void Gesture(QMouseEvent* e, int what, const QModelIndex& row) {
        const auto id = id_;
        // Read before any handler runs: a handler may have the rows drawn anew, and the index
        // would then lead nowhere. For a tree this is the node's id, for a list the item's index
        // from 1.
        const std::uint64_t itemId = row.isValid() ? row.data(Qt::UserRole).toULongLong() : 0;
        const int button = ButtonsOf(e->button()), shift = ShiftOf(e->modifiers());
        const float x = ToTwipsX(e->position().x()), y = ToTwipsY(e->position().y());
        const ui::Point at = std::make_pair(x, y);
        impl_.Guarded([=] {
            ui::Control* c = ui::Control::FromId(id);
            if (!c)
                return;
            if (what == 0) {
                ui::UserInput::MouseDown(*c, button, shift, x, y);
                return;
            }
            if (what == 3) {
                ui::UserInput::MouseUp(*c, button, shift, x, y);
                // Only the left button clicks; the right one ends with its MouseUp.
                if (button == ui::MouseButton::Left)
                    ui::UserInput::Click(*c, x, y);
                return;
            }
            const bool right = button == ui::MouseButton::Right;
            if (auto* tree = dynamic_cast<ui::TreeView*>(c)) {
                // Null when the node was removed after the last drawing; the gesture is then
                // dropped.
                ui::Node* node = tree->Nodes().FindId(itemId);
                if (!node)
                    return;
                if (what == 4) {
                    ui::UserInput::DoubleClickNode(*node, at);
                } else if (right) {
                    ui::UserInput::RightClickNode(*node, at);
                } else {
                    ui::UserInput::ClickNode(*node, at);
                }
            } else if (auto* list = dynamic_cast<ui::ListView*>(c)) {
                // The index dates from the last drawing, so it is checked against the list as it
                // is now. A row without the data gives 0, which is out of range as well.
                const int index = static_cast<int>(itemId);
                if (index < 1 || index > list->ListItems().Count())
                    return;
                ui::ListItem& item = list->ListItems().Item(index);
                if (what == 4) {
                    ui::UserInput::DoubleClickItem(item, at);
                } else if (right) {
                    ui::UserInput::RightClickItem(item, at);
                } else {
                    ui::UserInput::ClickItem(item, at);
                }
            }
        });
    }
    Impl& impl_;
    std::uint64_t id_;
    // The row a press went down on. Being persistent it turns invalid when the model is reset, so
    // a release after a redraw in between is not taken for a click.
    QPersistentModelIndex pressed_;
};

// A tree view's nodes as Qt's item model, so that nothing is made per node: Qt asks only
// the rows it draws for their text, image and font. The model holds the tree's shape as
// last drawn (each node's id, parent and children, the children of a node side by side);
// a row's contents are read from its node, found by id, so a row whose node went before
// the next drawing shows empty.
class NodeModel : public QAbstractItemModel {
  public:
    NodeModel(Impl& impl, std::uint64_t treeId, QObject* parent)
        : QAbstractItemModel(parent), impl_(impl), treeId_(treeId) {}

    struct Drawn {
        std::vector<int> expanded;  // the rows of the expanded nodes that have children
        int current = -1;           // the selected node's row
    };
    // Takes the tree's shape anew.
    Drawn Load(const ui::TreeView& tree) {
        // Between begin and end the views must not use their old indexes; persistent ones, such as
        // RowWidget's pressed_, turn invalid.
        beginResetModel();
        rows_.clear();
        // The image list may have changed along with the tree, so icons are looked up afresh, each
        // when a row first needs it.
        icons_.clear();
        // Held for the painting that comes later, so that the icons belong to the list this shape
        // was drawn with.
        images_ = tree.ImageList();
        std::vector<const ui::Node*> nodes;
        // Appends all children of one parent to rows_ and nodes together, so that nodes[i] is
        // always the node of rows_[i]. Their own children are not known yet and start as 0.
        const auto add = [&](const std::vector<ui::Node*>& children, int parent) {
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (i + 4 < children.size())
                    __builtin_prefetch(children[i + 4]);
                rows_.push_back({children[i]->Id(), parent, static_cast<int>(i), 0, 0});
                nodes.push_back(children[i]);
            }
        };
        const std::size_t count = static_cast<std::size_t>(tree.Nodes().Count());
        rows_.reserve(count);
        nodes.reserve(count);
        add(tree.Nodes().Roots(), -1);
        // Only the roots have been added so far, so the number of rows is the number of roots.
        roots_ = static_cast<int>(rows_.size());
        const ui::Node* selected = tree.SelectedItem();
        std::vector<int> expanded;
        int current = -1;
        // The list grows while it is walked, which numbers the tree level by level. With roots A
        // and B, C and D under A and E under B, the rows are A 0, B 1, C 2, D 3, E 4; A gets
        // firstChild 2 with 2 children, B gets firstChild 4 with 1.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // The nodes lie apart on the heap, so they are loaded ahead in three steps: a
            // node's list of children twenty rows ahead, the list's items ten rows ahead,
            // and the first children themselves four rows ahead (their rows are made here).
            if (i + 20 < nodes.size())
                __builtin_prefetch(&nodes[i + 20]->ChildNodes());
            if (i + 10 < nodes.size())
                __builtin_prefetch(nodes[i + 10]->ChildNodes().data());
            if (i + 4 < nodes.size()) {
                const auto& later = nodes[i + 4]->ChildNodes();
                for (std::size_t k = 0; k < later.size() && k < 4; ++k)
                    __builtin_prefetch(later[k]);
            }
            const ui::Node* node = nodes[i];
            if (node == selected)
                current = static_cast<int>(i);
            const auto& children = node->ChildNodes();
            if (children.empty())
                continue;
            // An expanded node without children never gets here: it has nothing to open and would
            // only add to the list.
            if (node->Expanded())
                expanded.push_back(static_cast<int>(i));
            // Must be read before add is called: the children go to the present end of the rows,
            // and that position is the first child's number.
            rows_[i].firstChild = static_cast<int>(rows_.size());
            rows_[i].children = static_cast<int>(children.size());
            add(children, static_cast<int>(i));
        }
        endResetModel();
        return {std::move(expanded), current};
    }

    // The shape as rows numbered from 0: the roots come first, and the children of a row
    // follow one another.
    int Rows() const { return static_cast<int>(rows_.size()); }
    int Roots() const { return roots_; }
    int ParentRow(int at) const { return rows_[static_cast<std::size_t>(at)].parent; }
    int FirstChild(int at) const { return rows_[static_cast<std::size_t>(at)].firstChild; }
    int Children(int at) const { return rows_[static_cast<std::size_t>(at)].children; }
    // An index carries the number in rows_ as its internal id, while its row is the place among
    // its siblings. In the example in Load, E has row 0 and internal id 4.
    QModelIndex IndexOf(int at) const {
        return createIndex(rows_[static_cast<std::size_t>(at)].row, 0, static_cast<quintptr>(at));
    }
    // The index must be valid and belong to this model; PlaceOf checks that for the view.
    static int RowOf(const QModelIndex& index) { return static_cast<int>(index.internalId()); }

    // A root's place among the roots is also its number, because the roots come first. Elsewhere
    // the number is the parent's firstChild plus the place, as siblings lie side by side.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row < roots_ ? IndexOf(row) : QModelIndex();
        const Row& p = rows_[parent.internalId()];
        return row < p.children ? IndexOf(p.firstChild + row) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid())
            return {};
        const int parent = rows_[child.internalId()].parent;
        return parent < 0 ? QModelIndex() : IndexOf(parent);
    }
    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return roots_;
        // By Qt's convention only the first column of a row has children.
        return parent.column() == 0 ? rows_[parent.internalId()].children : 0;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
    // A row without children says so: laying the tree out then asks it nothing more.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return {};
        const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        return rows_[index.internalId()].children > 0 ? flags : flags | Qt::ItemNeverHasChildren;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const std::uint64_t id = rows_[index.internalId()].id;
        // Answered from the stored shape without the node, so gestures can still read the id of a
        // row whose node has gone.
        if (role == Qt::UserRole)
            return QVariant::fromValue<qulonglong>(id);
        // Qt asks for many other roles per row; they are turned away before the node is looked up.
        if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::FontRole)
            return {};
        // Looked up at each request instead of keeping node pointers, which would dangle once a
        // node is removed between two drawings.
        auto* tree = Find<ui::TreeView>(treeId_);
        const ui::Node* node = tree ? tree->Nodes().FindId(id) : nullptr;
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return Q(node->Text());
        if (role == Qt::DecorationRole)
            return IconOf(node->Image());
        // Without a font of its own the row is drawn in the view's, so only bold nodes make one.
        if (!node->Bold())
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }

  private:
    struct Row {
        std::uint64_t id;
        int parent;      // -1 for a root
        int row;         // among its parent's children
        int firstChild;  // the first of its children, which follow one another
        int children;
    };
    // One icon an image, however many rows show it.
    QIcon IconOf(const std::string& key) const {
        // An image that is not found is remembered as an empty icon too, so each key is looked up
        // once after a Load.
        auto [it, made] = icons_.try_emplace(key);
        if (made)
            it->second = impl_.IconOf(images_, key);
        return it->second;
    }

    Impl& impl_;
    std::uint64_t treeId_;
    std::vector<Row> rows_;
    int roots_ = 0;
    std::shared_ptr<ui::ImageList> images_;
    // Mutable because data is const and fills it while painting.
    mutable std::unordered_map<std::string, QIcon> icons_;
};

// A tree view drawn through its NodeModel. The rows shown (those whose parents are all open)
// are listed in one pass over the model's shape each time it is drawn or a node opens or
// closes, all rows as high as the first: laying out is that list, and painting asks only
// the rows in sight. Rows, branch arrows and selection are drawn by the style as a tree
// view's are.
class NodeTreeWidget : public RowWidget<QAbstractItemView> {
  public:
    // The model is the view's child and goes with it.
    NodeTreeWidget(Impl& impl, std::uint64_t id, QWidget* parent)
        : RowWidget<QAbstractItemView>(impl, id, parent), nodes(new NodeModel(impl, id, this)) {
        setModel(nodes);
        setSelectionMode(SingleSelection);
        setSelectionBehavior(SelectRows);
        // The scroll bar's value is a number of pixels, and all the geometry below reckons with
        // that.
        setVerticalScrollMode(ScrollPerPixel);
        // Rows are as wide as the viewport and cut off there, so horizontalOffset can always be 0.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    NodeModel* const nodes;
    // The user opens or closes a row.
    std::function<void(const QModelIndex&, bool)> toggled;

    void SetIndentation(int pixels) {
        if (pixels == indentation_)
            return;
        indentation_ = std::max(0, pixels);
        viewport()->update();
    }
    // The model drawn anew: the rows open in it are open here.
    void Draw(const NodeModel::Drawn& drawn) {
        // Everything here is numbered by model row, so Draw must follow directly on the Load whose
        // result it gets. open_ takes its new size before Relayout reads it.
        open_.assign(static_cast<std::size_t>(nodes->Rows()), 0);
        for (int row : drawn.expanded)
            open_[static_cast<std::size_t>(row)] = 1;
        // Forces Relayout to measure the height again, as the font or style may have changed since
        // the last drawing.
        rowHeight_ = 0;
        Relayout();
        // After Relayout, because making a row current can scroll to it, and scrollTo needs its
        // new place.
        setCurrentIndex(drawn.current >= 0 ? nodes->IndexOf(drawn.current) : QModelIndex());
    }

    // In viewport coordinates, from the end of the branch area to the right edge; empty for a row
    // under a closed parent. With rows 20 high and the view scrolled by 30, place 3 has its top at
    // 60 - 30 = 30.
    QRect visualRect(const QModelIndex& index) const override {
        const int place = PlaceOf(index);
        if (place < 0)
            return {};
        const int indent = IndentOf(place);
        return {indent, place * rowHeight_ - verticalOffset(),
                std::max(0, viewport()->width() - indent), rowHeight_};
    }
    // Goes by the height alone, so the branch area left of the text belongs to the row as well;
    // OnBranch tells the two apart.
    QModelIndex indexAt(const QPoint& point) const override {
        // A point above the viewport is refused first: dividing rounds towards zero, so -5 / 20
        // would give row 0. A height of 0 means that no row has been measured yet.
        if (point.y() < 0 || rowHeight_ <= 0)
            return {};
        const int place = (point.y() + verticalOffset()) / rowHeight_;
        return place < Shown() ? nodes->IndexOf(shown_[static_cast<std::size_t>(place)].row)
                               : QModelIndex();
    }
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        const int place = PlaceOf(index);
        if (place < 0)
            return;
        // Brings the scroll bar's range up to date, since setValue cuts the value to that range
        // and an old one would stop too early.
        updateGeometries();
        const int top = place * rowHeight_, page = viewport()->height();
        QScrollBar* bar = verticalScrollBar();
        int value = bar->value();
        if (hint == PositionAtTop) {
            value = top;
        } else if (hint == PositionAtBottom) {
            value = top + rowHeight_ - page;
        } else if (hint == PositionAtCenter) {
            // The remaining hint moves as little as it can: a row above the page goes to its top,
            // a row below to its bottom, a row in sight stays. With rows 20 high, a page of 100
            // and value 0, place 7 has its top at 140 and gives 140 + 20 - 100 = 60.
            value = top - (page - rowHeight_) / 2;
        } else if (top < value) {
            value = top;
        } else if (top + rowHeight_ > value + page) {
            value = top + rowHeight_ - page;
        }
        bar->setValue(value);
    }

  protected:
    // The arrow has the last indentation step before the text. With an indentation of 20 a child
    // of a root starts at 40, so its arrow takes x from 20 to 39. Rows without children have no
    // arrow to press.
    bool OnBranch(const QModelIndex& row, QPoint at) const override {
        const int place = PlaceOf(row);
        if (place < 0 || nodes->Children(NodeModel::RowOf(row)) == 0)
            return false;
        const int indent = IndentOf(place);
        return at.x() >= indent - indentation_ && at.x() < indent;
    }
    void PressBranch(QMouseEvent*, const QModelIndex& row) override {
        Toggle(NodeModel::RowOf(row), !IsOpen(NodeModel::RowOf(row)));
    }
    // These keys are taken before the base class, which would use a printable key to search for a
    // row by its text.
    void keyPressEvent(QKeyEvent* e) override {
        const QModelIndex current = currentIndex();
        if (current.isValid() && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
            Toggle(NodeModel::RowOf(current), e->key() == Qt::Key_Plus);
            return;
        }
        if (current.isValid() && e->key() == Qt::Key_Asterisk) {
            OpenAllBelow(NodeModel::RowOf(current));
            return;
        }
        RowWidget<QAbstractItemView>::keyPressEvent(e);
    }
    // Up and down go by the rows shown; left closes an open row or goes to its parent,
    // right opens a closed row or goes to its first child.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        if (Shown() == 0)
            return {};
        const QModelIndex current = currentIndex();
        const int place = PlaceOf(current);
        // No current row, or one hidden under a closed parent: start again from the first row
        // shown.
        if (place < 0)
            return nodes->IndexOf(shown_.front().row);
        const int row = NodeModel::RowOf(current);
        // The whole rows that fit on the page, but at least one, so that the page keys move even
        // in a very low view.
        const int page = rowHeight_ > 0 ? std::max(1, viewport()->height() / rowHeight_) : 1;
        int to = place;
        switch (action) {
            case MoveUp:
            case MovePrevious:
                to = place - 1;
                break;
            case MoveDown:
            case MoveNext:
                to = place + 1;
                break;
            case MovePageUp:
                to = place - page;
                break;
            case MovePageDown:
                to = place + page;
                break;
            case MoveHome:
                to = 0;
                break;
            case MoveEnd:
                to = Shown() - 1;
                break;
            case MoveLeft:
                if (IsOpen(row)) {
                    Toggle(row, false);
                } else if (nodes->ParentRow(row) >= 0) {
                    return nodes->IndexOf(nodes->ParentRow(row));
                }
                // Answering the current row leaves the cursor where it is: after closing, or on a
                // closed root.
                return current;
            case MoveRight:
                if (nodes->Children(row) == 0)
                    return current;
                if (!IsOpen(row)) {
                    Toggle(row, true);
                    return current;
                }
                // The row is already open, so its first child is shown and can become current.
                return nodes->IndexOf(nodes->FirstChild(row));
        }
        // One clamp serves all the steps above: from place 2 a page of 5 up gives -3, which
        // becomes 0.
        to = std::clamp(to, 0, Shown() - 1);
        return nodes->IndexOf(shown_[static_cast<std::size_t>(to)].row);
    }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return verticalScrollBar()->value(); }
    bool isIndexHidden(const QModelIndex& index) const override { return PlaceOf(index) < 0; }
    // With single selection one row is enough, so only the row at the rectangle's top left corner
    // is taken; none there gives an empty selection.
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
        const QModelIndex at = indexAt(rect.normalized().topLeft());
        selectionModel()->select(at.isValid() ? QItemSelection(at, at) : QItemSelection(), command);
    }
    // Spans the full width and not just visualRect, because the selection is also drawn behind the
    // branches and must be repainted there.
    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        QRegion region;
        for (const QModelIndex& index : selection.indexes()) {
            const QRect rect = visualRect(index);
            if (rect.isValid())
                region += QRect(0, rect.top(), viewport()->width(), rect.height());
        }
        return region;
    }
    // Catches up on the layout that Relayout put off while the view was hidden.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show && geometryStale_)
            updateGeometries();
        return RowWidget<QAbstractItemView>::event(e);
    }
    void updateGeometries() override {
        geometryStale_ = false;
        const int page = viewport()->height();
        QScrollBar* bar = verticalScrollBar();
        bar->setSingleStep(std::max(1, rowHeight_));
        bar->setPageStep(page);
        // The farthest scroll puts the last row at the bottom: 30 rows of 20 in a page of 400 give
        // 600 - 400 = 200. When everything fits, the range is 0 to 0.
        bar->setRange(0, std::max(0, Shown() * rowHeight_ - page));
        QAbstractItemView::updateGeometries();
    }
    void paintEvent(QPaintEvent* e) override {
        if (Shown() == 0 || rowHeight_ <= 0)
            return;
        QPainter painter(viewport());
        const int offset = verticalOffset(), width = viewport()->width();
        // Only rows touching the area to repaint are drawn. Scrolled by 30 with rows 20 high, an
        // area from 0 to 99 covers the places 30 / 20 = 1 to 129 / 20 = 6.
        const int first = std::max(0, (e->rect().top() + offset) / rowHeight_);
        const int last = std::min(Shown() - 1, (e->rect().bottom() + offset) / rowHeight_);
        // Filled once from the view and copied for each row, which then sets only its own state
        // and rectangle.
        QStyleOptionViewItem base;
        initViewItemOption(&base);
        QStyle::State branchState = QStyle::State_None;
        if (isEnabled())
            branchState |= QStyle::State_Enabled;
        if (hasFocus())
            branchState |= QStyle::State_Active;
        const QModelIndex current = currentIndex();
        QStyle* look = style();
        for (int place = first; place <= last; ++place) {
            const int row = shown_[static_cast<std::size_t>(place)].row;
            const QModelIndex index = nodes->IndexOf(row);
            const int y = place * rowHeight_ - offset, indent = IndentOf(place);
            const bool selected = selectionModel()->isSelected(index);
            QStyleOptionViewItem option = base;
            if (selected)
                option.state |= QStyle::State_Selected;
            if (hasFocus() && index == current)
                option.state |= QStyle::State_HasFocus;
            // The branches' background shows the selection; the item's own is the
            // delegate's.
            option.rect = QRect(0, y, indent, rowHeight_);
            if (option.showDecorationSelected)
                look->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            // The row's branch: its arrow, then the lines of the parents' levels.
            QStyleOption branch;
            branch.initFrom(this);
            // Starts in the row's own column, next to its text, and moves one step left for each
            // ancestor. A row two levels down with an indentation of 20 has its text at 60 and
            // slots at 40, 20 and 0.
            QRect slot(indent - indentation_, y, indentation_, rowHeight_);
            const QStyle::State rowState =
                branchState | (selected ? QStyle::State_Selected : QStyle::State_None);
            branch.state = rowState | QStyle::State_Item;
            // Tells the style that the line goes on downwards to a later sibling instead of ending
            // at this row.
            if (MoreSiblings(row))
                branch.state |= QStyle::State_Sibling;
            if (nodes->Children(row) > 0)
                branch.state |= QStyle::State_Children;
            if (IsOpen(row))
                branch.state |= QStyle::State_Open;
            if (indentation_ > 0) {
                branch.rect = slot;
                look->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter, this);
                for (int up = nodes->ParentRow(row); up >= 0; up = nodes->ParentRow(up)) {
                    slot.moveLeft(slot.left() - indentation_);
                    branch.rect = slot;
                    // An ancestor's column gets neither the item's own line nor an arrow, only a
                    // passing line where that ancestor has later siblings.
                    branch.state = rowState;
                    if (MoreSiblings(up))
                        branch.state |= QStyle::State_Sibling;
                    look->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &painter, this);
                }
            }
            option.rect = QRect(indent, y, std::max(0, width - indent), rowHeight_);
            QStyleOptionViewItem background = option;
            background.state &= ~QStyle::State_Selected;
            look->drawPrimitive(QStyle::PE_PanelItemViewRow, &background, &painter, this);
            itemDelegate()->paint(&painter, option, index);
        }
    }

  private:
    struct Place {
        int row;
        int depth;  // 0 for a root
    };
    // An int like the places it is compared with, so that Shown() - 1 is -1 for an empty view and
    // does not wrap round.
    int Shown() const { return static_cast<int>(shown_.size()); }
    bool IsOpen(int row) const { return open_[static_cast<std::size_t>(row)] != 0; }
    // -1 for an invalid index, one of another model, or a row under a closed parent.
    int PlaceOf(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != nodes)
            return -1;
        const auto row = static_cast<std::size_t>(NodeModel::RowOf(index));
        // Between the model's reset in Load and the Relayout in Draw the model can already have
        // more rows than this list, so the bound is checked.
        return row < placeOf_.size() ? placeOf_[row] : -1;
    }
    // A root has depth 0 and still gets one step, the room for its own arrow.
    int IndentOf(int place) const {
        return indentation_ * (shown_[static_cast<std::size_t>(place)].depth + 1);
    }
    // Siblings are numbered one after another, so a row has a later one unless it is the last of
    // its group. With C 2 and D 3 under A, the group ends before 4: 2 + 1 < 4 holds for C, 3 + 1 <
    // 4 does not for D.
    bool MoreSiblings(int row) const {
        const int parent = nodes->ParentRow(row);
        const int first = parent < 0 ? 0 : nodes->FirstChild(parent);
        const int count = parent < 0 ? nodes->Roots() : nodes->Children(parent);
        return row + 1 < first + count;
    }
    // Lists the rows shown, in the order they are drawn.
    void Relayout() {
        // Walks the open part of the tree with a stack of ranges instead of recursion, so a deep
        // tree takes no deep call stack. Rows that are never reached keep the place -1.
        const int rows = nodes->Rows();
        shown_.clear();
        placeOf_.assign(static_cast<std::size_t>(rows), -1);
        // Each level open: the next of its rows and the end of them.
        std::vector<std::pair<int, int>> levels;
        if (nodes->Roots() > 0)
            levels.emplace_back(0, nodes->Roots());
        while (!levels.empty()) {
            // These are references into the stack's top and are not used after emplace_back below,
            // which may move the entries.
            auto& [next, end] = levels.back();
            if (next == end) {
                levels.pop_back();
                continue;
            }
            const int row = next++;
            placeOf_[static_cast<std::size_t>(row)] = Shown();
            // The number of levels on the stack less one is the depth, because each open ancestor
            // has one range there.
            shown_.push_back({row, static_cast<int>(levels.size()) - 1});
            // The children are listed before the walk returns to the row's next sibling. With A 0
            // open over C 2 and D 3, and B 1 closed, the ranges 0 to 2 and then 2 to 4 give the
            // order A, C, D, B.
            if (IsOpen(row) && nodes->Children(row) > 0)
                levels.emplace_back(nodes->FirstChild(row),
                                    nodes->FirstChild(row) + nodes->Children(row));
        }
        // One row stands for all, and the height is kept until the next Draw, so opening a node
        // measures nothing. In an empty view it stays 0, which indexAt and paintEvent test for.
        if (rowHeight_ <= 0 && !shown_.empty()) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            rowHeight_ = std::max(
                1, itemDelegate()->sizeHint(option, nodes->IndexOf(shown_[0].row)).height());
        }
        // A hidden view's size is not yet its own: it is laid out when shown.
        geometryStale_ = !isVisible();
        if (!geometryStale_)
            updateGeometries();
        viewport()->update();
    }
    // The one way a single row opens or closes by the user's hand, from the arrow, the keys and
    // moveCursor. Asking for the state the row already has does nothing and tells nobody.
    void Toggle(int row, bool open) {
        if (nodes->Children(row) == 0 || IsOpen(row) == open)
            return;
        open_[static_cast<std::size_t>(row)] = open ? 1 : 0;
        // Laid out before the model hears of it, so a handler that asks the tree's HitTest gets
        // the rows as they now lie.
        Relayout();
        if (toggled)
            toggled(nodes->IndexOf(row), open);
    }

    // Opens the row and every row below it that has children.
    void OpenAllBelow(int row) {
        // Works in two passes: first all rows are opened here and laid out once, then the model is
        // told of each. Laying out after every row would go through the whole shape each time.
        std::vector<QPersistentModelIndex> opened;
        std::vector<int> pending{row};
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            if (nodes->Children(at) == 0)
                continue;
            // A row that was already open is not reported, but its children are still visited, as
            // closed ones may lie below.
            if (!IsOpen(at)) {
                open_[static_cast<std::size_t>(at)] = 1;
                opened.emplace_back(nodes->IndexOf(at));
            }
            for (int child = 0; child < nodes->Children(at); ++child)
                pending.push_back(nodes->FirstChild(at) + child);
        }
        if (opened.empty())
            return;
        Relayout();
        // Each is told by its index: a row whose model was drawn anew meanwhile is passed over.
        for (const QPersistentModelIndex& index : opened) {
            if (toggled && index.isValid())
                toggled(index, true);
        }
    }

    std::vector<char> open_;    // by model row
    std::vector<Place> shown_;  // the rows shown, top to bottom
    std::vector<int> placeOf_;  // by model row: its place among those shown, or -1
    // 0 until a first row has been measured.
    int rowHeight_ = 0;
    int indentation_ = 20;
    // Set when Relayout ran while the view was hidden; updateGeometries clears it.
    bool geometryStale_ = false;
};

// The user moves the focus (a click, the Tab key): the model hears of it. Focus set by
// the binding itself (from the model) comes with the reason "other" and is not echoed.
class FocusFilter : public QObject {
  public:
    FocusFilter(Impl& impl, std::uint64_t id, QObject* parent)
        : QObject(parent), impl_(impl), id_(id) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Every path answers false, so the filter only listens and the widget still gets its
        // event.
        if (event->type() != QEvent::FocusIn || impl_.syncing)
            return false;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason)
            return false;
        const auto id = id_;
        impl_.Guarded([id] {
            if (auto* c = ui::Control::FromId(id))
                ui::UserInput::Focus(*c);
        });
        return false;
    }

  private:
    Impl& impl_;
    std::uint64_t id_;
};

// The status bar: one label per panel, side by side; a spring panel takes what is left.
class StatusWidget : public QWidget {
  public:
    using QWidget::QWidget;
    // Children of the widget in panel order; Update deletes them and makes them anew.
    std::vector<QLabel*> labels;
};

// The up-down control: two arrow buttons.
class UpDownWidget : public QWidget {
  public:
    UpDownWidget(Impl& impl, std::uint64_t id, QWidget* parent) : QWidget(parent) {
        up = new QToolButton(this);
        down = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        // Both buttons share one handler. isUp is captured by value, so each connection keeps its
        // own direction.
        for (bool isUp : {true, false}) {
            QObject::connect(isUp ? up : down, &QToolButton::clicked, this, [&impl, id, isUp] {
                impl.Guarded([id, isUp] {
                    if (auto* u = Find<ui::UpDown>(id))
                        ui::UserInput::StepUpDown(*u, isUp);
                });
            });
        }
    }
    void resizeEvent(QResizeEvent*) override {
        up->setGeometry(0, 0, width(), height() / 2);
        // The lower button takes what halving leaves over: a height of 25 gives 12 above and 13
        // below.
        down->setGeometry(0, height() / 2, width(), height() - height() / 2);
    }
    QToolButton* up;
    QToolButton* down;
};

}  // namespace

// Picks a widget by the control's type and connects its signals; null means the control has
// nothing to show. Texts, colours and positions are left to Update, which tests the types in a
// matching way and casts the widget accordingly, so a type added here needs its counterpart there.
QWidget* QtBinding::Impl::Create(ui::Control& c, QWidget* parent) {
    const std::uint64_t id = c.Id();
    // Makes the handler that the three kinds of button share. Qt's clicked signal is not raised by
    // setChecked or setCheckState, so drawing a value does not count as a click.
    auto clickOf = [this, id] {
        return [this, id] {
            Guarded([id] {
                if (auto* control = ui::Control::FromId(id))
                    ui::UserInput::Click(*control);
            });
        };
    };
    if (dynamic_cast<ui::Timer*>(&c) || dynamic_cast<ui::ImageList*>(&c) ||
        dynamic_cast<ui::CommonDialog*>(&c)) {
        return nullptr;
    }
    // Asked before the built-in types, so a registered kind can also replace the widget of one of
    // these.
    if (const WidgetKind* kind = KindOf(c))
        return kind->create(c, parent);
    if (dynamic_cast<ui::CommandButton*>(&c)) {
        auto* w = new QPushButton(parent);
        QObject::connect(w, &QPushButton::clicked, w, clickOf());
        return w;
    }
    if (dynamic_cast<ui::CheckBox*>(&c)) {
        auto* w = new QCheckBox(parent);
        QObject::connect(w, &QCheckBox::clicked, w, clickOf());
        return w;
    }
    if (dynamic_cast<ui::OptionButton*>(&c)) {
        auto* w = new QRadioButton(parent);
        // Qt would otherwise switch off the neighbouring buttons itself; which option is chosen is
        // the model's decision, drawn by Update.
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, w, clickOf());
        return w;
    }
    if (dynamic_cast<ui::Label*>(&c)) {
        auto* w = new QLabel(parent);
        // Left to itself, QLabel would show a text that looks like HTML as formatted text.
        w->setTextFormat(Qt::PlainText);
        return w;
    }
    if (dynamic_cast<ui::Frame*>(&c))
        return new QGroupBox(parent);
    if (dynamic_cast<ui::Line*>(&c)) {
        auto* w = new QWidget(parent);
        // A line is drawn as a thin filled area, whose size and colour Update sets.
        w->setAutoFillBackground(true);
        return w;
    }
    if (dynamic_cast<ui::TextBox*>(&c))
        return new TextEdit(*this, id, parent);
    if (dynamic_cast<ui::ListBox*>(&c)) {
        auto* w = new QListWidget(parent);
        // itemClicked comes from the user only, so setting the current row in Update raises
        // nothing. Rows and the model's list index both count from 0.
        QObject::connect(w, &QListWidget::itemClicked, w, [this, w, id](QListWidgetItem* item) {
            const int row = w->row(item);
            Guarded([id, row] {
                if (auto* list = Find<ui::ListBox>(id))
                    ui::UserInput::SelectIndex(*list, row);
            });
        });
        QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this, id](QListWidgetItem*) {
            Guarded([id] {
                if (auto* list = Find<ui::ListBox>(id)) {
                    // The event is raised directly and not through UserInput, so whether the list
                    // takes input has to be asked here.
                    if (list->AcceptsInput())
                        list->OnDblClick.Raise();
                }
            });
        });
        return w;
    }
    if (dynamic_cast<ui::ComboBox*>(&c)) {
        auto* w = new QComboBox(parent);
        // activated is raised by the user's choice and not by setCurrentIndex, which Update calls.
        QObject::connect(w, &QComboBox::activated, w, [this, id](int index) {
            Guarded([id, index] {
                if (auto* combo = Find<ui::ComboBox>(id))
                    ui::UserInput::SelectIndex(*combo, index);
            });
        });
        return w;
    }
    if (dynamic_cast<ui::UpDown*>(&c))
        return new UpDownWidget(*this, id, parent);
    if (dynamic_cast<ui::RichTextBox*>(&c))
        return new QTextEdit(parent);
    if (auto* tree = dynamic_cast<ui::TreeView*>(&c)) {
        auto* w = new NodeTreeWidget(*this, id, parent);
        // The view has already opened or closed the row by itself; this passes the change on to
        // the model.
        w->toggled = [this, id](const QModelIndex& row, bool expanded) {
            if (syncing)
                return;
            const std::uint64_t nodeId = row.data(Qt::UserRole).toULongLong();
            Guarded([id, nodeId, expanded] {
                auto* t = Find<ui::TreeView>(id);
                ui::Node* node = t ? t->Nodes().FindId(nodeId) : nullptr;
                // ToggleNode turns the state over, so it is called only when the node differs from
                // the view. A handler run for an earlier row may have expanded this one already.
                if (node && node->Expanded() != expanded)
                    ui::UserInput::ToggleNode(*node);
            });
        };
        // The model keeps the tester, perhaps longer than the widget lives; the guard then turns
        // null and the tester answers that nothing is there.
        QPointer<NodeTreeWidget> guard(w);
        tree->HitTester([guard, id](float x, float y) -> ui::Node* {
            auto* t = Find<ui::TreeView>(id);
            if (!guard || !t)
                return nullptr;
            // The point comes in twips and the view reckons in pixels. The row leads back to the
            // node by its id, which may no longer exist.
            const QModelIndex row = guard->indexAt(QPoint(PixelsX(x), PixelsY(y)));
            return row.isValid() ? t->Nodes().FindId(row.data(Qt::UserRole).toULongLong())
                                 : nullptr;
        });
        return w;
    }
    if (auto* list = dynamic_cast<ui::ListView*>(&c)) {
        auto* w = new RowWidget<QTreeWidget>(*this, id, parent);
        // A report list is flat, so no room is kept for branch arrows.
        w->setRootIsDecorated(false);
        QPointer<RowWidget<QTreeWidget>> guard(w);
        list->HitTester([guard, id](float x, float y) -> ui::ListItem* {
            auto* l = Find<ui::ListView>(id);
            if (!guard || !l)
                return nullptr;
            QTreeWidgetItem* item = guard->itemAt(PixelsX(x), PixelsY(y));
            if (!item)
                return nullptr;
            // The item's index as Update stored it. The list may have changed since, hence the
            // check before Item is called.
            const int index = item->data(0, Qt::UserRole).toInt();
            return index >= 1 && index <= l->ListItems().Count() ? &l->ListItems().Item(index)
                                                                 : nullptr;
        });
        return w;
    }
    if (dynamic_cast<ui::TabStrip*>(&c)) {
        auto* w = new QTabBar(parent);
        // Comes with each press on the bar, also on the tab already selected, with -1 beside the
        // tabs; setCurrentIndex in Update does not raise it.
        QObject::connect(w, &QTabBar::tabBarClicked, w, [this, id](int index) {
            Guarded([id, index] {
                auto* strip = Find<ui::TabStrip>(id);
                if (strip && index >= 0 && index < strip->Tabs().Count()) {
                    // Qt counts tabs from 0, the model from 1.
                    ui::UserInput::SelectTab(strip->Tabs().Item(index + 1));
                }
            });
        });
        return w;
    }
    if (dynamic_cast<ui::Toolbar*>(&c))
        return new QToolBar(parent);
    if (dynamic_cast<ui::StatusBar*>(&c)) {
        auto* w = new StatusWidget(parent);
        w->setAutoFillBackground(true);
        return w;
    }
    // Whatever has no widget of its own above: picture boxes, user controls and unknown types. It
    // can hold child controls like any other widget.
    return new ControlWidget(*this, id, parent);
}

// Writes everything a control shows into its widget. The widget must be the one Create made for
// this control, since the casts below are not checked. SyncControl calls it only for a changed
// revision, and refilled widgets are emptied first.
void QtBinding::Impl::Update(ui::Control& c, QWidget& w) {
    const std::uint64_t id = c.Id();
    if (auto* line = dynamic_cast<ui::Line*>(&c)) {
        // A line may be given from either end, so the smaller coordinates are its corner and the
        // distances its size.
        const int x = PixelsX(std::min(line->X1(), line->X2()));
        const int y = PixelsY(std::min(line->Y1(), line->Y2()));
        const int dx = PixelsX(std::abs(line->X2() - line->X1()));
        const int dy = PixelsY(std::abs(line->Y2() - line->Y1()));
        // A level line has no height and an upright one no width; the border width keeps either
        // visible. At 15 twips, a level line from 150 to 1650 becomes 100 pixels long and
        // BorderWidth pixels thick.
        w.setGeometry(x, y, std::max(dx, line->BorderWidth()), std::max(dy, line->BorderWidth()));
        QPalette palette = w.palette();
        palette.setColor(QPalette::Window, ColorOf(line->BorderColor()));
        w.setPalette(palette);
    } else {
        // A negative width or height is drawn as 0.
        w.setGeometry(PixelsX(c.Left()), PixelsY(c.Top()), std::max(0, PixelsX(c.Width())),
                      std::max(0, PixelsY(c.Height())));
    }
    w.setVisible(c.Visible());
    w.setEnabled(c.Enabled());
    w.setToolTip(Q(c.ToolTipText()));
    if (auto shape = CursorOf(c.MousePointer())) {
        w.setCursor(*shape);
    } else {
        w.unsetCursor();
    }

    // Comes first, as in Create, so that the widget goes to the kind that made it.
    if (const WidgetKind* kind = KindOf(c)) {
        kind->update(c, w);
    } else if (auto* b = dynamic_cast<ui::CommandButton*>(&c)) {
        auto& q = static_cast<QPushButton&>(w);
        q.setText(Q(b->Caption()));
        q.setDefault(b->Default());
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(&c)) {
        auto& q = static_cast<QCheckBox&>(w);
        q.setText(Q(check->Caption()));
        // The box has its third state only while the model's value is grayed.
        q.setTristate(check->Value() == ui::CheckValue::Grayed);
        q.setCheckState(check->Value() == ui::CheckValue::Checked  ? Qt::Checked
                        : check->Value() == ui::CheckValue::Grayed ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
    } else if (auto* option = dynamic_cast<ui::OptionButton*>(&c)) {
        auto& q = static_cast<QRadioButton&>(w);
        q.setText(Q(option->Caption()));
        q.setChecked(option->Value());
    } else if (auto* label = dynamic_cast<ui::Label*>(&c)) {
        auto& q = static_cast<QLabel&>(w);
        q.setText(Q(label->DisplayText()));
        q.setWordWrap(label->WordWrap());
        q.setAlignment(label->Alignment() == 1   ? Qt::AlignRight
                       : label->Alignment() == 2 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft);
        QFont font = q.font();
        font.setPointSizeF(label->Font().size);
        font.setBold(label->Font().bold);
        q.setFont(font);
    } else if (auto* frame = dynamic_cast<ui::Frame*>(&c)) {
        static_cast<QGroupBox&>(w).setTitle(Q(frame->Caption()));
    } else if (auto* text = dynamic_cast<ui::TextBox*>(&c)) {
        auto& q = static_cast<QLineEdit&>(w);
        // setText would clear the undo history and move the cursor to the end, so it is skipped
        // when the text is already right.
        if (q.text() != Q(text->Text()))
            q.setText(Q(text->Text()));
        q.setReadOnly(text->Locked());
        // After setText, which moves the cursor: the selection or cursor is put where the model
        // has it.
        if (text->SelLength() > 0) {
            q.setSelection(text->SelStart(), text->SelLength());
        } else {
            q.setCursorPosition(text->SelStart());
        }
    } else if (auto* list = dynamic_cast<ui::ListBox*>(&c)) {
        auto& q = static_cast<QListWidget&>(w);
        q.clear();
        for (int i = 0; i < list->ListCount(); ++i)
            q.addItem(Q(list->List(i)));
        q.setCurrentRow(list->ListIndex());
    } else if (auto* combo = dynamic_cast<ui::ComboBox*>(&c)) {
        auto& q = static_cast<QComboBox&>(w);
        const bool editable = combo->Style() != ui::ComboStyle::DropDownList;
        // Changed only when it differs, because becoming editable makes a new line edit. The
        // connection below belongs to that line edit and is so made once for each.
        if (q.isEditable() != editable) {
            q.setEditable(editable);
            if (editable) {
                QObject::connect(q.lineEdit(), &QLineEdit::textEdited, &q,
                                 [this, id](const QString& value) {
                                     const std::string s = value.toStdString();
                                     Guarded([id, s] {
                                         auto* cb = Find<ui::ComboBox>(id);
                                         if (cb && cb->AcceptsInput())
                                             cb->TypeText(s);
                                     });
                                 });
            }
        }
        q.clear();
        for (int i = 0; i < combo->ListCount(); ++i)
            q.addItem(Q(combo->List(i)));
        // Choosing an entry also writes it into the edit field, so the model's own text is set
        // after this.
        q.setCurrentIndex(combo->ListIndex());
        if (editable)
            q.setEditText(Q(combo->Text()));
    } else if (auto* rich = dynamic_cast<ui::RichTextBox*>(&c)) {
        auto& q = static_cast<QTextEdit&>(w);
        q.setReadOnly(true);
        q.setPlainText(Q(rich->Text()));
    } else if (auto* tree = dynamic_cast<ui::TreeView*>(&c)) {
        auto& q = static_cast<NodeTreeWidget&>(w);
        // The model takes the tree's shape anew in one reset; the view lists the rows shown
        // and paints once, when it is next drawn, asking only the rows in sight.
        q.setUpdatesEnabled(false);
        q.SetIndentation(PixelsX(tree->Indentation()));
        // Load finishes before Draw starts, so the row numbers it returns fit the shape Draw lays
        // out.
        q.Draw(q.nodes->Load(*tree));
        q.setUpdatesEnabled(true);
    } else if (auto* lv = dynamic_cast<ui::ListView*>(&c)) {
        auto& q = static_cast<QTreeWidget&>(w);
        q.clear();
        // Without column headers one column is still needed for the items' texts.
        const int columns = std::max(1, lv->ColumnHeaders().Count());
        q.setColumnCount(columns);
        QStringList headers;
        for (const auto& column : lv->ColumnHeaders())
            headers << Q(column->Text());
        q.setHeaderLabels(headers);
        q.setHeaderHidden(lv->View() != ui::ListViewStyle::Report);
        for (const auto& column : lv->ColumnHeaders()) {
            // The model's columns count from 1, Qt's from 0.
            q.setColumnWidth(column->Index() - 1, PixelsX(column->Width()));
        }
        for (const auto& row : lv->ListItems()) {
            auto* item = new QTreeWidgetItem(&q);
            item->setText(0, Q(row->Text()));
            // Column 0 holds the item's own text, so the sub-items start at 1 and fall in the
            // column of the same number.
            for (int i = 1; i < columns; ++i)
                item->setText(i, Q(row->SubItems(i)));
            // What gestures and the hit tester read to find the item again.
            item->setData(0, Qt::UserRole, row->Index());
            if (row->Selected())
                q.setCurrentItem(item);
        }
    } else if (auto* strip = dynamic_cast<ui::TabStrip*>(&c)) {
        auto& q = static_cast<QTabBar&>(w);
        while (q.count() > 0)
            q.removeTab(0);
        for (const auto& tab : strip->Tabs())
            q.addTab(Q(tab->Caption()));
        // Without a selected tab the bar keeps the one Qt chose while the tabs were added.
        if (const ui::Tab* selected = strip->SelectedItem())
            q.setCurrentIndex(selected->Index() - 1);
    } else if (auto* bar = dynamic_cast<ui::Toolbar*>(&c)) {
        auto& q = static_cast<QToolBar&>(w);
        q.clear();
        for (const auto& button : bar->Buttons()) {
            if (button->Style() == ui::ToolbarButtonStyle::Separator) {
                q.addSeparator();
                continue;
            }
            QAction* action =
                q.addAction(IconOf(bar->ImageList(), button->Image()),
                            Q(button->Caption().empty() ? button->Key() : button->Caption()));
            action->setEnabled(button->Enabled());
            action->setVisible(button->Visible());
            action->setCheckable(button->Style() == ui::ToolbarButtonStyle::Check);
            action->setChecked(button->Value());
            action->setToolTip(Q(button->ToolTipText()));
            // Kept instead of the button itself; the handler checks it against the toolbar's
            // count, which may have shrunk by the time of the click.
            const int index = button->Index();
            QObject::connect(action, &QAction::triggered, &q, [this, id, index] {
                Guarded([id, index] {
                    auto* b = Find<ui::Toolbar>(id);
                    if (b && index <= b->Buttons().Count()) {
                        ui::UserInput::ClickToolbarButton(b->Buttons().Item(index));
                    }
                });
            });
        }
        // Laid out afresh: a bar filled while hidden keeps its buttons in the overflow.
        if (QLayout* layout = q.layout()) {
            layout->invalidate();
            layout->activate();
        }
    } else if (auto* status = dynamic_cast<ui::StatusBar*>(&c)) {
        auto& q = static_cast<StatusWidget&>(w);
        // Deleted at once and made anew, as the number and kind of panels may have changed. The
        // widget's size was set further up, so its width and height can be used here.
        for (QLabel* label : q.labels)
            delete label;
        q.labels.clear();
        const int height = q.height();
        // A first pass adds up the fixed widths and counts the springs, since a spring's width is
        // known only after that.
        int fixed = 0, springs = 0;
        for (const auto& panel : status->Panels()) {
            if (panel->AutoSize() == 1) {
                ++springs;
            } else {
                fixed += PixelsX(panel->Width());
            }
        }
        // The springs share equally what is left: 600 pixels with one fixed panel of 200 and two
        // springs give each (600 - 200) / 2 = 200. When the fixed panels already fill the bar,
        // springs get 0.
        const int spring = springs > 0 ? std::max(0, (q.width() - fixed) / springs) : 0;
        int x = 0;
        for (const auto& panel : status->Panels()) {
            auto* label = new QLabel(&q);
            const int width = panel->AutoSize() == 1 ? spring : PixelsX(panel->Width());
            label->setGeometry(x, 0, width, height);
            label->setFrameStyle(panel->Bevel() == 0 ? QFrame::NoFrame
                                                     : QFrame::Panel | QFrame::Sunken);
            if (!panel->Picture().Empty()) {
                // At least one pixel high, because scaling to 0 would give a null pixmap.
                label->setPixmap(PixmapOf(panel->Picture()).scaledToHeight(std::max(1, height)));
            } else {
                label->setText(Q(status->Style() == 1 ? status->SimpleText() : panel->Text()));
            }
            // A child added to a parent that is already visible stays hidden until it is shown.
            label->show();
            q.labels.push_back(label);
            x += width;
        }
    } else if (auto* cw = dynamic_cast<ControlWidget*>(&w)) {
        QPalette palette = cw->palette();
        palette.setColor(QPalette::Window, ColorOf(c.BackColor()));
        cw->setPalette(palette);
        if (auto* picture = dynamic_cast<ui::PictureBox*>(&c)) {
            cw->picture = PixmapOf(picture->Picture());
            cw->stretch = picture->Stretch();
            cw->border = picture->BorderStyle() != 0;
        }
        // Qt does not know the widget's own fields, so the repaint is asked for here.
        cw->update();
    }
}

// Makes, moves or redraws one control's widget as needed, then goes on to its children.
void QtBinding::Impl::SyncControl(ui::Control& c, QWidget* parent) {
    Entry& e = entries[c.Id()];
    e.seen = true;
    if (!e.visual)
        return;
    if (!e.widget) {
        QWidget* w = Create(c, parent);
        if (!w) {
            e.visual = false;
            return;
        }
        e.widget = w;
        e.revision = 0;
        // The filter is the widget's child and goes with it. It is installed here, so registered
        // kinds report the user's focus as well.
        w->installEventFilter(new FocusFilter(*this, c.Id(), w));
        // Shown because its parent may be visible already; Update then sets the control's own
        // visibility.
        w->show();
    } else if (e.widget->parentWidget() != parent) {
        // setParent hides the widget. Setting the revision to 0 leads to Update, whose setVisible
        // shows it again in the new parent.
        e.widget->setParent(parent);
        e.revision = 0;
    }
    const bool changed = e.revision != c.Revision();
    if (changed) {
        Update(c, *e.widget);
        e.revision = c.Revision();
    }
    // Done for an unchanged control too: the children have revisions of their own and may have
    // changed without it.
    SyncChildren(c, e.widget, changed);
}

void QtBinding::Impl::SyncChildren(ui::Control& container, QWidget* parent, bool restack) {
    // A copy of the list, so both loops go over the same children in the same order.
    const auto children = container.Children();
    for (const auto& child : children)
        SyncControl(*child, parent);
    if (!restack)
        return;
    // Raising each in turn leaves the last child on top, which makes the widgets overlap in the
    // order of the model's children. It is done only when the container itself has changed.
    for (const auto& child : children) {
        auto it = entries.find(child->Id());
        if (it != entries.end() && it->second.widget)
            it->second.widget->raise();
    }
}

// Does for a form what SyncControl does for a control, with a window, a menu bar and a client area
// that holds the controls.
void QtBinding::Impl::SyncForm(ui::Form& form) {
    Entry& e = entries[form.Id()];
    e.seen = true;
    // A loaded form gets its window once it is first shown.
    if (!e.widget && !(form.IsLoaded() && form.Visible()))
        return;
    if (!e.widget) {
        auto* window = new FormWindow(*this, form.Id());
        e.widget = window;
        e.menuBar = new QMenuBar(window);
        e.client = new QWidget(window);
        e.revision = 0;
        e.menuRevision = 0;
    }
    auto* window = static_cast<QWidget*>(e.widget.data());
    if (e.menuRevision != form.MenuRevision()) {
        FillMenuBar(e.menuBar, form);
        e.menuRevision = form.MenuRevision();
        // A changed menu can appear, disappear or alter its height, so the geometry below is
        // worked out again even if the form's own revision is the same.
        e.revision = 0;
    }
    const bool changed = e.revision != form.Revision();
    if (changed) {
        window->setWindowTitle(Q(form.Caption()));
        window->setEnabled(form.Enabled());
        const int menuHeight = form.HasMenuBar() ? e.menuBar->sizeHint().height() : 0;
        e.menuBar->setVisible(form.HasMenuBar());
        const int width = PixelsX(form.ScaleWidth()), height = PixelsY(form.ScaleHeight());
        e.menuBar->setGeometry(0, 0, width, menuHeight);
        e.client->setGeometry(0, menuHeight, width, height);
        // The model's inner height does not count the menu bar, so the bar's height is added for
        // the window.
        window->resize(width, height + menuHeight);
        // The place of a maximized or minimized window is left to the window system.
        if (form.WindowState() == ui::WindowState::Normal) {
            window->move(PixelsX(form.Left()), PixelsY(form.Top()));
        }
        if (auto shape = CursorOf(form.MousePointer())) {
            window->setCursor(*shape);
        } else {
            window->unsetCursor();
        }
        QPalette palette = e.client->palette();
        palette.setColor(QPalette::Window, ColorOf(form.BackColor()));
        e.client->setPalette(palette);
        e.client->setAutoFillBackground(true);
        // An owned window stays in front of its owner (it is not its child).
        if (const ui::Form* owner = form.Owner()) {
            auto it = entries.find(owner->Id());
            if (it != entries.end() && it->second.widget) {
                // winId makes Qt create the native window now. Before that windowHandle is null,
                // and there would be nothing to tie to the owner. An owner that has no window yet
                // is passed over.
                window->winId();
                it->second.widget->winId();
                if (window->windowHandle() && it->second.widget->windowHandle()) {
                    window->windowHandle()->setTransientParent(it->second.widget->windowHandle());
                }
            }
        }
        e.revision = form.Revision();
    }
    SyncChildren(form, e.client, changed);
    const bool shown = form.IsLoaded() && form.Visible();
    if (shown && !window->isVisible()) {
        // Set before show, because Qt applies a changed modality only when the window is next
        // shown.
        window->setWindowModality(form.IsModal() ? Qt::ApplicationModal : Qt::NonModal);
        window->show();
        if (form.WindowState() == ui::WindowState::Maximized)
            window->showMaximized();
        if (form.WindowState() == ui::WindowState::Minimized)
            window->showMinimized();
    } else if (!shown && window->isVisible()) {
        // Only hidden, so a form shown again gets the same window back. Sync deletes it once the
        // form is no longer among the application's forms.
        window->hide();
    }
}

// Puts the binding between the model and Qt: screen size, text measuring, prompts and the news of
// changes. The application keeps callbacks that hold this object, and the destructor takes them
// back.
QtBinding::QtBinding(bool driveClock) : impl_(std::make_unique<Impl>(*this)) {
    ui::Application& app = ui::App();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        app.Screen().SizeInPixels(screen->size().width(), screen->size().height());
    }
    // Lets the model reckon text widths with the font metrics Qt draws with. The answer is in
    // pixels, not twips.
    app.TextMeasurer([](const std::string& text, const ui::Font& font) {
        QFont f = QApplication::font();
        f.setPointSizeF(font.size);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        return static_cast<float>(QFontMetrics(f).horizontalAdvance(Q(text)));
    });
    app.Prompt(this);
    app.ChangeListener([this] { impl_->Schedule(); });
    if (driveClock) {
        impl_->elapsed.start();
        QObject::connect(&impl_->clockTimer, &QTimer::timeout, &impl_->clockTimer, [this] {
            // restart gives the time since the last tick and not the nominal 20 ms. If the event
            // loop was busy for 300 ms, the next tick advances the clock by 300, so the model's
            // clock does not fall behind.
            const std::int64_t ms = impl_->elapsed.restart();
            // Guarded shows an error raised by what the clock sets off, instead of letting it pass
            // through Qt's timer.
            impl_->Guarded([ms] { ui::App().Clock().Advance(ms); });
        });
        impl_->clockTimer.start(20);
    }
}

QtBinding::~QtBinding() {
    ui::Application& app = ui::App();
    // The callbacks go first, so that nothing the rest of the destructor does can schedule a Sync
    // on a binding that is being taken down.
    app.ChangeListener(nullptr);
    app.TextMeasurer(nullptr);
    // Another prompt service may have been set in the meantime; that one is left in place.
    if (&app.Prompt() == this)
        app.Prompt(nullptr);
    for (const auto& form : app.Forms()) {
        for (ui::Control* c : form->AllControls()) {
            // Without a tester the control answers by its own layout of rows again.
            if (auto* tree = dynamic_cast<ui::TreeView*>(c))
                tree->HitTester(nullptr);
            if (auto* list = dynamic_cast<ui::ListView*>(c))
                list->HitTester(nullptr);
        }
    }
    for (auto& [id, e] : impl_->entries) {
        // Only top-level windows are deleted here, their children go with them. The children's
        // entries turn null as that happens, which the test above relies on. Impl is still alive
        // at this point, as the widgets refer to it.
        if (e.widget && !e.widget->parentWidget())
            delete e.widget.data();
    }
}

void QtBinding::Sync() {
    Impl& impl = *impl_;
    // A call from within a Sync returns at once; the entries are being walked and must not change
    // under that walk.
    if (impl.syncing)
        return;
    impl.syncing = true;
    // This run covers the waiting one, which will find the flag cleared and do nothing.
    impl.scheduled = false;
    for (auto& [id, e] : impl.entries)
        e.seen = false;
    const auto forms = ui::App().Forms();
    for (const auto& form : forms)
        impl.SyncForm(*form);
    // What was not visited belongs to a control or form that has left the model. erase returns the
    // next entry, so the walk goes on from there.
    for (auto it = impl.entries.begin(); it != impl.entries.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (QWidget* w = it->second.widget) {
            w->hide();
            // Not deleted at once: a Sync started by a handler, as in RunModal, may run inside an
            // event of this very widget.
            w->deleteLater();
        }
        it = impl.entries.erase(it);
    }
    // Focus given in code shows in the windows.
    ui::Control* focused = ui::App().FocusedControl();
    const std::uint64_t focusId = focused ? focused->Id() : 0;
    // Compared with the last Sync and not with Qt's focus, so a redraw for some other reason does
    // not pull the focus back.
    if (focusId != impl.lastFocus) {
        impl.lastFocus = focusId;
        auto it = impl.entries.find(focusId);
        if (it != impl.entries.end() && it->second.widget && it->second.widget->isVisible()) {
            it->second.widget->setFocus(Qt::OtherFocusReason);
        }
    }
    if (auto shape = CursorOf(ui::App().Screen().MousePointer())) {
        // Qt keeps override cursors on a stack. One is set only when there is none, so the single
        // restore below is enough to remove it.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(*shape);
    } else if (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    for (auto& [id, loop] : impl.modalLoops) {
        // Found by id, because the form may have been destroyed. A form that is gone, unloaded or
        // hidden ends its loop, and RunModal returns once control is back in it.
        auto* form = Find<ui::Form>(id);
        if (!form || !form->IsLoaded() || !form->Visible())
            loop->quit();
    }
    // Cleared only now, so that everything the drawing set off above was still held back.
    impl.syncing = false;
    if (impl.quitWhenNoForms && ui::App().Forms().empty())
        QCoreApplication::quit();
}

// Null for a control that has never been drawn, has no widget, or whose widget Qt has deleted.
QWidget* QtBinding::WidgetOf(const ui::Control& control) const {
    auto it = impl_->entries.find(control.Id());
    return it == impl_->entries.end() ? nullptr : it->second.widget.data();
}

void QtBinding::QuitWhenNoFormsLoaded(bool value) {
    // Only noted here; it is tested at the end of each Sync, so it takes effect with the next one.
    impl_->quitWhenNoForms = value;
}

int QtBinding::AskMessageBox(const ui::MessageBoxRequest& request) {
    // exec runs an event loop, so a scheduled Sync still brings the windows behind the box up to
    // date.
    QMessageBox box;
    box.setWindowTitle(Q(request.title));
    box.setText(Q(request.prompt));
    // The mask leaves the bits that choose the icon; the buttons offered and the default are read
    // from the same number further down.
    switch (request.buttons & 0x70) {
        case ui::Buttons::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case ui::Buttons::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case ui::Buttons::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case ui::Buttons::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // Read both ways: by answer to build the box, by button to turn the user's choice back into an
    // answer.
    const std::pair<int, QMessageBox::StandardButton> map[] = {
        {ui::Answer::OK, QMessageBox::Ok},         {ui::Answer::Cancel, QMessageBox::Cancel},
        {ui::Answer::Abort, QMessageBox::Abort},   {ui::Answer::Retry, QMessageBox::Retry},
        {ui::Answer::Ignore, QMessageBox::Ignore}, {ui::Answer::Yes, QMessageBox::Yes},
        {ui::Answer::No, QMessageBox::No},
    };
    auto standard = [&map](int answer) {
        for (const auto& [a, b] : map) {
            if (a == answer)
                return b;
        }
        // An answer that is not in the table is offered as OK.
        return QMessageBox::Ok;
    };
    QMessageBox::StandardButtons buttons;
    for (int answer : ui::ButtonsOf(request.buttons))
        buttons |= standard(answer);
    box.setStandardButtons(buttons);
    box.setDefaultButton(standard(ui::DefaultAnswerOf(request.buttons)));
    const int chosen = box.exec();
    for (const auto& [a, b] : map) {
        if (b == chosen)
            return a;
    }
    // Closed without a button: the cancel button when there is one, else the default.
    const auto offered = ui::ButtonsOf(request.buttons);
    for (int answer : offered) {
        if (answer == ui::Answer::Cancel)
            return answer;
    }
    return ui::DefaultAnswerOf(request.buttons);
}

std::optional<std::string> QtBinding::AskFileName(const ui::FileDialogRequest& request) {
    // The windows are brought up to date first, so the dialog opens over the current state and the
    // active window is the right parent.
    Sync();
    QFileDialog dialog(QApplication::activeWindow(), Q(request.title));
    // The same dialog on every platform, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only opening can demand an existing file; otherwise any name may be typed.
    const bool mustExist = !request.save && (request.flags & ui::FileDialogFlags::FileMustExist);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The dialog asks before overwriting unless told not to, so a save without that flag has to
    // switch the question off.
    if (request.save && !(request.flags & ui::FileDialogFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The model counts filters from 1. An index outside the list, 0 included, selects the
        // first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                              ? request.filterIndex - 1
                              : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(Q(request.defaultExt));
    // A file name with a folder of its own opens there; else the initial folder.
    std::string folder = request.fileName.find_first_of("\\/") != std::string::npos
                             ? win::PathFolder(request.fileName)
                             : request.initDir;
    // A drive letter alone means that drive's current folder, so "C:" becomes "C:\", its root.
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    if (!folder.empty())
        dialog.setDirectory(Q(win::NativePath(folder).string()));
    // Only the name: its folder, if it had one, was set just above.
    if (!request.fileName.empty())
        dialog.selectFile(Q(win::PathFileName(request.fileName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Back to the Windows form of a path, the reverse of NativePath above.
    return win::WindowsPath(dialog.selectedFiles().first().toStdString());
}

// Shows the form and returns only when it has been unloaded or hidden, while the event loop here
// keeps the program running.
void QtBinding::RunModal(ui::Form& form) {
    QEventLoop loop;
    impl_->modalLoops.push_back({form.Id(), &loop});
    // Takes the loop off the list on every way out, an exception included; Sync would otherwise
    // call quit on a loop that no longer exists. Removing the last entry is right because nested
    // modal forms end in reverse order.
    struct Pop {
        Impl& impl;
        ~Pop() { impl.modalLoops.pop_back(); }
    } pop{*impl_};
    Sync();
    // quit has no effect on a loop that has not started. If the form has already gone by now, exec
    // would wait for an end that never comes, so it is not entered.
    if (form.IsLoaded() && form.Visible())
        loop.exec();
}

ui::Menu* QtBinding::AskPopupChoice(ui::Form& form, ui::Menu& popup, float x, float y) {
    Sync();
    QMenu menu;
    menu.setObjectName(Q(popup.Name()));
    // Filled without connections: the choice is this function's answer, and the caller acts on it.
    impl_->FillMenu(&menu, popup, false);
    // The pointer's position serves when no point is given, which the caller marks by passing NaN
    // for either coordinate.
    QPoint at = QCursor::pos();
    if (!std::isnan(x) && !std::isnan(y)) {
        if (QWidget* window = WidgetOf(form)) {
            auto it = impl_->entries.find(form.Id());
            // The point counts from the area below the menu bar, so it is mapped from the client
            // area; the window itself is only the fallback.
            QWidget* client =
                it != impl_->entries.end() && it->second.client ? it->second.client : window;
            at = client->mapToGlobal(QPoint(PixelsX(x), PixelsY(y)));
        }
    }
    // Null when the user closes the menu without choosing.
    QAction* chosen = menu.exec(at);
    if (!chosen)
        return nullptr;
    // Found anew by its id, because other events ran while the menu was open.
    return ui::Menu::FromId(chosen->data().toULongLong());
}

}  // namespace uiqt
