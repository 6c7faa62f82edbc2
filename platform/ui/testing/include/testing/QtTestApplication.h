// One QApplication for a test program's whole run, made before its first test and deleted
// after its last; for test programs that link Qt Widgets.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>

#include <string>

namespace testing_support {

class QtTestApplication : public ::testing::Environment {
  public:
    explicit QtTestApplication(std::string program) : program_(std::move(program)) {}
    void SetUp() override {
        argv_[0] = program_.data();
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    std::string program_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    QApplication* app_ = nullptr;
};

}  // namespace testing_support
