// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: finding the catalogue at start-up, with real .qm files made by lrelease.
// Every catalogue here translates one message to its own file name, so a test sees which loaded.
#include "app/catalogue.h"
#include "app/translation.h"
#include "dialogs/zimbrelpass.h"
#include "generator/generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// makeCatalogue() writes its one message under this context and source, and the tests look it up
// with the same pair. A lookup with any other pair finds nothing in such a catalogue.
const char *const probeContext = "ZimbrelPassDialog";
const char *const probeSource = "Random";

// Compiles a .ts file into a .qm file and waits without a time limit. A tool that does not start,
// crashes or returns another code than 0 gives false, and so does a run that leaves no file
// behind.
bool runLrelease(const QString &ts, const QString &qm)
{
    QProcess lrelease;
    lrelease.start(QStringLiteral(LRELEASE_PATH), {u"-silent"_s, ts, u"-qm"_s, qm});
    return lrelease.waitForFinished(-1) && lrelease.exitStatus() == QProcess::NormalExit
           && lrelease.exitCode() == 0 && QFileInfo(qm).isFile();
}

// A catalogue whose one message names the file it was compiled to.
bool makeCatalogue(const QString &dir, const QString &fileName)
{
    // The leading dot keeps the source apart from the names the lookup tries. Each call in the
    // same folder reuses it.
    const QString ts = dir + u"/.source.ts"_s;
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The three values are filled in by one arg() call, so a percent sign in one is not taken for
    // a placeholder. fileName goes in as it is, so it must not hold characters that XML reserves,
    // such as < or &.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                              "<TS version=\"2.1\" language=\"de_DE\"><context><name>%1</name>"
                              "<message><source>%2</source><translation>%3</translation>"
                              "</message></context></TS>\n")
                   .arg(QLatin1StringView(probeContext), QLatin1StringView(probeSource), fileName)
                   .toUtf8());
    // Closing writes out the buffered text; lrelease is another process and reads the file from
    // disk.
    file.close();
    const bool made = runLrelease(ts, dir + u'/' + fileName);
    // Removed whether or not the compilation worked, so that the folder holds only the catalogues
    // a test asked for.
    QFile::remove(ts);
    return made;
}

// The texts a user sees on the main dialog, in a fixed order.
QStringList dialogTexts(const ZimbrelPass &d)
{
    // Each entry is "name=text". The prefix stays the same in every language, so two lists can be
    // compared index by index, and an entry ending in "=" has no text.
    QStringList texts{u"windowTitle="_s + d.windowTitle(), u"toolTip="_s + d.toolTip()};
    for (const QWidget *w : d.findChildren<QWidget *>()) {
        // A line edit's or spin box's text is a value, not a text of the dialog.
        const bool hasText = w->inherits("QLabel") || w->inherits("QAbstractButton");
        for (const char *property : {"text", "title", "toolTip", "whatsThis"}) {
            const QVariant v = w->property(property);
            // property() returns an invalid value where a widget has no such property, for
            // instance "title" on a label. The hasText test drops only "text"; an input field's
            // tool tip and help are still listed.
            if (v.isValid() && (hasText || qstrcmp(property, "text") != 0))
                texts.append(w->objectName() + u'.' + QLatin1StringView(property) + u'='
                             + v.toString());
        }
    }
    return texts;
}

} // namespace

// The lookup depends on the process's current directory. Tests therefore build their files in a
// temporary folder, make it current and then call loadTranslation(), which is told only the locale
// and the installed folder.
class TestTranslation final : public QObject
{
    Q_OBJECT

private:
    // The directory the process started in, kept because the tests change it.
    QString startDir;

private slots:
    void initTestCase() { startDir = QDir::currentPath(); }
    // Runs after each test function and each data row, failed ones too, so no case starts in
    // another one's folder.
    void cleanup() { QDir::setCurrent(startDir); }

    // Each row lists the files to create in the two folders and the one that must be loaded.
    // Several rows add a second file that must lose, which shows the order and not just that
    // something was found.
    void candidates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("workingFiles");
        QTest::addColumn<QStringList>("installedFiles");
        QTest::addColumn<QString>("expected"); // "dir/file", or empty for nothing loaded

