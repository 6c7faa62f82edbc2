/*
 * Checks that one registry can be used by several processes and threads at once without losing
 * writes or answering from stale state. Children are forked, work through their own handles and
 * report by exit code, which the parent collects before it reads the result back. The thread test
 * does the same inside one process. Each test has its own TestMachine, which must exist before the
 * fork so that parent and children share it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Registry.h"

using namespace win;

namespace {

// Stores the closing NUL as part of the data, so "p" goes in as two bytes; Text takes it off
// again.
LONG SetText(HKEY key, const std::string& name, const std::string& text) {
    return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         DWORD(text.size() + 1));
}

std::string Text(HKEY key, const std::string& name) {
    RegValue value;
    // Empty data is answered like a missing value, since end() - 1 below needs at least one byte.
    if (RegQueryValue(key, name, &value) != ERROR_SUCCESS || value.data.empty()) {
        return "<none>";
    }
    return std::string(value.data.begin(), value.data.end() - 1);
}

// Runs body in a child process; its result is the child's exit code.
pid_t Spawn(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        // _exit skips destructors and exit handlers, so the child's copy of the parent's
        // TestMachine is not torn down and the child does not go on with the remaining tests.
        _exit(body());
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    // A child ended by a signal gives -1, which stands apart from the exit codes 0 to 255.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(RegistryProcesses, WritesOfOneProcessAreReadByAnother) {
    testing_support::TestMachine machine;
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Shared", 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "fromParent", "p"), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, "fromChild"), "<none>");  // the parent now holds a parsed hive

    // A failed expectation in the child would stay unknown to the parent, so the step that failed
    // travels as exit code 1 for reading or 2 for writing.
    pid_t child = Spawn([] {
        HKEY k = 0;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Shared", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS ||
            Text(k, "fromParent") != "p") {
            return 1;
        }
        return SetText(k, "fromChild", "c") == ERROR_SUCCESS &&
                       RegDeleteValue(k, "fromParent") == ERROR_SUCCESS
                   ? 0
                   : 2;
    });
    ASSERT_EQ(Wait(child), 0);
    // Same handle as before the fork: the parent has to notice that the file has changed under its
    // parsed hive.
    EXPECT_EQ(Text(key, "fromChild"), "c");
    EXPECT_EQ(Text(key, "fromParent"), "<none>");
    RegCloseKey(key);
}

TEST(RegistryProcesses, EightProcessesWritingOneKeyLoseNothing) {
    testing_support::TestMachine machine;
    constexpr int kProcesses = 8;
    constexpr int kValues = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(Spawn([p] {
            HKEY key = 0;
            if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Busy", 0, KEY_ALL_ACCESS, &key,
                               nullptr) != ERROR_SUCCESS) {
                return 1;
            }
            for (int i = 0; i < kValues; ++i) {
                // Names differ between processes, so a write lost to another process shows as a
                // missing value; 8 times 200 makes 1600 in the end.
                std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
                if (SetText(key, name, name + "-data") != ERROR_SUCCESS) {
                    return 2;
                }
            }
            return 0;
        }));
    }
    // Waiting starts only after the last fork, which lets the children run side by side.
    for (pid_t child : children) {
        EXPECT_EQ(Wait(child), 0);
    }
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Busy", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<RegValue> values;
    ASSERT_EQ(RegListValues(key, &values), ERROR_SUCCESS);
    EXPECT_EQ(values.size(), std::size_t(kProcesses * kValues));
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kValues; ++i) {
            std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
            ASSERT_EQ(Text(key, name), name + "-data");
        }
    }
    RegCloseKey(key);
}

TEST(RegistryProcesses, ThreadsOfOneProcessShareTheRegistry) {
    testing_support::TestMachine machine;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads write different keys of the same hive. A failed ASSERT returns from this
        // lambda only, so the joins below still take place.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                HKEY key = 0;
                std::string path = "Threads\\t" + std::to_string(t);
                ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key, nullptr),
                          ERROR_SUCCESS);
                ASSERT_EQ(SetText(key, "v" + std::to_string(i), "x"), ERROR_SUCCESS);
                RegCloseKey(key);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Threads", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(RegListSubkeys(key, &names), ERROR_SUCCESS);
    // Subkeys are listed by name, so it does not matter which thread came first.
    EXPECT_EQ(names, (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    for (const std::string& name : names) {
        HKEY sub = 0;
        ASSERT_EQ(RegOpenKeyEx(key, name, 0, KEY_READ, &sub), ERROR_SUCCESS);
        std::vector<RegValue> values;
        RegListValues(sub, &values);
        EXPECT_EQ(values.size(), 50u) << name;
        RegCloseKey(sub);
    }
    RegCloseKey(key);
}

}  // namespace
