#include "platform/threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

enum { THREADS_MAX = 16 };

// The lock and condition variables live as long as the workers, which are
// never stopped: they are made once and never destroyed, so that the
// program's exit does not wait on a condition the workers still sleep on.
struct PoolSync {
    std::mutex lock;
    std::condition_variable work_ready;
    std::condition_variable work_done;
};

static std::once_flag s_setup_once;
static int s_thread_count = -1;
static PoolSync& s_sync = *new PoolSync;
static std::mutex& s_lock = s_sync.lock;
static std::condition_variable& s_work_ready = s_sync.work_ready;
static std::condition_variable& s_work_done = s_sync.work_done;
static ThreadsTask s_fn;
static void* s_context;
static int s_tasks;
static int s_next_task;
static int s_running;
static unsigned s_generation;

// Hands out tasks of the current batch until none is left. Called with the
// pool lock held; the task function and its context are copied under the
// lock so that a task never reads pool fields without it.
static void take_tasks(std::unique_lock<std::mutex>& held)
{
    while (s_next_task < s_tasks) {
        int task = s_next_task++;
        ThreadsTask fn = s_fn;
        void* context = s_context;
        s_running++;
        held.unlock();
        fn(task, context);
        held.lock();
        s_running--;
    }
}

static void worker_main()
{
    std::unique_lock<std::mutex> held(s_lock);
    unsigned last_seen = 0;
    for (;;) {
        s_work_ready.wait(held, [&] { return s_generation != last_seen; });
        unsigned generation = s_generation;
        take_tasks(held);
        last_seen = generation;
        if (s_running == 0)
            s_work_done.notify_all();
    }
}

static void setup_pool(int processors)
{
    std::lock_guard<std::mutex> held(s_lock);
    s_thread_count = 0;
    if (processors < 2)
        return;
    int wanted = (processors < THREADS_MAX ? processors : THREADS_MAX) - 1;
    for (int i = 0; i < wanted; i++) {
        try {
            std::thread(worker_main).detach();
            s_thread_count++;
        } catch (const std::system_error&) {
            // A worker that cannot be started only makes the pool smaller.
        }
    }
}

void threads_init(int processors)
{
    std::call_once(s_setup_once, setup_pool, processors);
}

int threads_count()
{
    threads_init((int)std::thread::hardware_concurrency());
    return s_thread_count + 1;
}

void threads_run(int tasks, ThreadsTask fn, void* context)
{
    if (threads_count() == 1 || tasks < 2) {
        for (int task = 0; task < tasks; task++)
            fn(task, context);
        return;
    }
    std::unique_lock<std::mutex> held(s_lock);
    s_fn = fn;
    s_context = context;
    s_tasks = tasks;
    s_next_task = 0;
    s_running = 0;
    s_generation++;
    s_work_ready.notify_all();
    take_tasks(held);
    if (s_running == 0)
        s_work_done.notify_all();
    s_work_done.wait(held, [] { return s_next_task >= s_tasks && s_running == 0; });
}

struct ThreadsLock {
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner;
    int depth = 0;  // changed only by the owner
};

ThreadsLock* threads_lock_create()
{
    return new ThreadsLock();
}

void threads_lock(ThreadsLock* lock)
{
    lock->mutex.lock();
    lock->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    lock->depth++;
}

void threads_unlock(ThreadsLock* lock)
{
    if (--lock->depth == 0)
        lock->owner.store(std::thread::id(), std::memory_order_relaxed);
    lock->mutex.unlock();
}

int threads_lock_depth(ThreadsLock* lock)
{
    if (lock->owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return 0;
    return lock->depth;
}
