// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: memory across many batches, as a long session uses the program.
// Single passwords with Copy, then batches of 9999 through Generate, each list painted, copied
// whole and closed. Prints the resident set after the warm-up and how much the batches after
// it added, against a goal of at most 2 MiB for 200 batches.
// With idle seconds, it then lets the event loop run that long (the pixmap cache drops the keys
// of evicted pixmaps every 30 s) and runs the batches again.
//   zimbrel-bench-soak [batches=200] [warm-up=20] [singles=2000] [idle seconds=0]
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTextStream>

#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int batchSize = maxCount; // the largest batch the dialog makes

double residentMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// What the allocator holds, over all its arenas: in use, and kept but free.
QString heapText()
{
    const struct mallinfo2 info = mallinfo2();
    return u"heap in use %1 MiB, free in the heap %2 MiB, mapped %3 MiB"_s
        .arg(double(info.uordblks) / 1048576.0, 0, 'f', 2)
        .arg(double(info.fordblks) / 1048576.0, 0, 'f', 2)
        .arg(double(info.hblkhd) / 1048576.0, 0, 'f', 2);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

PasswordListDialog *openList()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *list = qobject_cast<PasswordListDialog *>(widget); list && list->isVisible())
            return list;
    return nullptr;
}

bool oneBatch(ZimbrelPass &dialog)
{
    dialog.btnGenerate->click();
    PasswordListDialog *list = openList();
    if (!list || list->lstPasswords->count() != batchSize)
        return false;
    settle(); // painted
    list->btnCopyAll->click();
    list->close();
    settle(); // deleted on close
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int batches = args.size() > 1 ? args[1].toInt() : 200;
    const int warmUp = args.size() > 2 ? args[2].toInt() : 20;
    const int singles = args.size() > 3 ? args[3].toInt() : 2000;
    const int idleSeconds = args.size() > 4 ? args[4].toInt() : 0;
    QTextStream out(stdout);

    ZimbrelPass dialog;
    dialog.show();
    settle();
    const double start = residentMiB();
    for (int i = 0; i < singles; ++i) {
        dialog.btnGenerate->click();
        dialog.btnCopy->click();
    }
    settle();
    const double afterSingles = residentMiB();

    dialog.sboxNum->setValue(batchSize);
    for (int i = 0; i < warmUp; ++i)
        if (!oneBatch(dialog))
            qFatal("no list after batch %d", i);
    const double warm = residentMiB();
    out << u"start %1 MiB, after %2 single passwords %3 MiB, after %4 warm-up batches %5 MiB\n"_s
               .arg(start, 0, 'f', 1)
               .arg(singles)
               .arg(afterSingles, 0, 'f', 1)
               .arg(warmUp)
               .arg(warm, 0, 'f', 1);
    out << u"  "_s << heapText() << u'\n';
    out.flush();
    const auto runBatches = [&](double from) {
        for (int i = 1; i <= batches; ++i) {
            if (!oneBatch(dialog))
                qFatal("no list after batch %d", i);
            if (i % 50 == 0 || i == batches) {
                const double now = residentMiB();
                out << u"after %1 more batches: %2 MiB (+%3 MiB)\n"_s.arg(i)
                           .arg(now, 0, 'f', 1)
                           .arg(now - from, 0, 'f', 2);
                out << u"  "_s << heapText() << u'\n';
                out.flush();
            }
        }
        const double grown = residentMiB() - from;
        out << u"%1 batches added %2 MiB, %3 kB per batch (goal: at most 2 MiB)\n"_s.arg(batches)
                   .arg(grown, 0, 'f', 2)
                   .arg(grown * 1024.0 / batches, 0, 'f', 1);
    };
    runBatches(warm);
    if (idleSeconds > 0) {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < idleSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const double rested = residentMiB();
        out << u"after %1 s idle: %2 MiB\n  "_s.arg(idleSeconds).arg(rested, 0, 'f', 1)
            << heapText() << u'\n';
        runBatches(warm);
    }
    return 0;
}
