/*
 * Gives a test its own directory tree under the temporary directory and points TVIO_ROOT at it for
 * the object's lifetime. The variable belongs to the whole process, so nested instances must end
 * in reverse order to restore it properly. WriteFile and ReadFile take paths relative to that
 * tree.
 */
#include "testing/TestMachine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TestMachine::TestMachine() {
    std::string pattern = (fs::temp_directory_path() / "tvio-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    for (const char* sub : {"registry", "windows", "drives/c", "run"}) {
        fs::create_directories(root_ / sub);
    }
    // Copied before setenv, which may invalidate the pointer.
    if (const char* old = std::getenv("TVIO_ROOT")) {
        previous_ = old;
    }
    setenv("TVIO_ROOT", root_.c_str(), 1);
}

TestMachine::~TestMachine() {
    if (previous_) {
        setenv("TVIO_ROOT", previous_->c_str(), 1);
    } else {
        unsetenv("TVIO_ROOT");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TestMachine::WriteFile(const std::string& relative, const std::string& content) const {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    WriteAll(path, content);
    return path;
}

std::string TestMachine::ReadFile(const std::string& relative) const {
    return ReadAll(root_ / relative);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Catches a failed open as well.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace testing_support
