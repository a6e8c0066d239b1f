#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

struct Batch {
    std::vector<std::atomic<int>> runs;
    std::atomic<int> off_caller{0};
    std::thread::id caller = std::this_thread::get_id();
    explicit Batch(int tasks) : runs((size_t)tasks) {}
};

void count_task(int task, void* context)
{
    Batch* batch = (Batch*)context;
    batch->runs[(size_t)task]++;
    if (std::this_thread::get_id() != batch->caller)
        batch->off_caller++;
}

}  // namespace

TEST(Threads, CountIsWithinThePoolLimits)
{
    int count = threads_count();
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 16);
    EXPECT_EQ(threads_count(), count);
}

TEST(Threads, EveryTaskRunsExactlyOnceAcrossRepeatedBatches)
{
    const int sizes[] = {0, 1, 2, 3, 7, 16, 17, 100, 1000};
    for (int round = 0; round < 50; round++) {
        for (int tasks : sizes) {
            Batch batch(tasks);
            threads_run(tasks, count_task, &batch);
            for (int task = 0; task < tasks; task++)
                ASSERT_EQ(batch.runs[(size_t)task].load(), 1) << "task " << task << " of " << tasks;
        }
    }
}

TEST(Threads, SmallBatchesStayOnTheCaller)
{
    Batch one(1);
    threads_run(1, count_task, &one);
    EXPECT_EQ(one.runs[0].load(), 1);
    EXPECT_EQ(one.off_caller.load(), 0);
    Batch none(0);
    threads_run(0, count_task, &none);
}

TEST(Threads, LockIsRecursiveAndExcludesOtherThreads)
{
    ThreadsLock* lock = threads_lock_create();
    EXPECT_EQ(threads_lock_depth(lock), 0);
    threads_lock(lock);
    threads_lock(lock);
    EXPECT_EQ(threads_lock_depth(lock), 2);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        EXPECT_EQ(threads_lock_depth(lock), 0);
        threads_lock(lock);
        taken = true;
        threads_unlock(lock);
    });
    threads_unlock(lock);
    // The other thread has had time to take the lock if it could: a short
    // look can only miss a fault here, never invent one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());
    threads_unlock(lock);
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(threads_lock_depth(lock), 0);
}
