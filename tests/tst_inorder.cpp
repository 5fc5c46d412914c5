#include "app/InOrder.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <set>

using namespace velmora;

// The thread that made a state, so that a test sees whether work ever used another thread's state.
struct ThreadState
{
    std::thread::id maker = std::this_thread::get_id();
    int items = 0;
};

class TestInOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyItemOnceInOrder_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<int>("slowEvery"); // every so many items takes a while, the others none
        QTest::newRow("none") << qsizetype(0) << 0;
        QTest::newRow("one") << qsizetype(1) << 0;
        QTest::newRow("two, the first slow") << qsizetype(2) << 2;
        QTest::newRow("a few, some slow") << qsizetype(7) << 3;
        QTest::newRow("more than the window holds") << qsizetype(5000) << 0;
        QTest::newRow("many, every tenth slow") << qsizetype(600) << 10;
    }

    // Whatever thread finishes first, results come out in the items' order, each once, each worked
    // with the state of the thread that does it.
    void everyItemOnceInOrder()
    {
        QFETCH(qsizetype, count);
        QFETCH(int, slowEvery);
        std::vector<std::atomic<int>> worked(static_cast<size_t>(count));
        qsizetype next = 0;
        bool inOrder = true;
        bool ownStates = true;
        ForEachInOrder<ThreadState>(
            count,
            [&](ThreadState &state, qsizetype i) {
                if (state.maker != std::this_thread::get_id())
                    ownStates = false;
                ++state.items;
                ++worked[static_cast<size_t>(i)];
                if (slowEvery > 0 && i % slowEvery == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return QString::number(i);
            },
            [&](const QString &result) {
                inOrder = inOrder && result == QString::number(next);
                ++next;
                return true;
            });
        QCOMPARE(next, count);
        QVERIFY(inOrder);
        QVERIFY(ownStates);
        for (const std::atomic<int> &times : worked)
            QCOMPARE(times.load(), 1);
    }

    void stopsWhenTakeSaysSo_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("stopAt");
        QTest::addColumn<qsizetype>("mostStarted");
        QTest::newRow("at the first") << qsizetype(1000) << qsizetype(0) << qsizetype(1000);
        QTest::newRow("early in a large batch") << qsizetype(1000000) << qsizetype(500) << qsizetype(100000);
        QTest::newRow("at the last") << qsizetype(50) << qsizetype(49) << qsizetype(50);
    }

    // A refusal (a write that failed, a cancelled batch) ends the run at once: nothing more is taken,
    // and of a large batch only the window's worth beyond it was started.
    void stopsWhenTakeSaysSo()
    {
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, stopAt);
        QFETCH(qsizetype, mostStarted);
        std::atomic<qsizetype> started = 0;
        qsizetype taken = 0;
        ForEachInOrder(
            count,
            [&](NoState &, qsizetype i) {
                ++started;
                return i;
            },
            [&](qsizetype i) {
                ++taken;
                return i != stopAt;
            });
        QCOMPARE(taken, stopAt + 1);
        QVERIFY(started.load() <= mostStarted);
    }

    // Results that hold much (decoded photos) are kept to a few at a time.
    void startsAtMostSoManyAhead()
    {
        constexpr qsizetype MostAhead = 3;
        std::atomic<qsizetype> started = 0;
        qsizetype worstAhead = 0;
        ForEachInOrder(
            200,
            [&](NoState &, qsizetype i) {
                ++started;
                return i;
            },
            [&](qsizetype i) {
                worstAhead = std::max(worstAhead, started.load() - (i + 1));
                return true;
            },
            MostAhead);
        QVERIFY(worstAhead <= MostAhead);
    }
};

QTEST_GUILESS_MAIN(TestInOrder)
#include "tst_inorder.moc"
