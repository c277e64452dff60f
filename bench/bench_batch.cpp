// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: how long a batch of 9999 takes from Generate to the painted list.
// The floor is a bare list filled with as many strings of the same length, shown and painted.
// Ratios are to the floor with uniform item sizes, measured in the same rounds: every round runs
// the floors, the list and Generate in turn; a ratio is the median of the rounds' ratios, with the
// lowest and highest. Usage: zimbrel-bench-batch [rounds, at least 9]
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/batch.h"
#include "generator/generator.h"
#include "samplepasswords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int batchSize = maxCount; // the largest batch the dialog makes
// At least 9 rounds, so that the medians and spreads of the ratios mean something.
constexpr int minRounds = 9;

// Notes when the first painted list is on screen: its window paints its widgets one after the
// other and then flushes, so the first event after its viewport's paint that is not a paint of
// that window marks the end. Other windows' repaints (the main dialog turns inactive under the
// modal list) come after that and are counted separately, up to the moment the loop is idle.
class PaintWatch final : public QObject
{
public:
    void start()
    {
        painted = false;
        window = nullptr;
        shownNs = -1;
        clock.start();
    }
    bool painted = false;
    QWidget *window = nullptr;
    qint64 shownNs = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool paint = event->type() == QEvent::Paint && watched->isWidgetType();
        if (!painted && paint && watched->parent()
            && qobject_cast<QListWidget *>(watched->parent())) {
            painted = true;
            window = static_cast<QWidget *>(watched)->window();
        } else if (painted && shownNs < 0
                   && !(paint && static_cast<QWidget *>(watched)->window() == window)) {
            shownNs = clock.nsecsElapsed();
        }
        return false;
    }
};

PaintWatch *paintWatch = nullptr;
qint64 clickNs = 0;

struct Times
{
    qint64 shown; // the list painted and flushed
    qint64 idle;  // everything the step caused is done
};

Times waitForPaint()
{
    while (!paintWatch->painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const qint64 idle = paintWatch->clock.nsecsElapsed();
    return {paintWatch->shownNs < 0 ? idle : paintWatch->shownNs, idle};
}

// The median of some values, with the lowest and highest.
struct Spread
{
    double median, low, high;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// One kind of run, timed once in every round.
struct Series
{
    std::vector<double> shown, idle; // ms

    void add(const Times &t)
    {
        shown.push_back(double(t.shown) / 1e6);
        idle.push_back(double(t.idle) / 1e6);
    }
};

// The ratios of one series to another, round by round.
Spread ratios(const std::vector<double> &values, const std::vector<double> &base)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < values.size(); ++i)
        r.push_back(values[i] / base[i]);
    return spreadOf(r);
}

// Runs every job once per round, in turn, after one warm-up round (fonts, style, first
// allocations), so that slow spells of a busy machine fall on all of them alike.
void interleave(int rounds, const std::vector<std::function<void(bool)>> &jobs)
{
    for (int round = -1; round < rounds; ++round)
        for (const auto &job : jobs)
            job(round >= 0);
}

Times floorRun(const QList<QString> &strings, bool uniform)
{
    paintWatch->start();
    auto *list = new QListWidget;
    list->resize(188, 255);
    list->setUniformItemSizes(uniform);
    list->addItems(strings);
    list->show();
    const Times times = waitForPaint();
    delete list;
    return times;
}

Times listRun(const QList<QString> &strings)
{
    paintWatch->start();
    auto *list = new PasswordListDialog(strings, nullptr);
    list->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    list->show();
    const Times times = waitForPaint();
    delete list;
    return times;
}

Times generateRun(ZimbrelPass &dialog)
{
    paintWatch->start();
    dialog.btnGenerate->click();
    clickNs += paintWatch->clock.nsecsElapsed();
    const Times times = waitForPaint();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<PasswordListDialog *>(widget))
            delete widget;
    return times;
}

