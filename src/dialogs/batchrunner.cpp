// Zimbrel Passwords: making a batch of passwords without freezing the window.
// The workers make the passwords; the GUI thread only waits in short slices and keeps painting.
#include "batchrunner.h"

#include "generator/batch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProgressDialog>

#include <memory>
#include <utility>

namespace {

// Short enough to keep the window painting, long enough that a quick batch is not held up by
// event processing.
constexpr int sliceMs = 15;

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
    QElapsedTimer clock;
    clock.start();
    PasswordBatch batch(options, count, 0, std::move(measure));
    if (meanwhile)
        meanwhile();
    std::unique_ptr<QProgressDialog> progress;
    // The GUI thread makes passwords too between its slices of event handling, rather than
    // sleep until the workers are done.
    for (;;) {
        const bool moreToStart = batch.help(sliceMs);
        const bool over = batch.wait(moreToStart ? 0 : sliceMs);
        if (!held() && over)
            break;
        if (!progress && clock.elapsed() >= batchTestSeam().progressDelayMs)
            progress = makeProgressDialog(count, parent);
        if (progress) {
            // The progress dialog is application-modal, so only its Cancel takes input.
            progress->setValue(batch.done());
            QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return std::nullopt; // the batch's destructor stops and joins the workers
        } else {
            // Paint, but leave clicks and keys queued until a modal window can refuse them.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    const qint64 largest = batch.largestMeasure();
    return BatchResult{batch.takePasswords(), largest};
}
