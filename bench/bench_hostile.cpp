// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: hostile catalogues of up to 1 MiB against none, for bench/hostile.sh.
//   zimbrel-bench-hostile write DIR   one folder per catalogue, each with zimbrelpass_de.qm
//   zimbrel-bench-hostile start       start-up as the program's, in German, to the first paint
//   zimbrel-bench-hostile about N     then N About openings to their first paint, each timed:
//                                     prints "about_ms" and the median
#include "app/catalogue.h"
#include "app/translation.h"
#include "cataloguewriter.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/zimbrelpass.h"
#include "sourcetexts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using CatalogueWriter::Message;

namespace {

// Every text of the program, not yet translated.
QList<Message> programTexts()
{
    QList<Message> messages;
    for (const SourceText &t : readSourceTexts(SOURCE_TS))
        messages.append({t.context, t.source, t.comment, {}});
    return messages;
}

constexpr qsizetype budget = maxCatalogueSize - 4096; // room for the headers

// Every text translated to markup nested as deep as the budget allows.
QByteArray nestedMarkup(QList<Message> texts)
{
    const qsizetype each = budget / 2 / texts.size() - 512; // UTF-16
    for (Message &m : texts)
        m.translation = u"<table><tr><td>"_s.repeated(int(each / 15)) + u"x"_s;
    return CatalogueWriter::write(texts);
}

// Every text translated to its own text and a run of combining accents.
QByteArray combiningAccents(QList<Message> texts)
{
    const qsizetype each = budget / 2 / texts.size() - 512;
    for (Message &m : texts)
        m.translation = QString::fromUtf8(m.source) + QString(each, QChar(0x0301));
    return CatalogueWriter::write(texts);
}

// As many hash entries as fit, each with its own one-byte record, all with the hash of a text
// looked up at start-up or of the About title: each of their lookups walks them all.
QByteArray collidingEntries(const QByteArray &source)
{
    const qsizetype entries = budget / 9;
    QByteArray hashes, messages(entries, char(1)); // records of an end tag alone
    for (qsizetype i = 0; i < entries; ++i) {
        CatalogueWriter::append32(hashes, CatalogueWriter::hash(source, {}));
        CatalogueWriter::append32(hashes, quint32(i));
    }
    return CatalogueWriter::assemble(hashes, messages);
}

// The German catalogue's texts with a context table of one bucket, whose list holds as many
// names as fit, of the length of the real ones, before the real ones at its end.
QByteArray longContextList(QList<Message> texts)
{
    for (Message &m : texts)
        m.translation = QString::fromUtf8(m.source);
    QByteArray catalogue = CatalogueWriter::write(texts);
    QByteArray list;
    const QByteArray decoy = "ZimbrelPassDialoX";
    while (list.size() + 512 < budget - catalogue.size()) {
        list.append(char(decoy.size()));
        list.append(decoy);
    }
    QList<QByteArray> contexts;
    for (const Message &m : texts)
        if (!contexts.contains(m.context))
            contexts.append(m.context);
    for (const QByteArray &c : contexts) {
        list.append(char(c.size()));
        list.append(c);
    }
    list.append(char(0));
    if (list.size() % 2)
        list.append(char(0));
    QByteArray table(4, Qt::Uninitialized);
    qToBigEndian(quint16(1), table.data());     // one bucket
    qToBigEndian(quint16(1), table.data() + 2); // its list, one 16-bit unit after the buckets
    table.append(QByteArray(2, '\0'));
    table.append(list);
    return catalogue + CatalogueWriter::section(char(0x2f), table);
}

int write(const QString &dir)
{
    const QList<Message> texts = programTexts();
    const QList<std::pair<QString, QByteArray>> catalogues{
        {u"nested-markup"_s, nestedMarkup(texts)},
        {u"combining-accents"_s, combiningAccents(texts)},
        {u"colliding-new-password"_s, collidingEntries("New password:")},
        {u"colliding-about"_s, collidingEntries("About...")},
        {u"long-context-list"_s, longContextList(texts)},
    };
    for (const auto &[name, bytes] : catalogues) {
        if (bytes.size() > maxCatalogueSize || checkCatalogue(bytes) != CatalogueFault::None)
            qFatal("%s: %lld bytes, refused by the check", qPrintable(name),
                   qlonglong(bytes.size()));
        QDir().mkpath(dir + u'/' + name);
        QFile file(dir + u'/' + name + u"/zimbrelpass_de.qm"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        std::printf("%s %lld\n", qPrintable(name), qlonglong(bytes.size()));
    }
    return 0;
}

// Runs the event loop until the widget has painted once.
void untilPainted(QWidget *widget)
{
    struct Filter final : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } filter;
    widget->installEventFilter(&filter);
    while (!filter.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    widget->removeEventFilter(&filter);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        QCoreApplication app(argc, argv);
        return write(QString::fromLocal8Bit(argv[2]));
    }
    const bool about = argc == 3 && std::strcmp(argv[1], "about") == 0;
    if (!about && !(argc == 2 && std::strcmp(argv[1], "start") == 0)) {
        std::fprintf(stderr, "usage: %s write DIR | start | about N\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    CatalogueTranslator translator;
    loadTranslation(translator, u"de_DE"_s, QString());
    QCoreApplication::installTranslator(&translator);
    ZimbrelPass dialog;
    dialog.show();
    untilPainted(&dialog);
    if (!about)
        return 0;

    QList<double> times;
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        dialog.btnAbout->click();
        QWidget *opened = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && qobject_cast<AboutDialog *>(w))
                opened = w;
        if (!opened)
            qFatal("no About dialog");
        untilPainted(opened);
        times.append(double(timer.nsecsElapsed()) / 1e6);
        opened->close();
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("about_ms %.3f\n", times[times.size() / 2]);
    return 0;
}
