// Zimbrel Passwords: how long a batch of 9999 takes from Generate to the painted list.
// The floor is a bare list filled with as many strings of the same length, shown and painted.
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/batch.h"
#include "generator/generator.h"
#include "generator/randomsource.h"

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

constexpr int batchSize = 9999;
constexpr int runs = 9;

// Notes the first paint of any list's viewport; the paint itself is over once the event
// that carried it has been handled, that is when processEvents() returns.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && qobject_cast<QListWidget *>(watched->parent()))
            painted = true;
        return false;
    }
};

PaintWatch *paintWatch = nullptr;
qint64 clickNs = 0;

void waitForPaint()
{
    while (!paintWatch->painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median of the runs in milliseconds; `run` returns the time of one run.
double measure(const std::function<qint64()> &run)
{
    run(); // warm-up: fonts, style, first allocations
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(double(run()) / 1e6);
    return median(times);
}

QList<QString> sampleStrings()
{
    SystemRandom random;
    QList<QString> strings;
    for (int i = 0; i < batchSize; ++i)
        strings.append(generatePassword(Options{}, random).password);
    return strings;
}

qint64 floorRun(const QList<QString> &strings, bool uniform)
{
    paintWatch->painted = false;
    QElapsedTimer clock;
    clock.start();
    auto *list = new QListWidget;
    list->resize(188, 255);
    list->setUniformItemSizes(uniform);
    list->addItems(strings);
    list->show();
    waitForPaint();
    const qint64 elapsed = clock.nsecsElapsed();
    delete list;
    return elapsed;
}

qint64 listRun(const QList<QString> &strings)
{
    paintWatch->painted = false;
    QElapsedTimer clock;
    clock.start();
    auto *list = new PasswordListDialog(strings, nullptr);
    list->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    list->show();
    waitForPaint();
    const qint64 elapsed = clock.nsecsElapsed();
    delete list;
    return elapsed;
}

qint64 generateRun(ZimbrelPass &dialog)
{
    paintWatch->painted = false;
    QElapsedTimer clock;
    clock.start();
    dialog.btnGenerate->click();
    clickNs += clock.nsecsElapsed();
    waitForPaint();
    const qint64 elapsed = clock.nsecsElapsed();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<PasswordListDialog *>(widget))
            delete widget;
    return elapsed;
}

qint64 batchRun(const Options &options, int count, int workers)
{
    QElapsedTimer clock;
    clock.start();
    PasswordBatch batch(options, count, workers);
    batch.wait(3600 * 1000);
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintWatch watch;
    paintWatch = &watch;
    app.installEventFilter(&watch);
    QTextStream out(stdout);

    const QList<QString> strings = sampleStrings();
    const double floorPlain = measure([&] { return floorRun(strings, false); });
    const double floorUniform = measure([&] { return floorRun(strings, true); });

    const double listOnly = measure([&] { return listRun(strings); });

    ZimbrelPass dialog;
    dialog.show();
    dialog.sboxNum->setValue(batchSize);
    // The same, once the main dialog is up: the modal list deactivates it, which repaints it.
    const double listOverMain = measure([&] { return listRun(strings); });
    const double generate = measure([&] { return generateRun(dialog); });

    const double makeAll = measure([] { return batchRun(Options{}, batchSize, 0); });
    const double makeOne = measure([] { return batchRun(Options{}, batchSize, 1); });

    Options worst;
    worst.pattern = QString(32767, u'a');
    const double perLongPassword = measure([&] { return batchRun(worst, 16, 1); }) / 16.0;
    // How long Cancel waits for the workers in the worst case.
    const double cancel = measure([&] {
        PasswordBatch batch(worst, batchSize, 0);
        while (batch.done() == 0)
            QThread::msleep(1);
        QElapsedTimer clock;
        clock.start();
        batch.cancel();
        batch.wait(3600 * 1000);
        return clock.nsecsElapsed();
    });

    out << "platform " << QApplication::platformName() << ", " << QThread::idealThreadCount()
        << " cores, median of " << runs << " runs, " << batchSize << " passwords\n";
    out << u"floor, bare list (default settings):  %1 ms\n"_s.arg(floorPlain, 0, 'f', 1);
    out << u"floor, bare list (uniform item sizes): %1 ms\n"_s.arg(floorUniform, 0, 'f', 1);
    out << u"list dialog from ready passwords:      %1 ms\n"_s.arg(listOnly, 0, 'f', 1);
    out << u"the same over the main dialog:         %1 ms\n"_s.arg(listOverMain, 0, 'f', 1);
    out << u"Generate to painted list:              %1 ms\n"_s.arg(generate, 0, 'f', 1);
    out << u"  of which the slot, up to show():      %1 ms (mean)\n"_s.arg(
        double(clickNs) / 1e6 / (runs + 1), 0, 'f', 1);
    out << u"ratio to the uniform floor:            %1x (goal <= 1.5x)\n"_s.arg(
        generate / floorUniform, 0, 'f', 2);
    out << u"ratio to the default floor:            %1x\n"_s.arg(generate / floorPlain, 0, 'f', 2);
    out << u"making the batch alone: %1 ms on every core, %2 ms on one\n"_s.arg(makeAll, 0, 'f', 1)
               .arg(makeOne, 0, 'f', 1);
    out << u"worst case, pattern of 32767: %1 ms per password on one core, Cancel done in %2 ms\n"_s
               .arg(perLongPassword, 0, 'f', 1)
               .arg(cancel, 0, 'f', 1);
    return 0;
}
