// Zimbrel Passwords: making many passwords at once on several cores.
// Each worker owns its random source and generator; they meet only at the next-index counter.
// The workers are tasks on Qt's shared thread pool, whose threads outlive a batch: starting
// fresh threads for every batch cost more than making 9999 passwords, and each new thread
// took a malloc arena of its own.
#include "batch.h"

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Fewer passwords than this per worker are not worth waking a thread for.
constexpr int minPerWorker = 256;
// Workers take this many indices at a time at most: fewer trips to the shared counter, and
// neighbouring results written by one core. Cancel is still seen after every password.
constexpr int maxChunk = 64;

} // namespace

PasswordBatch::PasswordBatch(const Options &options, int count, int workers)
    : m_options(options)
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
    QThreadPool *pool = QThreadPool::globalInstance();
    // Every worker must run at once, or a short batch would wait for a busy pool.
    if (pool->maxThreadCount() < workers)
        pool->setMaxThreadCount(workers);
    for (int i = 0; i < workers; ++i)
        pool->start([this] { work(); });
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

bool PasswordBatch::makeNext(PasswordGenerator &generator, int chunk)
{
    const int first = m_next.fetch_add(chunk, std::memory_order_relaxed);
    if (first >= m_count)
        return false;
    const int last = qMin(first + chunk, m_count);
    int made = 0;
    // A pattern of 32,767 symbols takes milliseconds per password, so Cancel is looked at before
    // each one.
    for (int index = first; index < last && !isCanceled(); ++index, ++made)
        m_slots[index] = generator.generate();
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
    while (!isCanceled() && makeNext(*m_helper, 1)) {
        if (clock.elapsed() >= budgetMs)
            return m_next.load(std::memory_order_relaxed) < m_count;
    }
    return false;
}

void PasswordBatch::work()
{
    {
        SystemRandom random;
        PasswordGenerator generator(m_options, random);
        while (!isCanceled() && makeNext(generator, m_chunk)) {
        }
    }
    // Nothing of ours is touched after this: the batch may be gone once it is told.
    std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_stopped.notify_all();
}
