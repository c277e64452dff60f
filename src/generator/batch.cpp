// Zimbrel Passwords: making many passwords at once on several cores.
// Each worker owns its random source and generator; they meet only at the next-index counter.
// The workers run on threads that outlive a batch: starting fresh threads for every batch cost
// more than making 9999 passwords, and each new thread took a malloc arena of its own.
#include "batch.h"

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Fewer passwords than this per worker are not worth waking a thread for.
constexpr int minPerWorker = 256;
// Workers take this many indices at a time at most: fewer trips to the shared counter, and
// neighbouring results written by one core. Cancel is still seen after every password.
constexpr int maxChunk = 64;

// Threads that wait for jobs until the program ends. Plain standard threads and locks, so that
// ThreadSanitizer sees every hand-over.
class WorkerPool
{
public:
    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // Runs `job` on `count` threads at once, starting threads as needed.
    void start(int count, const std::function<void()> &job)
    {
        {
            std::lock_guard lock(m_mutex);
            for (int i = 0; i < count; ++i)
                m_jobs.push_back(job);
            while (int(m_threads.size()) < count)
                m_threads.emplace_back(&WorkerPool::run, this);
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            const std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

WorkerPool &workerPool()
{
    static WorkerPool pool;
    return pool;
}

} // namespace

PasswordBatch::PasswordBatch(const Options &options, int count, int workers,
                             PasswordMeasure measure)
    : m_options(options)
    , m_measure(std::move(measure))
    , m_count(qMax(count, 0))
    , m_passwords(m_count)
    , m_slots(m_passwords.data())
{
    if (workers <= 0)
        workers = std::clamp(m_count / minPerWorker, 1, QThread::idealThreadCount());
    workers = std::clamp(workers, 1, qMax(m_count, 1));
    // Small chunks while there are few passwords per worker, so all of them get work.
    m_chunk = std::clamp(m_count / (workers * 8), 1, maxChunk);
    m_running = workers;
    workerPool().start(workers, [this] { work(); });
}

PasswordBatch::~PasswordBatch()
{
    cancel();
    std::unique_lock lock(m_mutex);
    m_stopped.wait(lock, [this] { return m_running == 0; });
}

void PasswordBatch::cancel()
{
    m_canceled.store(true, std::memory_order_relaxed);
}

bool PasswordBatch::wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_stopped.wait_for(lock, std::chrono::milliseconds(qMax(timeoutMs, 0)),
                              [this] { return m_running == 0; });
}

QList<QString> PasswordBatch::takePasswords()
{
    // The lock orders the workers' writes before our reads.
    std::unique_lock lock(m_mutex);
    if (m_running != 0 || isCanceled())
        return {};
    m_slots = nullptr;
    return std::exchange(m_passwords, {});
}

qint64 PasswordBatch::largestMeasure()
{
    std::unique_lock lock(m_mutex);
    if (m_running != 0 || isCanceled())
        return 0;
    return qMax(m_largest, m_helperLargest);
}

bool PasswordBatch::makeNext(PasswordGenerator &generator, int chunk, qint64 &largest)
{
    const int first = m_next.fetch_add(chunk, std::memory_order_relaxed);
    if (first >= m_count)
        return false;
    const int last = qMin(first + chunk, m_count);
    int made = 0;
    // A pattern of 32,767 symbols takes milliseconds per password, so Cancel is looked at before
    // each one.
    for (int index = first; index < last && !isCanceled(); ++index, ++made) {
        m_slots[index] = generator.generate();
        if (m_measure)
            largest = qMax(largest, m_measure(m_slots[index]));
    }
    m_done.fetch_add(made, std::memory_order_relaxed);
    return true;
}

bool PasswordBatch::help(int budgetMs)
{
    if (!m_helper) {
        m_helperRandom = std::make_unique<SystemRandom>();
        m_helper = std::make_unique<PasswordGenerator>(m_options, *m_helperRandom);
    }
    QElapsedTimer clock;
    clock.start();
    // One index at a time, so the budget is overrun by one password at most.
    while (!isCanceled() && makeNext(*m_helper, 1, m_helperLargest)) {
        if (clock.elapsed() >= budgetMs)
            return m_next.load(std::memory_order_relaxed) < m_count;
    }
    return false;
}

void PasswordBatch::work()
{
    qint64 largest = 0;
    {
        SystemRandom random;
        PasswordGenerator generator(m_options, random);
        while (!isCanceled() && makeNext(generator, m_chunk, largest)) {
        }
    }
    // Nothing of ours is touched after this: the batch may be gone once it is told.
    std::lock_guard lock(m_mutex);
    m_largest = qMax(m_largest, largest);
    if (--m_running == 0)
        m_stopped.notify_all();
}