qint64 batchRun(const Options &options, int count, int workers)
{
    QElapsedTimer clock;
    clock.start();
    PasswordBatch batch(options, count, workers);
    batch.wait();
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = qMax(minRounds, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0);
    PaintWatch watch;
    paintWatch = &watch;
    app.installEventFilter(&watch);
    QTextStream out(stdout);

    const QList<QString> strings = samplePasswords(batchSize);
    // The main dialog stays up throughout, so that every kind of run finds the same windows.
    ZimbrelPass dialog;
    dialog.show();
    dialog.sboxNum->setValue(batchSize);
    Series floorUniform, floorPlain, list, generate;
    interleave(rounds, {
                           [&](bool keep) {
                               const Times t = floorRun(strings, true);
                               if (keep)
                                   floorUniform.add(t);
                           },
                           [&](bool keep) {
                               const Times t = floorRun(strings, false);
                               if (keep)
                                   floorPlain.add(t);
                           },
                           [&](bool keep) {
                               const Times t = listRun(strings);
                               if (keep)
                                   list.add(t);
                           },
                           [&](bool keep) {
                               const Times t = generateRun(dialog);
                               if (keep)
                                   generate.add(t);
                           },
                       });

    std::vector<double> makeAll, makeOne;
    interleave(rounds, {
                           [&](bool keep) {
                               const double t = double(batchRun(Options{}, batchSize, 0)) / 1e6;
                               if (keep)
                                   makeAll.push_back(t);
                           },
                           [&](bool keep) {
                               const double t = double(batchRun(Options{}, batchSize, 1)) / 1e6;
                               if (keep)
                                   makeOne.push_back(t);
                           },
                       });

    Options worst;
    worst.pattern = QString(32767, u'a');
    std::vector<double> perLongPassword, cancel;
    interleave(rounds, {
                           [&](bool keep) {
                               const double t = double(batchRun(worst, 16, 1)) / 1e6 / 16.0;
                               if (keep)
                                   perLongPassword.push_back(t);
                           },
                           // How long Cancel waits for the workers in the worst case.
                           [&](bool keep) {
                               PasswordBatch batch(worst, batchSize, 0);
                               while (batch.done() == 0)
                                   QThread::msleep(1);
                               QElapsedTimer clock;
                               clock.start();
                               batch.cancel();
                               batch.wait();
                               if (keep)
                                   cancel.push_back(double(clock.nsecsElapsed()) / 1e6);
                           },
                       });

    out << "platform " << QApplication::platformName() << ", " << QThread::idealThreadCount()
        << " cores, " << rounds << " interleaved rounds, " << batchSize << " passwords\n";
    out << "ms: median [lowest-highest]; ratio to the uniform floor: median of the rounds' ratios "
           "[lowest-highest]\n";
    const auto cell = [](const Spread &s, int precision) {
        return u"%1 [%2-%3]"_s.arg(s.median, 0, 'f', precision)
            .arg(s.low, 0, 'f', precision)
            .arg(s.high, 0, 'f', precision)
            .leftJustified(19);
    };
    out << QString().leftJustified(38) << u"list on screen: ms, ratio"_s.leftJustified(38)
        << "loop idle: ms, ratio\n";
    const auto row = [&](const char *what, const Series &m) {
        out << QString::fromLatin1(what).leftJustified(38) << cell(spreadOf(m.shown), 1)
            << cell(ratios(m.shown, floorUniform.shown), 2) << cell(spreadOf(m.idle), 1)
            << cell(ratios(m.idle, floorUniform.idle), 2) << "\n";
    };
    row("floor, bare list (uniform item sizes)", floorUniform);
    row("floor, bare list (default settings)", floorPlain);
    row("list dialog from ready passwords", list);
    row("Generate to painted list (goal 1.3x)", generate);
    out << u"  of which the slot, up to show(): %1 ms (mean)\n"_s.arg(
        double(clickNs) / 1e6 / (rounds + 1), 0, 'f', 1);
    out << "making the batch alone, ms: " << cell(spreadOf(makeAll), 2) << " on every core, "
        << cell(spreadOf(makeOne), 2) << " on one\n";
    out << "worst case, pattern of 32767, ms: " << cell(spreadOf(perLongPassword), 2)
        << " per password on one core, Cancel done in " << cell(spreadOf(cancel), 2) << "\n";
    return 0;
}
