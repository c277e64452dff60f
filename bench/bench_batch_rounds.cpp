// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: the batch path in interleaved rounds, floor and batch taking turns, so a
// change in the machine's load falls on both. Each ratio is a batch over the floor of its own
// round; the medians and spreads are of those ratios.
//   later batches: Generate of 9999 to the painted list, after the first, against a bare list of
//                  9999 strings of the same length (uniform item sizes), in one process;
//   first batch:   the same for the first batch and the first bare list, each in a fresh
//                  process with the main dialog already painted;
//   Cancel:        the worst case (9999 × a pattern of 32,767), from the click on Cancel to
//                  the Generate slot's return.
// Usage: zimbrel-bench-batch-rounds [pairs]   (default 15, at least 9)
#include "dialogs/batchrunner.h"
#include "dialogs/formfonts.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/generator.h"
#include "samplepasswords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int batchSize = maxCount; // the largest batch the dialog makes

// Set once a list's viewport has been painted.
class PaintSeen final : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && qobject_cast<QListWidget *>(watched->parent()))
            seen = true;
        return false;
    }
};

PaintSeen *paintSeen = nullptr;

// From `start` until a list is painted and the events that followed are handled.
qint64 untilPainted(const QElapsedTimer &clock)
{
    while (!paintSeen->seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

qint64 floorRun(const QList<QString> &strings)
{
    paintSeen->seen = false;
    QElapsedTimer clock;
    clock.start();
    auto *list = new QListWidget;
    useFormFont(list); // the rows' font, as in the list dialog
    list->resize(188, 255);
    list->setUniformItemSizes(true);
    list->addItems(strings);
    list->show();
    const qint64 ns = untilPainted(clock);
    delete list;
    return ns;
}

void closeLists()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<PasswordListDialog *>(widget))
            delete widget;
}

qint64 generateRun(ZimbrelPass &dialog)
{
    paintSeen->seen = false;
    QElapsedTimer clock;
    clock.start();
    dialog.btnGenerate->click();
    const qint64 ns = untilPainted(clock);
    closeLists();
    return ns;
}

// Clicks Cancel as soon as the progress dialog is up; the seam asks for it at once.
qint64 cancelRun(ZimbrelPass &dialog)
{
    QElapsedTimer clock;
    bool clicked = false;
    BatchTestSeam &seam = batchTestSeam();
    seam.progressDelayMs = 0;
    seam.held = [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!clicked && progress) {
            if (const auto buttons = progress->findChildren<QPushButton *>(); !buttons.isEmpty()) {
                clicked = true;
                clock.start();
                buttons.first()->click();
            }
        }
        return true;
    };
    dialog.btnGenerate->click();
    const qint64 ns = clock.nsecsElapsed();
    seam = BatchTestSeam();
    closeLists();
    return ns;
}

void showMainDialog(ZimbrelPass &dialog)
{
    dialog.show();
    while (!dialog.isVisible())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    dialog.sboxNum->setValue(batchSize);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString spread(std::vector<double> values, int decimals)
{
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    return u"%1 (%2–%3)"_s.arg(median(values), 0, 'f', decimals)
        .arg(*low, 0, 'f', decimals)
        .arg(*high, 0, 'f', decimals);
}

// A fresh process that paints the main dialog, then times its first bare list or first batch.
int firstRunChild(const QString &what)
{
    ZimbrelPass dialog;
    showMainDialog(dialog);
    const QList<QString> strings = samplePasswords(batchSize);
    const qint64 ns = what == u"floor" ? floorRun(strings) : generateRun(dialog);
    QTextStream(stdout) << ns << '\n';
    return 0;
}

double firstRunMs(const QString &what)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--first"_s, what});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        qFatal("the %s child failed", qPrintable(what));
    return child.readAllStandardOutput().trimmed().toDouble() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintSeen seen;
    paintSeen = &seen;
    app.installEventFilter(&seen);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--first")
        return firstRunChild(args[2]);
    const int pairs = std::max(args.size() > 1 ? args[1].toInt() : 15, 9);
    QTextStream out(stdout);

    std::vector<double> firstFloor, firstBatch, firstRatio;
    for (int i = 0; i < pairs; ++i) {
        firstFloor.push_back(firstRunMs(u"floor"_s));
        firstBatch.push_back(firstRunMs(u"batch"_s));
        firstRatio.push_back(firstBatch.back() / firstFloor.back());
    }

    ZimbrelPass dialog;
    showMainDialog(dialog);
    const QList<QString> strings = samplePasswords(batchSize);
    floorRun(strings); // warm-up of both, and the first batch is over
    generateRun(dialog);
    std::vector<double> laterFloor, laterBatch, laterRatio;
    for (int i = 0; i < pairs; ++i) {
        laterFloor.push_back(double(floorRun(strings)) / 1e6);
        laterBatch.push_back(double(generateRun(dialog)) / 1e6);
        laterRatio.push_back(laterBatch.back() / laterFloor.back());
    }

    dialog.txtPassPattern->setText(QString(32767, u'a'));
    std::vector<double> cancel;
    for (int i = 0; i < pairs; ++i)
        cancel.push_back(double(cancelRun(dialog)) / 1e6);

    out << "platform " << QApplication::platformName() << ", " << QThread::idealThreadCount()
        << " cores, " << pairs << " interleaved pairs, " << batchSize
        << " passwords; median (min–max)\n";
    out << "first batch:   floor " << spread(firstFloor, 2) << " ms, batch "
        << spread(firstBatch, 2) << " ms, ratio " << spread(firstRatio, 2) << "  (goal 1.15)\n";
    out << "later batches: floor " << spread(laterFloor, 2) << " ms, batch "
        << spread(laterBatch, 2) << " ms, ratio " << spread(laterRatio, 2) << "  (goal 1.3)\n";
    out << "Cancel, worst case: " << spread(cancel, 2) << " ms  (goal 50)\n";
    return 0;
}
