#pragma once

// Worker pool that runs a numbered batch of tasks on all cores, and a
// recursive lock.

typedef void (*ThreadsTask)(int task, void* context);

// Sets the pool up for `processors` logical processors: min(processors, 16) - 1
// workers are started (none below 2). Only the first call, or the first
// threads_count/threads_run, sets the pool up; later calls do nothing.
void threads_init(int processors);

// Threads taking part in a batch: the workers plus the calling thread.
int threads_count();

// Runs fn(0, context) .. fn(tasks - 1, context) and returns when all have
// returned. One caller at a time, and never from inside a task.
void threads_run(int tasks, ThreadsTask fn, void* context);

struct ThreadsLock;

// A recursive lock; created on the heap and never destroyed.
ThreadsLock* threads_lock_create();
void threads_lock(ThreadsLock* lock);
void threads_unlock(ThreadsLock* lock);
// How many times the calling thread holds `lock` (0 when it does not).
int threads_lock_depth(ThreadsLock* lock);