        QTest::newRow("de_DE finds the language file")
            << u"de_DE"_s << QStringList{u"zimbrelpass_de.qm"_s} << QStringList{}
            << u"work/zimbrelpass_de.qm"_s;
        QTest::newRow("de_DE prefers the full name")
            << u"de_DE"_s << QStringList{u"zimbrelpass_de.qm"_s, u"zimbrelpass_de_DE.qm"_s}
            << QStringList{} << u"work/zimbrelpass_de_DE.qm"_s;
        // A name is tried with and without ".qm" before it is shortened, so "zimbrelpass_de_DE"
        // wins over "zimbrelpass_de.qm".
        QTest::newRow("de_DE takes the bare full name before the language")
            << u"de_DE"_s << QStringList{u"zimbrelpass_de.qm"_s, u"zimbrelpass_de_DE"_s}
            << QStringList{} << u"work/zimbrelpass_de_DE"_s;
        // The French file is a decoy: another language's catalogue must not be taken on the way to
        // the general one.
        QTest::newRow("de_DE falls back to the general file")
            << u"de_DE"_s << QStringList{u"zimbrelpass.qm"_s, u"zimbrelpass_fr.qm"_s}
            << QStringList{} << u"work/zimbrelpass.qm"_s;
        QTest::newRow("general file serves fr_FR") << u"fr_FR"_s << QStringList{u"zimbrelpass.qm"_s}
                                                   << QStringList{} << u"work/zimbrelpass.qm"_s;
        QTest::newRow("general file serves ja_JP")
            << u"ja_JP"_s << QStringList{u"zimbrelpass.qm"_s, u"zimbrelpass_de.qm"_s}
            << QStringList{} << u"work/zimbrelpass.qm"_s;
        QTest::newRow("general file without suffix") << u"de_DE"_s << QStringList{u"zimbrelpass"_s}
                                                     << QStringList{} << u"work/zimbrelpass"_s;
        QTest::newRow("C: own file")
            << u"C"_s << QStringList{u"zimbrelpass_C.qm"_s, u"zimbrelpass.qm"_s} << QStringList{}
            << u"work/zimbrelpass_C.qm"_s;
        QTest::newRow("C: own file without suffix")
            << u"C"_s << QStringList{u"zimbrelpass_C"_s, u"zimbrelpass.qm"_s} << QStringList{}
            << u"work/zimbrelpass_C"_s;
        QTest::newRow("C: general file") << u"C"_s << QStringList{u"zimbrelpass.qm"_s}
                                         << QStringList{} << u"work/zimbrelpass.qm"_s;
        QTest::newRow("C: general file without suffix")
            << u"C"_s << QStringList{u"zimbrelpass"_s} << QStringList{} << u"work/zimbrelpass"_s;
        // "C" shortens straight to the general name, so neither German nor English is a candidate
        // and nothing loads.
        QTest::newRow("C: no language file")
            << u"C"_s << QStringList{u"zimbrelpass_de.qm"_s, u"zimbrelpass_en.qm"_s}
            << QStringList{} << QString();
        QTest::newRow("nothing anywhere")
            << u"de_DE"_s << QStringList{} << QStringList{} << QString();
        // The working folder is not empty, but its French file is no candidate for de_DE. The
        // search then starts again with the full list in the installed folder.
        QTest::newRow("installed folder when the working one has none")
            << u"de_DE"_s << QStringList{u"zimbrelpass_fr.qm"_s}
            << QStringList{u"zimbrelpass_de.qm"_s, u"zimbrelpass.qm"_s}
            << u"installed/zimbrelpass_de.qm"_s;
        // The folder counts before the name: every candidate is tried in the working folder before
        // the installed one is looked at, even if the latter has the closer match.
        QTest::newRow("working folder's general file beats the installed language file")
            << u"de_DE"_s << QStringList{u"zimbrelpass.qm"_s}
            << QStringList{u"zimbrelpass_de_DE.qm"_s} << u"work/zimbrelpass.qm"_s;
    }
    // Builds both folders from the row, runs the lookup and checks three things: the result, the
    // path the translator reports and the message it returns.
    void candidates()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, workingFiles);
        QFETCH(QStringList, installedFiles);
        QFETCH(QString, expected);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString work = root.filePath(u"work"_s);
        const QString installed = root.filePath(u"installed"_s);
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir().mkpath(installed));
        for (const QString &f : workingFiles)
            QVERIFY2(makeCatalogue(work, f), qPrintable(f));
        for (const QString &f : installedFiles)
            QVERIFY2(makeCatalogue(installed, f), qPrintable(f));
        // The working folder is not an argument of loadTranslation(); it is found through the
        // current directory, so this has to come before the call.
        QVERIFY(QDir::setCurrent(work));

        CatalogueTranslator translator;
        const bool loaded = loadTranslation(translator, locale, installed);
        QCOMPARE(loaded, !expected.isEmpty());
        if (expected.isEmpty()) {
            // After a failed lookup the translator must hold nothing, not the remains of a
            // candidate that was tried.
            QVERIFY(translator.isEmpty());
            return;
        }
        // Both sides are made canonical because the temporary folder may be reached through a
        // link, and the same file would then have two spellings.
        QCOMPARE(QFileInfo(translator.sourceFile()).canonicalFilePath(),
                 QFileInfo(root.filePath(expected)).canonicalFilePath());
        // The message is the file's own name, so this proves whose content was loaded,
        // independently of the path reported above.
        QCOMPARE(translator.translate(probeContext, probeSource), QFileInfo(expected).fileName());
    }

    // Whatever makes a candidate unreadable, the lookup goes on to the next one.
    void unreadableCandidatesAreSkipped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << u"directory"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("random bytes") << u"random"_s;
        QTest::newRow("eight bytes changed") << u"damaged"_s;
        QTest::newRow("too large") << u"large"_s;
        // ---- FIFOs and links as POSIX systems have them ----
