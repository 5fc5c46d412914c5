#pragma once

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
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
// while nothing is ready to take. At most `mostAhead` items are started beyond the last one taken, so
// memory stays flat however many items there are: a few for results that hold pictures. When `take`
// returns false, no further item is started and nothing more is taken.
template <typename State = NoState, typename Work, typename Take>
void ForEachInOrder(qsizetype count, Work work, Take take, qsizetype mostAhead = 256)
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

    // Items are started a few at a time, so that threads meet at the lock once for several forms.
    constexpr qsizetype MostInChunk = 8;
    const qsizetype window = std::max<qsizetype>(mostAhead, 1);
    const qsizetype chunk = std::clamp<qsizetype>(
        std::min(count / (16 * (helpers + 1)), window / (2 * (helpers + 1))), 1, MostInChunk);
    std::vector<std::optional<Result>> ready(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable resultsReady; // the calling thread waits for the next result
    std::condition_variable roomMade;     // helpers wait for the window to move on
    bool takerWaits = false;
    qsizetype helpersWaiting = 0;
    qsizetype started = 0; // items handed to a thread
    qsizetype taken = 0;   // results handed to `take`
    bool stopped = false;
    // The first of the next items to start, or -1 when none may start now; `end` is set to the item
    // after them. Called with the mutex held.
    const auto startNext = [&](qsizetype &end) -> qsizetype {
        if (stopped || started >= count)
            return -1;
        end = std::min(started + chunk, count);
        if (end - taken > window)
            return -1;
        return std::exchange(started, end);
    };
    // Does the items and puts their results in place. Called and returns with the lock held.
    const auto doItems = [&](std::unique_lock<std::mutex> &lock, State &state, qsizetype first,
                             qsizetype end) {
        lock.unlock();
        std::optional<Result> results[MostInChunk];
        for (qsizetype item = first; item < end; ++item)
            results[item - first].emplace(work(state, item));
        lock.lock();
        for (qsizetype item = first; item < end; ++item)
            ready[static_cast<size_t>(item % window)] = std::move(results[item - first]);
        if (takerWaits)
            resultsReady.notify_one();
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(helpers));
    for (qsizetype h = 0; h < helpers; ++h) {
        threads.emplace_back([&] {
            State state;
            std::unique_lock lock(mutex);
            for (;;) {
                qsizetype end = 0;
                if (const qsizetype first = startNext(end); first >= 0) {
                    doItems(lock, state, first, end);
                    continue;
                }
                if (stopped || started >= count)
                    return;
                ++helpersWaiting;
                roomMade.wait(lock);
                --helpersWaiting;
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
            if (helpersWaiting > 0)
                roomMade.notify_all();
            lock.unlock();
            const bool goOn = take(result);
            lock.lock();
            if (!goOn)
                break;
            continue;
        }
        qsizetype end = 0;
        if (const qsizetype first = startNext(end); first >= 0) {
            doItems(lock, state, first, end);
            continue;
        }
        takerWaits = true;
        resultsReady.wait(lock);
        takerWaits = false;
    }
    stopped = true;
    roomMade.notify_all();
    lock.unlock();
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace velmora
