#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/threads.h"

struct Record {
    std::vector<int> order;
    std::thread::id caller;
    bool all_on_caller = true;
};

static void record_task(int task, void* context)
{
    Record* record = (Record*)context;
    record->order.push_back(task);
    record->all_on_caller &= std::this_thread::get_id() == record->caller;
}

TEST(ThreadsSingleCpu, BatchRunsInOrderOnTheCaller)
{
    threads_init(1);
    EXPECT_EQ(threads_count(), 1);
    Record record;
    record.caller = std::this_thread::get_id();
    threads_run(8, record_task, &record);
    EXPECT_EQ(record.order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(record.all_on_caller);
}