#ifndef Q_OS_WIN
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("dangling link") << u"dangling"_s;
#endif
        // ----
    }
    // The bad candidate gets the full name, which is tried first, and a good one the shorter name.
    // The load has to succeed with the good one's message.
    void unreadableCandidatesAreSkipped()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString path = root.filePath(u"zimbrelpass_de_DE.qm"_s);
        // True only if all bytes were accepted. The file is closed when the lambda returns, so the
        // content is on disk before the lookup.
        const auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        if (kind == u"directory"_s) {
            QVERIFY(QDir(root.path()).mkdir(u"zimbrelpass_de_DE.qm"_s));
        } else if (kind == u"empty"_s) {
            QVERIFY(write({}));
        } else if (kind == u"random"_s) {
            // The buffer starts uninitialised; the loop below sets each of its 4096 bytes to a
            // value from 0 to 255.
            QByteArray noise(4096, Qt::Uninitialized);
            for (char &c : noise)
                c = char(QRandomGenerator::global()->bounded(256));
            QVERIFY(write(noise));
        } else if (kind == u"damaged"_s) {
            QVERIFY(QFile::copy(QStringLiteral(REGRESSION_DIR "/eight-bytes-changed.qm"), path));
        } else if (kind == u"large"_s) {
            QVERIFY(makeCatalogue(root.path(), u"zimbrelpass_de_DE.qm"_s));
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            // Added to a real catalogue, the zeros put the file over maxCatalogueSize by the
            // catalogue's own length, however small that is.
            QVERIFY(f.write(QByteArray(maxCatalogueSize, '\0')) == maxCatalogueSize);
        } else if (kind == u"fifo"_s) {
            QProcess mkfifo;
            // On POSIX systems a plain open for reading waits on a FIFO until someone writes. No
            // one does here, so a lookup that opened it that way would hang instead of failing.
            mkfifo.start(u"mkfifo"_s, {path});
            QVERIFY(mkfifo.waitForFinished(-1) && mkfifo.exitCode() == 0);
        } else if (kind == u"dangling"_s) {
            // The target is never created, so the folder has an entry by that name but nothing can
            // be opened through it.
            QVERIFY(QFile::link(root.filePath(u"gone.qm"_s), path));
        }
        QVERIFY(makeCatalogue(root.path(), u"zimbrelpass_de.qm"_s));
        QVERIFY(QDir::setCurrent(root.path()));
        CatalogueTranslator translator;
        QVERIFY(loadTranslation(translator, u"de_DE"_s, QString()));
        QCOMPARE(translator.translate(probeContext, probeSource), u"zimbrelpass_de.qm"_s);
    }

    // The reported crash: a damaged copy of the shipped catalogue in the working directory,
    // read by the main dialog's texts. Now the shipped one, next in line, is used.
    void damagedCatalogueGivesWayToTheNextOne()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(REGRESSION_DIR "/eight-bytes-changed.qm"),
                            dir.filePath(u"zimbrelpass_de_DE.qm"_s)));
        // The good catalogue is compiled from the real German source, not from a probe, because
        // the dialog's own texts are checked below.
        QVERIFY(runLrelease(QStringLiteral(GERMAN_TS), dir.filePath(u"zimbrelpass_de.qm"_s)));
        QVERIFY(QDir::setCurrent(dir.path()));
        CatalogueTranslator translator;
        QVERIFY(loadTranslation(translator, u"de_DE"_s, QString()));
        QCOMPARE(QFileInfo(translator.sourceFile()).fileName(), u"zimbrelpass_de.qm"_s);
        // Installed before the dialog is constructed, so that its texts are looked up in this
        // catalogue.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const ZimbrelPass dialog;
        QCOMPARE(dialog.windowTitle(), u" Zimbrel Passwörter"_s);
        QCoreApplication::removeTranslator(&translator);
    }

    // The bytes are read once: changing the file after the load changes nothing.
    void loadedCatalogueDoesNotFollowItsFile()
    {
        QTemporaryDir dir;
        QVERIFY(makeCatalogue(dir.path(), u"zimbrelpass_de.qm"_s));
        QVERIFY(QDir::setCurrent(dir.path()));
        CatalogueTranslator translator;
        QVERIFY(loadTranslation(translator, u"de_DE"_s, QString()));
        QFile f(dir.filePath(u"zimbrelpass_de.qm"_s));
        // ReadWrite keeps the existing content. WriteOnly would cut the file to nothing, and
        // f.size() below would no longer give the old length.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Overwrites all but the first 16 bytes and keeps the length: of a 100-byte file, the 84
        // bytes from offset 16 on become 0xff.
        const QByteArray garbage(f.size() - 16, char(0xff));
        QVERIFY(f.seek(16) && f.write(garbage) == garbage.size());
        // Closing makes sure the garbage has reached the file before the translator is asked
        // again.
        f.close();
        QCOMPARE(translator.translate(probeContext, probeSource), u"zimbrelpass_de.qm"_s);
    }

    // The rule behind the rows: try the name with ".qm", then bare, cut it at the last "_" or "."
    // and repeat. "a.b_c" becomes "a.b" and then "a", which gives six candidates.
    void candidateOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("de_DE") << u"zimbrelpass_de_DE"_s
                               << QStringList{u"zimbrelpass_de_DE.qm"_s, u"zimbrelpass_de_DE"_s,
                                              u"zimbrelpass_de.qm"_s,    u"zimbrelpass_de"_s,
                                              u"zimbrelpass.qm"_s,       u"zimbrelpass"_s};
        QTest::newRow("C") << u"zimbrelpass_C"_s
                           << QStringList{u"zimbrelpass_C.qm"_s, u"zimbrelpass_C"_s,
                                          u"zimbrelpass.qm"_s, u"zimbrelpass"_s};
        QTest::newRow("a dot cuts too")
            << u"a.b_c"_s
            << QStringList{u"a.b_c.qm"_s, u"a.b_c"_s, u"a.b.qm"_s, u"a.b"_s, u"a.qm"_s, u"a"_s};
        // The only separator is the first character. Cutting there would leave an empty name, so
        // the list ends after two entries.
        QTest::newRow("nothing to cut") << u"_x"_s << QStringList{u"_x.qm"_s, u"_x"_s};
    }
    void candidateOrder()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QCOMPARE(catalogueCandidates(name), expected);
    }

    void noCatalogueGivesEnglishQuietly()
    {
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        // From here on any warning fails the test, so a missing catalogue and a missing folder
        // have to be handled without a message.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        CatalogueTranslator translator;
        QVERIFY(!loadTranslation(translator, u"de_DE"_s, empty.filePath(u"missing"_s)));
        // Installed all the same, as start-up does.
        QCoreApplication::installTranslator(&translator);
        ZimbrelPass dialog;
        // The source texts are English, so an installed but empty translator must let them through
        // unchanged.
        QCOMPARE(dialog.windowTitle(), u" Zimbrel Passwords"_s);
        QCOMPARE(dialog.btnGenerate->text(), u"&Generate"_s);
        QCOMPARE(dialog.sboxNum->toolTip(), u"How many passwords will be generated"_s);
        QCoreApplication::removeTranslator(&translator);
    }

    // Lists the dialog's texts once without and once with the German catalogue and compares them
    // pair by pair, so a text added to the form without a translation is caught.
    void germanCatalogueTranslatesTheMainDialog()
    {
        // Has to be taken before the translator is installed further down; afterwards a new dialog
        // would already be German.
        const QStringList english = dialogTexts(ZimbrelPass());

        QTemporaryDir dir;
        QVERIFY(runLrelease(QStringLiteral(GERMAN_TS), dir.filePath(u"zimbrelpass_de.qm"_s)));
        QVERIFY(QDir::setCurrent(dir.path()));
        CatalogueTranslator translator;
        QVERIFY(loadTranslation(translator, u"de_DE"_s, QString()));
        QVERIFY(QCoreApplication::installTranslator(&translator));

        const ZimbrelPass dialog;
        QCOMPARE(dialog.windowTitle(), u" Zimbrel Passwörter"_s);
        QCOMPARE(dialog.btnGenerate->text(), u"&Generieren"_s);
        // The group's title and the radio button carry the same words in the form, so their
        // translations have to agree too.
        QCOMPARE(dialog.grpRepeat->title(), dialog.rbtnRepeat->text());
        QCOMPARE(dialog.rbtnRandom->whatsThis(), u"Zufälliges Passwort erzeugen"_s);
        // Every text the dialog shows in English has a German one.
        const QStringList german = dialogTexts(dialog);
        // The loop below pairs entries by index, which works only if both lists have the same
        // length.
        QCOMPARE(german.size(), english.size());
        int translated = 0;
        for (qsizetype i = 0; i < english.size(); ++i) {
            if (english[i].endsWith(u'='))
                continue; // no text, or a user's value
            // A translation spelled exactly like the English text counts as missing here.
            QVERIFY2(german[i] != english[i], qPrintable(english[i]));
            ++translated;
        }
        // The fixed total, 35, keeps the loop from passing on skipped entries alone. It changes
        // whenever a text is added to or removed from the form or the dialog.
        QCOMPARE(translated, 27 + 8); // the form's non-empty texts and the dialog's own

        // These texts are looked up in the context "ZimbrelPass", not in the form's
        // "ZimbrelPassDialog" that the probe uses.
        for (Refusal r :
             {Refusal::NoLowerCase, Refusal::NoUpperCase, Refusal::NoDigits, Refusal::NoSpecial}) {
            const QString text = QCoreApplication::translate("ZimbrelPass", refusalText(r));
            // QCoreApplication::translate() returns the source text if it finds nothing, so a
            // different text means a translation exists.
            QVERIFY2(text != QString::fromUtf8(refusalText(r)), refusalText(r));
        }
        // The no-kind box is never looked up, so the catalogue does not carry its texts.
        QVERIFY(translator.translate("ZimbrelPass", "Symbol pattern is empty!").isEmpty());
        // Asked directly, the translator returns an empty string for an unknown message instead of
        // the source text.
        QVERIFY(translator.translate("ZimbrelPass", "Error").isEmpty());
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
