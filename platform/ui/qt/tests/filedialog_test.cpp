/*
 * Drives a common dialog through the real Qt binding and checks both directions: what the model's
 * settings look like in the Qt file dialog, and what name comes back from the user's answer. Ask
 * queues a callback, then makes the blocking show call; the callback runs in the dialog's own
 * event loop, copies what is on screen into a Shown, and accepts or rejects. The test reuses one
 * dialog object for several rounds, so a setting made in one round holds in the next until it is
 * set again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "com/ComError.h"
#include "testing/TestMachine.h"
#include "ui/Application.h"
#include "ui/CommonDialog.h"
#include "ui/Form.h"
#include "uiqt/QtBinding.h"
#include "win/Paths.h"

namespace {

// What the file dialog showed, and the user's answer: a file name typed, or null to cancel.
struct Shown {
    bool save = false;
    QStringList filters;
    QString selectedFilter;
    QString folder;
    QStringList selected;
    bool confirmsOverwrite = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

// Opens the dialog through the model and answers it from the event loop it runs.
std::optional<std::string> Ask(ui::CommonDialog& dialog, bool save, Shown& shown,
                               std::optional<QString> answer) {
    // Queued before the show call because that call does not return until the dialog is answered.
    // The callback holds references to Ask's arguments, so it has to run while Ask is still
    // waiting.
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // With no file dialog on top, shown keeps its defaults and nothing is answered from here.
        if (!open)
            return;
        shown.save = open->acceptMode() == QFileDialog::AcceptSave;
        shown.filters = open->nameFilters();
        shown.selectedFilter = open->selectedNameFilter();
        shown.folder = open->directory().absolutePath();
        shown.selected = open->selectedFiles();
        // The Qt option is the negative one, hence the inversion.
        shown.confirmsOverwrite = !open->testOption(QFileDialog::DontConfirmOverwrite);
        shown.mode = open->fileMode();
        if (answer) {
            open->selectFile(*answer);
            // QFileDialog keeps accept protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(open, "accept");
        } else {
            QMetaObject::invokeMethod(open, "reject");
        }
    });
    try {
        save ? dialog.ShowSave() : dialog.ShowOpen();
    } catch (const com::ComError& e) {
        // With CancelError set, a cancel arrives as this error. Any other number fails the
        // expectation, though Ask still returns null.
        EXPECT_EQ(e.Number(), 32755);
        return std::nullopt;
    }
    // A cancel without CancelError also ends here, so the result is then the name the dialog had
    // before, not null.
    return dialog.FileName();
}

TEST(FileDialogBinding, ShowsTheRequestAndAnswersInWindowsForm) {
    // The application object is shared by the whole process, so state from an earlier test is
    // cleared before the machine and binding are set up.
    ui::App().ResetForTesting();
    testing_support::TestMachine machine;
    machine.WriteFile("drives/c/VXIPNP/winNT/niivi/ivi.ini", "");
    machine.WriteFile("drives/c/data/other.ini", "");
    uiqt::QtBinding binding(false);
    auto form = std::make_shared<ui::Form>("frmHost");
    auto dialog = form->Add<ui::CommonDialog>("cdialIVIConfiguration");
    form->Show();
    const QString niivi =
        QString::fromStdString(win::NativePath("C:\\VXIPNP\\winNT\\niivi").string());

    // Open: the preset file's folder and name, the filters as Qt writes them.
    dialog->FileName("C:\\VXIPNP\\winNT\\niivi\\ivi.ini");
    dialog->Filter(".Ini Files (*.ini)|*.ini|All Files (*.*)|*.*");
    // The index counts from one: 2 selects "All Files (*.*)", the second pair in the filter.
    dialog->FilterIndex(2);
    Shown shown;
    // The answer goes in as a native path under the test machine's drive and must come back in
    // drive-letter form.
    EXPECT_EQ(Ask(*dialog, false, shown,
                  QString::fromStdString(win::NativePath("C:\\data\\other.ini").string())),
              "C:\\data\\other.ini");
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.filters, (QStringList{".Ini Files (*.ini)", "All Files (*.*)"}));
    EXPECT_EQ(shown.selectedFilter, "All Files (*.*)");
    EXPECT_EQ(shown.folder, niivi);
    EXPECT_EQ(shown.mode, QFileDialog::AnyFile);

    // Save: the initial folder for a bare name, no overwrite question unless asked; a
    // cancel keeps the name, or raises with CancelError.
    dialog->FileName("new.ini");
    dialog->Filter("Ini Files (*.ini)|*.ini");
    dialog->FilterIndex(1);
    dialog->InitDir("C:\\VXIPNP\\winNT\\niivi");
    Shown saved;
    EXPECT_EQ(Ask(*dialog, true, saved, std::nullopt), "new.ini");
    EXPECT_TRUE(saved.save);
    EXPECT_EQ(saved.folder, niivi);
    ASSERT_EQ(saved.selected.size(), 1);
    // A bare name is joined to the initial folder, so new.ini is preselected inside niivi.
    EXPECT_EQ(saved.selected[0], niivi + "/new.ini");
    EXPECT_FALSE(saved.confirmsOverwrite);
    dialog->Flags(ui::FileDialogFlags::OverwritePrompt);
    dialog->CancelError(true);
    EXPECT_EQ(Ask(*dialog, true, saved, std::nullopt), std::nullopt);
    EXPECT_TRUE(saved.confirmsOverwrite);

    dialog->Flags(ui::FileDialogFlags::FileMustExist);
    Shown existing;
    // CancelError is still on from the save round, so this cancel raises and Ask returns null. The
    // result is ignored because only the recorded mode matters.
    Ask(*dialog, false, existing, std::nullopt);
    EXPECT_EQ(existing.mode, QFileDialog::ExistingFile);
    form->Discard();
}

}  // namespace
