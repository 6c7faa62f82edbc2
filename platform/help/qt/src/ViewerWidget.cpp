/*
 * Draws a viewer's page in a Qt text browser. The registration gives the binding two functions:
 * one makes the browser for a control, the other brings it up to date. The browser keeps the
 * control's id and looks the viewer up at each use. A click goes to the viewer, which may change
 * its topic; the new page reaches the browser at a later update.
 */
#include "helpqt/ViewerWidget.h"

#include <QImage>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "com/ComError.h"
#include "help/HelpViewer.h"
#include "uiqt/QtBinding.h"

namespace helpqt {

namespace {

help::HelpViewer* ViewerOf(std::uint64_t id) {
    return dynamic_cast<help::HelpViewer*>(ui::Control::FromId(id));
}

class ViewerBrowser : public QTextBrowser {
  public:
    ViewerBrowser(std::uint64_t id, QWidget* parent) : QTextBrowser(parent), id_(id) {
        // Otherwise QTextBrowser would load a clicked link itself; the viewer decides what is
        // shown.
        setOpenLinks(false);
        QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            help::HelpViewer* viewer = ViewerOf(id_);
            if (!viewer)
                return;
            // An exception must not pass through Qt's signal delivery, so the error ends here as a
            // message.
            try {
                viewer->FollowLink(url.toString().toStdString());
            } catch (const com::ComError& e) {
                QMessageBox::warning(this, QString(), QString::fromStdString(e.Description()));
            }
        });
    }

    QVariant loadResource(int type, const QUrl& name) override {
        help::HelpViewer* viewer = ViewerOf(id_);
        if (!viewer)
            return {};
        // The name comes as the page writes it, such as "../pic.png"; the viewer takes it relative
        // to its topic.
        auto bytes = viewer->Resource(name.toString().toStdString());
        if (!bytes)
            return {};
        const QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
        if (type == QTextDocument::ImageResource)
            return QImage::fromData(data);
        return data;
    }

    // Names the page last set, as file and topic joined by "::"; empty until a page is set.
    std::string shown;

  private:
    std::uint64_t id_;
};

}  // namespace

void RegisterViewerWidget() {
    uiqt::RegisterWidgetKind("HelpViewer",
                             {[](ui::Control& control, QWidget* parent) -> QWidget* {
                                  return new ViewerBrowser(control.Id(), parent);
                              },
                              [](ui::Control& control, QWidget& widget) {
                                  auto& browser = static_cast<ViewerBrowser&>(widget);
                                  auto& viewer = static_cast<help::HelpViewer&>(control);
                                  const std::string page =
                                      viewer.File() ? viewer.CHMFile() + "::" + viewer.TopicURL()
                                                    : std::string();
                                  // Setting the same HTML again would lose the reader's scroll
                                  // position, so the page is set just when file or topic changed.
                                  if (page != browser.shown) {
                                      browser.shown = page;
                                      browser.setHtml(QString::fromStdString(viewer.Html()));
                                  }
                              }});
}

}  // namespace helpqt
