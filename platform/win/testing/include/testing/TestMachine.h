// A fresh machine folder for one test: TVIO_ROOT points at a new temporary folder with
// registry/, windows/, drives/c/ and run/ for the object's life, then is restored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

class TestMachine {
  public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Writes a file under the root (relative path), creating its folders.
    std::filesystem::path WriteFile(const std::string& relative, const std::string& content) const;
    // Reads a file under the root, or throws.
    std::string ReadFile(const std::string& relative) const;

  private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

// Whole-file helpers for native paths.
std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& content);

}  // namespace testing_support
