// Zimbrel Passwords: making many passwords at once on several cores.
// Every password comes from the system's CSPRNG, so the workers need no shared state but a counter.
#pragma once

#include "generator/options.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class PasswordBatch final
{
    Q_DISABLE_COPY_MOVE(PasswordBatch)

public:
    // Starts the workers at once. The options must have passed checkOptions().
    // workers <= 0 picks one per core; never more workers than passwords.
    PasswordBatch(const Options &options, int count, int workers = 0);
    // Cancels what is left and waits for the workers.
    ~PasswordBatch();

    int count() const { return m_count; }
    // Passwords finished so far; safe to read while the workers run.
    int done() const { return m_done.load(std::memory_order_relaxed); }
    // Workers stop after the password they are on.
    void cancel();
    bool isCanceled() const { return m_canceled.load(std::memory_order_relaxed); }
    // Waits up to timeoutMs for every worker to stop; true when they all have.
    bool wait(int timeoutMs);
    // The passwords in order, once wait() returned true and the batch was not canceled.
    QList<QString> takePasswords();

private:
    void work();

    const Options m_options;
    const int m_count;
    QList<QString> m_passwords;
    QString *m_slots;
    std::atomic<int> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_canceled{false};
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    int m_running = 0;
    std::vector<std::thread> m_threads;
};
