/*
 * Exercises the passport interface's semaphores between threads, between handles of one name and
 * between processes. Each test sets up a TestMachine before it touches a semaphore. Whether one is
 * held is probed with a wait of 0, which answers VI_ERROR_TMO instead of hanging the run.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "testing/TestMachine.h"
#include "visa/PassportInterface.h"

namespace {

PpSemaphore Create(const char* name) {
    PpSemaphore semaphore = 0;
    EXPECT_EQ(PpCreateSemaphore(name, 1, 1, &semaphore), VI_SUCCESS);
    return semaphore;
}

// Takes the semaphore on a new thread and gives it back if that worked, so a probe leaves nothing
// held. The join makes status final before it is read.
ViStatus TryFromOtherThread(PpSemaphore semaphore) {
    ViStatus status = VI_SUCCESS;
    std::thread([&] {
        status = PpWaitSemaphore(semaphore, 0, 0);
        if (status == VI_SUCCESS)
            PpReleaseSemaphore(semaphore, 0);
    }).join();
    return status;
}

TEST(NamedSemaphore, ExcludesOtherThreadsUntilReleased) {
    testing_support::TestMachine machine;
    const PpSemaphore first = Create("Tv.Semaphore");
    // Another handle of the same name is the same semaphore.
    const PpSemaphore second = Create("Tv.Semaphore");
    ASSERT_EQ(PpWaitSemaphore(first, -1, 0), VI_SUCCESS);
    EXPECT_EQ(TryFromOtherThread(second), VI_ERROR_TMO);
    EXPECT_EQ(PpWaitSemaphore(first, 0, 0), VI_ERROR_TMO);  // never taken twice
    PpReleaseSemaphore(first, 0);
    EXPECT_EQ(TryFromOtherThread(second), VI_SUCCESS);
    // Names that differ only in characters a file name cannot hold stay apart.
    const PpSemaphore slash = Create("Tv/Lock");
    const PpSemaphore underscore = Create("Tv_Lock");
    ASSERT_EQ(PpWaitSemaphore(slash, -1, 0), VI_SUCCESS);
    EXPECT_EQ(TryFromOtherThread(underscore), VI_SUCCESS);
    PpReleaseSemaphore(slash, 0);
}

TEST(NamedSemaphore, OffersBinarySemaphoresOnly) {
    testing_support::TestMachine machine;
    PpSemaphore semaphore = 0;
    EXPECT_EQ(PpCreateSemaphore("Tv.Counting", 1, 2, &semaphore), VI_ERROR_INV_PARAMETER);
    EXPECT_EQ(PpCreateSemaphore("Tv.Counting", 0, 1, &semaphore), VI_ERROR_INV_PARAMETER);
    EXPECT_EQ(PpWaitSemaphore(12345, 0, 0), VI_ERROR_INV_OBJECT);
}

TEST(NamedSemaphore, AHolderThatDiesBlocksNoOne) {
    testing_support::TestMachine machine;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The fork comes before the parent creates its semaphore, so the two processes share it by
    // name alone and not through an inherited handle.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PpSemaphore held = 0;
        if (PpCreateSemaphore("Tv.Shared", 1, 1, &held) < 0 || PpWaitSemaphore(held, -1, 0) < 0) {
            _exit(1);
        }
        // The byte tells the parent that the semaphore is held; without it the parent could probe
        // too early.
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const PpSemaphore mine = Create("Tv.Shared");
    EXPECT_EQ(PpWaitSemaphore(mine, 0, 0), VI_ERROR_TMO);
    // SIGKILL lets the child run no cleanup, so the wait of -1 below ends only if the death itself
    // frees the semaphore.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(PpWaitSemaphore(mine, -1, 0), VI_SUCCESS);
    PpReleaseSemaphore(mine, 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
