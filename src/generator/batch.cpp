// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: making many passwords at once on several cores.
// Each worker owns its random source and generator; they meet only at the next-index counter.
// The workers are Qt Concurrent tasks on a thread pool whose threads outlive a batch: starting
// fresh threads for every batch cost more than making 9999 passwords, and each new thread took
// a malloc arena of its own. The caller starts one worker and the workers start the rest, two
// each, so the caller is soon free to build the list while they work.
#include "batch.h"

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QThreadPool>
#include <QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// Fewer passwords than this per worker are not worth waking a thread for.
constexpr int minPerWorker = 256;
// Workers take this many indices at a time at most: fewer trips to the shared counter, and
// neighbouring results written by one core. Cancel is still seen after every password.
constexpr int maxChunk = 64;

} // namespace

PasswordBatch::PasswordBatch(const Options &options, int count, int workers,
                             PasswordMeasure measure)
    : m_options(options)
    , m_measure(std::move(measure))
    , m_count(qMax(count, 0))
    , m_passwords(m_count)
    , m_slots(m_passwords.data())
    , m_future(m_promise.future())
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (workers > 0) {
        m_ownPool = std::make_unique<QThreadPool>();
        m_ownPool->setMaxThreadCount(workers);
        pool = m_ownPool.get();
    } else {
        workers = std::clamp(m_count / minPerWorker, 1, qMax(pool->maxThreadCount(), 1));
    }
    workers = std::clamp(workers, 1, qMax(m_count, 1));
    // Small chunks while there are few passwords per worker, so all of them get work.
    m_chunk = std::clamp(m_count / (workers * 8), 1, maxChunk);
    m_progressStep = qMax(m_count / 100, 1);
    m_pool = pool;
    m_unstarted.store(workers - 1, std::memory_order_relaxed);
    m_promise.setProgressRange(0, m_count);
    m_promise.start();
    {
        // The workers take this lock before they read anything of ours: Qt's thread pool hands
        // them over through locks that ThreadSanitizer does not see.
        std::lock_guard lock(m_mutex);
        m_running = workers;
    }
    startWorker();
}

void PasswordBatch::startWorker()
{
    static_cast<void>(QtConcurrent::run(m_pool, [this] { work(); }));
}

PasswordBatch::~PasswordBatch()
{
    cancel();
    wait();
}

void PasswordBatch::cancel()
{
    m_canceled.store(true, std::memory_order_relaxed);
    m_future.cancel();
}

void PasswordBatch::wait()
{
    std::unique_lock lock(m_mutex);
    m_stopped.wait(lock, [this] { return m_running == 0; });
}

bool PasswordBatch::over()
{
    std::unique_lock lock(m_mutex);
    return m_running == 0;
}

QList<QString> PasswordBatch::takePasswords()
{
    // over() takes the lock that orders the workers' writes before our reads.
    if (!over() || isCanceled())
        return {};
    m_slots = nullptr;
    return std::exchange(m_passwords, {});
}

qint64 PasswordBatch::largestMeasure()
{
    if (!over() || isCanceled())
        return 0;
    std::unique_lock lock(m_mutex);
    return m_largest;
}

bool PasswordBatch::makeNext(PasswordGenerator &generator, qint64 &largest)
{
    const int first = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
    if (first >= m_count)
        return false;
    const int last = qMin(first + m_chunk, m_count);
    int made = 0;
    // A pattern of 32,767 symbols takes milliseconds per password, so Cancel is looked at before
    // each one.
    for (int index = first; index < last && !isCanceled(); ++index, ++made) {
        m_slots[index] = generator.generate();
        if (m_measure)
            largest = qMax(largest, m_measure(m_slots[index]));
    }
    // Each report takes the promise's lock, which every worker would queue for; a progress bar
    // needs no finer steps than a hundredth, and the promise passes on a few a second at most.
    const int before = m_done.fetch_add(made, std::memory_order_relaxed);
    if ((before + made) / m_progressStep != before / m_progressStep || before + made == m_count)
        m_promise.setProgressValue(before + made);
    return true;
}

void PasswordBatch::work()
{
    qint64 largest = 0;
    {
        std::lock_guard lock(m_mutex);
    }
    // Each worker starts up to two more: starting them all cost the caller 0.1-0.2 ms, in which
    // it can build the list instead.
    for (int i = 0; i < 2 && m_unstarted.fetch_sub(1, std::memory_order_relaxed) > 0; ++i)
        startWorker();
    {
        SystemRandom random;
        PasswordGenerator generator(m_options, random);
        while (!isCanceled() && makeNext(generator, largest)) {
        }
    }
    // Nothing of ours is touched after the lock: the batch may be gone once it is told.
    std::lock_guard lock(m_mutex);
    m_largest = qMax(m_largest, largest);
    if (--m_running == 0) {
        m_promise.finish();
        m_stopped.notify_all();
    }
}
