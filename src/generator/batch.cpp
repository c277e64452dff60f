// Zimbrel Passwords: making many passwords at once on several cores.
// Each worker owns its random source and generator; they meet only at the next-index counter.
#include "batch.h"

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <utility>

PasswordBatch::PasswordBatch(const Options &options, int count, int workers)
    : m_options(options)
    , m_count(qMax(count, 0))
    , m_passwords(m_count)
    , m_slots(m_passwords.data())
{
    if (workers <= 0)
        workers = QThread::idealThreadCount();
    workers = std::clamp(workers, 1, qMax(m_count, 1));
    m_running = workers;
    m_threads.reserve(workers);
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back(&PasswordBatch::work, this);
}

PasswordBatch::~PasswordBatch()
{
    cancel();
    for (std::thread &thread : m_threads)
        thread.join();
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

void PasswordBatch::work()
{
    SystemRandom random;
    PasswordGenerator generator(m_options, random);
    // One index at a time: a pattern of 32,767 symbols takes milliseconds per password, so
    // Cancel is seen quickly, and the few atomic steps hardly show next to the draws.
    while (!isCanceled()) {
        const int index = m_next.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_count)
            break;
        m_slots[index] = generator.generate();
        m_done.fetch_add(1, std::memory_order_relaxed);
    }
    std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_stopped.notify_all();
}
