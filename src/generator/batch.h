// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: making many passwords at once on several cores.
// Every password comes from the system's CSPRNG, so the workers need no shared state but a counter.
#pragma once

#include "generator/options.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class PasswordGenerator;
class QThreadPool;

// Something to know of each password, such as its width in a font, found by the thread that made
// it while the password is still in that thread's cache. Called from several threads at once.
using PasswordMeasure = std::function<qint64(const QString &)>;

class PasswordBatch final
{
    Q_DISABLE_COPY_MOVE(PasswordBatch)

public:
    // Starts at once on Qt's thread pool. The options must have passed checkOptions().
    // workers <= 0 picks one per core of the application's pool, fewer for a small batch;
    // otherwise that many, on a pool of the batch's own. Never more than passwords.
    PasswordBatch(const Options &options, int count, int workers = 0, PasswordMeasure measure = {});
    // Cancels what is left and waits for the workers.
    ~PasswordBatch();

    int count() const { return m_count; }
    // Passwords finished so far; safe to read while the workers run.
    int done() const { return m_done.load(std::memory_order_relaxed); }
    // Finishes once every worker has stopped; its progress is in passwords, for a
    // QFutureWatcher. Canceling it does not stop the workers: cancel() does.
    QFuture<void> future() const { return m_future; }
    // Workers stop after the password they are on.
    void cancel();
    bool isCanceled() const { return m_canceled.load(std::memory_order_relaxed); }
    // Blocks until every worker has stopped.
    void wait();
    // The passwords in order, once the batch is over and was not canceled.
    QList<QString> takePasswords();
    // The largest measure of the passwords, under the same condition; 0 without a measure.
    qint64 largestMeasure();

private:
    void startWorker();
    void work();
    // Claims up to m_chunk indices and makes them; false when none were left.
    bool makeNext(PasswordGenerator &generator, qint64 &largest);
    bool over();

    const Options m_options;
    const PasswordMeasure m_measure;
    const int m_count;
    int m_chunk = 1;
    int m_progressStep = 1;
    QList<QString> m_passwords;
    QString *m_slots;
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool = nullptr;
    // Workers still to be started, by the workers themselves; below 0 once all are.
    alignas(64) std::atomic<int> m_unstarted{0};
    // Apart from each other and from the rest: every worker writes them.
    alignas(64) std::atomic<int> m_next{0};
    alignas(64) std::atomic<int> m_done{0};
    alignas(64) std::atomic<bool> m_canceled{false};
    // Our own lock, rather than only the future's, so that ThreadSanitizer sees the hand-over
    // of the passwords: it does not see into Qt's.
    std::mutex m_mutex;
    qint64 m_largest = 0;
    std::condition_variable m_stopped;
    int m_running = 0;
    QPromise<void> m_promise;
    QFuture<void> m_future;
};
