// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: making a batch of passwords without freezing the window.
// Qt's thread pool makes the passwords; the GUI thread runs its event loop meanwhile, woken by a
// QFutureWatcher when the batch ends or moves on, and by Cancel.
#include "batchrunner.h"

#include "generator/batch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// Whether a test holds the batch open; never in the program.
bool held()
{
    const std::function<bool()> &held = batchTestSeam().held;
    return held && held();
}

std::unique_ptr<QProgressDialog> makeProgressDialog(int count, QWidget *parent)
{
    auto progress = std::make_unique<QProgressDialog>(parent);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setWindowTitle(QCoreApplication::translate("BatchRunner", "Generating Passwords"));
    progress->setLabelText(QCoreApplication::translate("BatchRunner", "Generating %1 passwords…")
                               .arg(QLocale().toString(count)));
    progress->setCancelButtonText(QCoreApplication::translate("BatchRunner", "Cancel"));
    // We show it ourselves; its own timer and auto-reset must not interfere.
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setRange(0, count);
    progress->setValue(0);
    progress->show();
    return progress;
}

} // namespace

BatchTestSeam &batchTestSeam()
{
    static BatchTestSeam seam;
    return seam;
}

std::optional<BatchResult> runBatch(const Options &options, int count, QWidget *parent,
                                    const std::function<void()> &meanwhile, PasswordMeasure measure)
{
    PasswordBatch batch(options, count, 0, std::move(measure));
    std::unique_ptr<QProgressDialog> progress;
    bool canceled = false;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, &loop, [&] {
        if (progress)
            progress->setValue(batch.done());
    });
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        progress = makeProgressDialog(count, parent);
        progress->setValue(batch.done());
        QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
            canceled = true;
            batch.cancel();
            loop.quit();
        });
        loop.quit(); // to take user input again, now that the modal dialog refuses what it must
    });
    // While a test holds the batch, it is asked after every pass of the event loop.
    QTimer heldAsk;
    QObject::connect(&heldAsk, &QTimer::timeout, &loop, [&] {
        if (!held()) {
            heldAsk.stop();
            loop.quit();
        }
    });
    watcher.setFuture(batch.future());
    delay.start(batchTestSeam().progressDelayMs);
    if (meanwhile)
        meanwhile();
    for (;;) {
        if (canceled)
            return std::nullopt; // the batch's destructor stops and waits for the workers
        if (watcher.isFinished() && !held())
            break;
        if (held())
            heldAsk.start(0);
        // Until the application-modal progress dialog is up, paint but leave clicks and keys
        // queued, so that it can refuse them.
        loop.exec(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    batch.wait();
    const qint64 largest = batch.largestMeasure();
    return BatchResult{batch.takePasswords(), largest};
}
