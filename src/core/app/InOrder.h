#pragma once

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

// What work that keeps no state of its own is given as its state.
struct NoState
{
};

// Does `work(state, i)` for every item i in 0..count-1 on all of the machine's cores and hands each
// result to `take(result)` on the calling thread, in the items' order, as soon as it and all before
// it are done: a batch's output comes out as if the forms were done one after the other. Each thread
// does its items with a `State` of its own, made and destroyed on that thread (a sheet to load into,
// say), so `work` must touch nothing else that another item may change. The calling thread works too
// while nothing is ready to take. At most a window of results waits to be taken, so memory stays
// flat however many items there are. When `take` returns false, no further item is started and
// nothing more is taken.
template <typename State = NoState, typename Work, typename Take>
void ForEachInOrder(qsizetype count, Work work, Take take)
{
    using Result = decltype(work(std::declval<State &>(), qsizetype()));
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount(), count) - 1;
    if (helpers <= 0) {
        State state;
        for (qsizetype i = 0; i < count; ++i) {
            Result result = work(state, i);
            if (!take(result))
                return;
        }
        return;
    }

    const qsizetype window = 32 * (helpers + 1);
    std::vector<std::optional<Result>> ready(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype started = 0; // items handed to a thread
    qsizetype taken = 0;   // results handed to `take`
    bool stopped = false;
    // The next item to start, or -1 when none may start now. Called with the mutex held.
    const auto startNext = [&]() -> qsizetype {
        if (stopped || started >= count || started - taken >= window)
            return -1;
        return started++;
    };
    const auto finish = [&](qsizetype item, Result &&result) {
        const std::lock_guard lock(mutex);
        ready[static_cast<size_t>(item % window)].emplace(std::move(result));
        changed.notify_all();
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(helpers));
    for (qsizetype h = 0; h < helpers; ++h) {
        threads.emplace_back([&] {
            State state;
            std::unique_lock lock(mutex);
            for (;;) {
                const qsizetype item = startNext();
                if (item < 0) {
                    if (stopped || started >= count)
                        return;
                    changed.wait(lock);
                    continue;
                }
                lock.unlock();
                finish(item, work(state, item));
                lock.lock();
            }
        });
    }

    State state;
    std::unique_lock lock(mutex);
    while (taken < count) {
        if (std::optional<Result> &next = ready[static_cast<size_t>(taken % window)]) {
            Result result = std::move(*next);
            next.reset();
            ++taken;
            changed.notify_all();
            lock.unlock();
            const bool goOn = take(result);
            lock.lock();
            if (!goOn)
                break;
            continue;
        }
        if (const qsizetype item = startNext(); item >= 0) {
            lock.unlock();
            finish(item, work(state, item));
            lock.lock();
            continue;
        }
        changed.wait(lock);
    }
    stopped = true;
    changed.notify_all();
    lock.unlock();
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace velmora
