// The common file dialog: ShowOpen and ShowSave ask the prompt service for a file.
// A cancelled dialog leaves FileName as it was, or raises 32755 with CancelError set.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class CommonDialog : public Control {
  public:
    CommonDialog();
    std::string TypeName() const override { return "CommonDialog"; }
    bool CanFocus() const override { return false; }

    const std::string& FileName() const { return fileName_; }
    void FileName(const std::string& value) { fileName_ = value; }
    // The file name without its folder.
    std::string FileTitle() const;
    const std::string& Filter() const { return filter_; }
    void Filter(const std::string& value) { filter_ = value; }
    int FilterIndex() const { return filterIndex_; }
    void FilterIndex(int value) { filterIndex_ = value; }
    const std::string& InitDir() const { return initDir_; }
    void InitDir(const std::string& value) { initDir_ = value; }
    const std::string& DialogTitle() const { return dialogTitle_; }
    void DialogTitle(const std::string& value) { dialogTitle_ = value; }
    const std::string& DefaultExt() const { return defaultExt_; }
    void DefaultExt(const std::string& value) { defaultExt_ = value; }
    int Flags() const { return flags_; }
    void Flags(int value) { flags_ = value; }
    bool CancelError() const { return cancelError_; }
    void CancelError(bool value) { cancelError_ = value; }

    void ShowOpen();
    void ShowSave();

  private:
    void Ask(bool save);

    std::string fileName_;
    std::string filter_;
    int filterIndex_ = 1;
    std::string initDir_;
    std::string dialogTitle_;
    std::string defaultExt_;
    int flags_ = 0;
    bool cancelError_ = false;
};

}  // namespace ui
