#include "psx/log.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/test_log.h"

using Lines = std::vector<std::string>;

TEST(Log, LinesAreWrittenExactlyAsFormatted)
{
    size_t mark = test_log_mark();
    psx_log("GPU: internal resolution %dx (%d threads)", 2, 4);
    psx_log("plain");
    EXPECT_EQ(test_log_since(mark), (Lines{"GPU: internal resolution 2x (4 threads)", "plain"}));
}

TEST(Log, EachStubIsReportedOnce)
{
    static const char NAME[] = "SsUtReverbOn";
    size_t mark = test_log_mark();
    for (int i = 0; i < 1000; i++)
        psx_stub(NAME);
    EXPECT_EQ(test_log_since(mark), (Lines{"not implemented yet: SsUtReverbOn()"}));
}

TEST(Log, StubsBeyondTheTableAreReportedEveryTime)
{
    static char names[300][12];
    for (int i = 0; i < 300; i++)
        snprintf(names[i], sizeof names[i], "Call%d", i);
    size_t mark = test_log_mark();
    for (auto& name : names)
        psx_stub(name);
    EXPECT_EQ(test_log_since(mark).size(), 300u);
    mark = test_log_mark();
    psx_stub(names[0]);
    psx_stub(names[299]);
    EXPECT_EQ(test_log_since(mark), (Lines{"not implemented yet: Call299()"}));
}
