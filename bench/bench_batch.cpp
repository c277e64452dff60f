// Zimbrel Passwords: how long a batch of 9999 takes from Generate to the painted list.
// The floor is a bare list filled with as many strings of the same length, shown and painted.
// Ratios are to the floor with uniform item sizes, measured in the same run.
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

constexpr int batchSize = maxCount; // the largest batch the dialog makes
constexpr int runs = 9;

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Medians
{
    double shown, idle;
};

// Medians of the runs in milliseconds; `run` returns the times of one run.
Medians measure(const std::function<Times()> &run)
{
    run(); // warm-up: fonts, style, first allocations
    std::vector<double> shown, idle;
    for (int i = 0; i < runs; ++i) {
        const Times t = run();
        shown.push_back(double(t.shown) / 1e6);
        idle.push_back(double(t.idle) / 1e6);
    }
    return {median(shown), median(idle)};
}

double measureNs(const std::function<qint64()> &run)
{
    return measure([&] {
               const qint64 t = run();
               return Times{t, t};
           })
        .shown;
}

QList<QString> sampleStrings()
{
    SystemRandom random;
    QList<QString> strings;
    for (int i = 0; i < batchSize; ++i)
        strings.append(generatePassword(Options{}, random).password);
    return strings;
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
    PaintWatch watch;
    paintWatch = &watch;
    app.installEventFilter(&watch);
    QTextStream out(stdout);

    const QList<QString> strings = sampleStrings();
    const Medians floorPlain = measure([&] { return floorRun(strings, false); });
    const Medians floorUniform = measure([&] { return floorRun(strings, true); });
    const Medians listOnly = measure([&] { return listRun(strings); });

    ZimbrelPass dialog;
    dialog.show();
    dialog.sboxNum->setValue(batchSize);
    // The same, once the main dialog is up: the modal list deactivates it, which repaints it.
    const Medians listOverMain = measure([&] { return listRun(strings); });
    const Medians generate = measure([&] { return generateRun(dialog); });

    const double makeAll = measureNs([] { return batchRun(Options{}, batchSize, 0); });
    const double makeOne = measureNs([] { return batchRun(Options{}, batchSize, 1); });

    Options worst;
    worst.pattern = QString(32767, u'a');
    const double perLongPassword = measureNs([&] { return batchRun(worst, 16, 1); }) / 16.0;
    // How long Cancel waits for the workers in the worst case.
    const double cancel = measureNs([&] {
        PasswordBatch batch(worst, batchSize, 0);
        while (batch.done() == 0)
            QThread::msleep(1);
        QElapsedTimer clock;
        clock.start();
        batch.cancel();
        batch.wait();
        return clock.nsecsElapsed();
    });

    out << "platform " << QApplication::platformName() << ", " << QThread::idealThreadCount()
        << " cores, median of " << runs << " runs, " << batchSize << " passwords\n";
    const auto row = [&](const char *what, const Medians &m) {
        out << QString::fromLatin1(what).leftJustified(40)
            << u"%1 ms  %2x   |  %3 ms  %4x\n"_s.arg(m.shown, 5, 'f', 1)
                   .arg(m.shown / floorUniform.shown, 5, 'f', 2)
                   .arg(m.idle, 5, 'f', 1)
                   .arg(m.idle / floorUniform.idle, 5, 'f', 2);
    };
    out << u"                                        list on screen, ratio | loop idle, ratio\n"_s;
    row("floor, bare list (uniform item sizes)", floorUniform);
    row("floor, bare list (default settings)", floorPlain);
    row("list dialog from ready passwords", listOnly);
    row("the same over the main dialog", listOverMain);
    row("Generate to painted list (goal 1.3x)", generate);
    out << u"  of which the slot, up to show(): %1 ms (mean)\n"_s.arg(
        double(clickNs) / 1e6 / (runs + 1), 0, 'f', 1);
    out << u"making the batch alone: %1 ms on every core, %2 ms on one\n"_s.arg(makeAll, 0, 'f', 1)
               .arg(makeOne, 0, 'f', 1);
    out << u"worst case, pattern of 32767: %1 ms per password on one core, Cancel done in %2 ms\n"_s
               .arg(perLongPassword, 0, 'f', 1)
               .arg(cancel, 0, 'f', 1);
    return 0;
}
