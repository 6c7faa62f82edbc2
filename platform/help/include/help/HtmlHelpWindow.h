// The HTML Help engine's window: the topic shown on the right, and on the left a tab strip
// with the contents (a tree of the file's .hhc), the index (the keywords of its .hhk with a
// box to type one) and a full-text search over the topics. One window serves every file;
// it shows one file at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "help/ChmFile.h"
#include "ui/Form.h"

namespace help {

class HelpViewer;

class HtmlHelpWindow : public ui::Form {
  public:
    enum Pane { Contents = 1, Index = 2, Search = 3 };

    HtmlHelpWindow();

    // Shows the window on the file (opened already), with the pane given; the file's
    // default topic when it shows no topic of that file yet.
    void ShowFile(const std::shared_ptr<ChmFile>& file, const std::string& fileName, Pane pane);
    // Shows the topic of the file shown; false when it has no such topic.
    bool ShowTopic(const std::string& topic);
    // Puts the query into the search pane; runs it when asked.
    void SetSearch(const std::string& query, bool execute);
    // Lists the topics that hold every word of the search box.
    void RunSearch();

    const std::shared_ptr<ChmFile>& File() const { return file_; }
    const std::string& FileName() const { return fileName_; }
    Pane SelectedPane() const;
    HelpViewer& Viewer() const;

  protected:
    void CreateControls() override;

  private:
    void Form_Resize();
    void SelectPane(Pane pane);
    void FillPanes();
    void ShowPaneControls();
    void txtKeyword_Change();
    void ShowIndexEntry(int index);
    void ShowSearchResult(int index);

    std::shared_ptr<ChmFile> file_;
    std::string fileName_;
    std::vector<std::string> results_;
};

}  // namespace help
