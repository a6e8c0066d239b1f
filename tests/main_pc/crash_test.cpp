#include "main_pc/crash.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "../support/test_log.h"

// The crash happens in a child process: the logger writes to the log the
// child inherited, then the signal ends the child as usual.
TEST(Crash, AFaultLogsItsSignalRegistersAndCallers)
{
    size_t mark = test_log_mark();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        crash_install();
        static volatile uintptr_t s_address = 0x10;
        *(volatile int*)s_address = 1;
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::vector<std::string> lines = test_log_since(mark);
    ASSERT_GE(lines.size(), 2u);
    std::string access = std::string(2 * sizeof(uintptr_t) - 2, '0') + "10";
    EXPECT_EQ(lines[0].rfind("CRASH: signal ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(access " + access + ")"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("CRASH: ", 0), 0u);
    EXPECT_NE(lines[1].find(sizeof(void*) == 8 ? " rsp " : " esp "), std::string::npos) << lines[1];
    EXPECT_LE(lines.size(), 2u + 24u);
    for (size_t i = 2; i < lines.size(); i++)
        EXPECT_EQ(lines[i].rfind("CRASH: called from ", 0), 0u) << lines[i];
}
