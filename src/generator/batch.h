// Zimbrel Passwords: making many passwords at once on several cores.
// Every password comes from the system's CSPRNG, so the workers need no shared state but a counter.
#pragma once

#include "generator/options.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class PasswordGenerator;
class SystemRandom;

// Something to know of each password, such as its width in a font, found by the thread that made
// it while the password is still in that thread's cache. Called from several threads at once.
using PasswordMeasure = std::function<qint64(const QString &)>;

class PasswordBatch final
{
    Q_DISABLE_COPY_MOVE(PasswordBatch)

public:
    // Starts the workers at once. The options must have passed checkOptions().
    // workers <= 0 picks one per core, fewer for a small batch; never more than passwords.
    PasswordBatch(const Options &options, int count, int workers = 0, PasswordMeasure measure = {});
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
    // Makes passwords on the calling thread too, one at a time, until about budgetMs have passed
    // or none are left to start. True while some are left to start.
    bool help(int budgetMs);
    // The passwords in order, once wait() returned true and the batch was not canceled.
    QList<QString> takePasswords();
    // The largest measure of the passwords, under the same condition; 0 without a measure.
    qint64 largestMeasure();

private:
    void work();
    // Claims up to `chunk` indices and makes them; false when none were left.
    bool makeNext(PasswordGenerator &generator, int chunk, qint64 &largest);

    const Options m_options;
    const PasswordMeasure m_measure;
    const int m_count;
    int m_chunk = 1;
    QList<QString> m_passwords;
    QString *m_slots;
    // Apart from each other and from the rest: every worker writes them.
    alignas(64) std::atomic<int> m_next{0};
    alignas(64) std::atomic<int> m_done{0};
    alignas(64) std::atomic<bool> m_canceled{false};
    // The calling thread's own source and generator, made on its first help().
    std::unique_ptr<SystemRandom> m_helperRandom;
    std::unique_ptr<PasswordGenerator> m_helper;
    qint64 m_helperLargest = 0;
    std::mutex m_mutex;
    qint64 m_largest = 0;
    std::condition_variable m_stopped;
    int m_running = 0;
};
