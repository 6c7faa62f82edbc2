/*
 * Tests the browser binding from end to end with a viewer on a form and the sample help file. The
 * viewer is told what to show, the binding is synced, and then the browser's text and pictures are
 * checked. Link clicks go the other way, from the browser to the viewer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <QTextDocument>

#include <string>

#include "help/HelpViewer.h"
#include "helpqt/ViewerWidget.h"
#include "testing/QtTestApplication.h"
#include "testing/UiDriver.h"
#include "ui/Form.h"
#include "uiqt/QtBinding.h"

namespace {

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(
    new testing_support::QtTestApplication("platform_helpqt_tests"));

class ViewerForm : public ui::Form {
  public:
    ViewerForm() : Form("frmViewer") {}
    // Null until CreateControls has run, so the form is shown before the test uses it.
    std::shared_ptr<help::HelpViewer> viewer;

  protected:
    void CreateControls() override {
        Move(0, 0, 6000, 4500);
        viewer = std::make_shared<help::HelpViewer>();
        Adopt(viewer, "viewer");
        viewer->Move(0, 0, 5000, 3500);
    }
};

// The viewer's page is drawn with its pictures from the help file, and a link the user
// follows shows that topic.
TEST(ViewerWidget, DrawsTheTopicWithItsPicturesAndFollowsLinks) {
    testing_support::UiDriver user;
    uiqt::QtBinding binding(false);
    helpqt::RegisterViewerWidget();
    auto form = std::make_shared<ViewerForm>();
    form->Show();
    form->viewer->DisplayTopic("sub/third.htm", std::string(HELP_FIXTURES) + "/sample.chm");
    binding.Sync();
    auto* browser = qobject_cast<QTextBrowser*>(binding.WidgetOf(*form->viewer));
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->toPlainText().contains("Gamma words"));
    // Relative to sub/third.htm, this names pic.png at the file's root.
    const QVariant picture =
        browser->document()->resource(QTextDocument::ImageResource, QUrl("../pic.png"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(browser->loadResource(QTextDocument::ImageResource, QUrl("../pic.png")).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("none.png")).isValid());

    // Emitting the signal stands for a click. The handler runs at once, so TopicURL has changed by
    // the next line, while the browser's text follows at the Sync.
    emit browser->anchorClicked(QUrl("../start.htm"));
    EXPECT_EQ(form->viewer->TopicURL(), "start.htm");
    binding.Sync();
    EXPECT_TRUE(browser->toPlainText().contains("The first page"));
    // A link out of the file is passed over.
    emit browser->anchorClicked(QUrl("http://example.invalid/"));
    EXPECT_EQ(form->viewer->TopicURL(), "start.htm");
    form->Discard();
}

}  // namespace
