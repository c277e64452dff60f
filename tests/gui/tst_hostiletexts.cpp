// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: catalogues whose structure is sound and whose texts are hostile. Each was
// a crash, a freeze or a read of another file at start-up when it lay in the working directory;
// now the text falls back to the program's own, which the test sees in the real widgets.
#include "app/catalogue.h"
#include "app/translation.h"
#include "app/translationfit.h"
#include "cataloguewriter.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/zimbrelpass.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds small catalogues in memory, loads them into a CatalogueTranslator and checks which
// translations it hands out. The first test installs the translator, opens the real dialog and
// expects the widget to show its source text although the catalogue itself loaded. The second test
// asks translationFits directly and then the translator, and both must agree on accepted and
// refused texts. The source strings here serve as lookup keys and as the expected widget texts, so
// they must stay identical to those in the dialogs.
const QByteArray newPassword = "New password:"; // a plain label of the main dialog
const QByteArray excludeHelp = "Symbols, that <b>must not</b> present in generated password<br>"
                               "(usually symbols which easy mistake with other)";
const QByteArray patternHelp
    = "Pattern for password. Syntax:<br><b>a</b> - lower case letter;<br><b>A</b> - uppper case "
      "letter;<br><b>1</b> - digit;<br><b>@</b> - special symbol.<br><i>Example</i>: "
      "<b>aa11AA@1a</b> = <b>rm42LT;6c</b><br><i><u>When used, options above not working.</u>"
      "</i>";

const QByteArray emailLink = "<a href=\"mailto:info@quorvan.example\">info@quorvan.example</a>";

// Ties a catalogue entry to the place where its text becomes visible: context and source form the
// lookup key, widget and property say what to read back from the dialog.
struct Target
{
    QByteArray context, source;
    bool about;         // in the About dialog, else in the main one
    const char *widget; // the object name, or empty for the dialog itself
    const char *property;
};

const Target label{"ZimbrelPassDialog", newPassword, false, "labNewPass", "text"};
// The help texts are looked up under another context than the label above, though both appear in
// the same dialog. A wrong context would miss the entry, and the fallback would then prove
// nothing.
const Target patternWhatsThis{"ZimbrelPass", patternHelp, false, "txtPassPattern", "whatsThis"};
const Target excludeWhatsThis{"ZimbrelPass", excludeHelp, false, "txtExcludeSymbols", "whatsThis"};
const Target aboutTitle{"AboutDialog", "About...", true, "", "windowTitle"};
const Target aboutEmail{"AboutDialog", emailLink, true, "labCoderContent", "text"};

} // namespace

// Needed for Target to be a test data column. It has to stand at global scope, outside the unnamed
// namespace, and before the first use with addColumn or QFETCH.
Q_DECLARE_METATYPE(Target)

class TestHostileTexts final : public QObject
{
    Q_OBJECT

private slots:
    // Rows vary one reason for refusal at a time: nesting depth, sheer length, foreign tags,
    // attributes that name files, and markup where the source is plain.
    void hostileTextsFallBack_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("translation");
        const auto row = [](const char *name, const Target &t, const QString &text) {
            QTest::newRow(name) << t << text;
        };
        // The tags are never closed, so every table lies inside the cell before it. 15 characters
        // times 4,000 plus the x make 60,001 characters.
        const QString tables = u"<table><tr><td>"_s.repeated(4000) + u"x"_s;
        row("tables 4,000 deep in a label (overflowed the stack)", label, tables);
        row("tables 4,000 deep in rich help", patternWhatsThis, u"<b>a</b>"_s + tables);
        row("div 30,000 deep", label, u"<div>"_s.repeated(30000) + u"x"_s);
        // The b tag itself occurs in this source, so a check of tag names alone would let the text
        // through.
        row("b 60,000 times in help that has b", excludeWhatsThis,
            u"<b>"_s.repeated(60000) + u"x"_s);
        row("ul li 25,000 deep", label, u"<ul><li>"_s.repeated(25000) + u"x"_s);
        row("100,000 combining accents", label,
            u"Neues Passwort:"_s + QString(100000, QChar(0x0301)));
        row("image from a FIFO beside the catalogue", label, u"<img src=\"imgfifo\">"_s);
        row("image from a FIFO in rich help", patternWhatsThis,
            u"Muster<br><img src=\"imgfifo\">"_s);
        row("image from /dev/zero", excludeWhatsThis, u"<img src=\"/dev/zero\">"_s);
        row("style sheet naming a file", patternWhatsThis,
            u"<b style=\"background-image: url(/dev/zero)\">a</b>"_s);
        row("link to a file", excludeWhatsThis, u"<a href=\"file:///etc/passwd\">hier</a>"_s);
        // The visible text equals the source's and the source is a link too; only the href
        // differs.
        row("About's email link to a file", aboutEmail,
            u"<a href=\"file:///etc/passwd\">info@quorvan.example</a>"_s);
        // Only tags of the source are used, but b lies within b here, depth two, where the source
        // has depth one.
        row("source's tags nested deeper than in the source", excludeWhatsThis,
            u"Zeichen, die <b><b>nicht</b></b> vorkommen"_s);
        row("rich text in the About title", aboutTitle, u"<b>Über</b>"_s);
        // "About..." has 8 characters. By the rule in the length rows further down, 4 * 8 + 64 =
        // 96 are allowed, and 200 exceed that.
        row("far longer than the source", aboutTitle, QString(200, u'x'));
    }
    void hostileTextsFallBack()
    {
        QFETCH(Target, target);
        QFETCH(QString, translation);
        // A FIFO where the image would be read from: had the text been used, the layout would
        // wait in open() for a writer that never comes.
        QTemporaryDir dir;
        const QString start = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Declared after dir and so run before it, which leaves the temporary directory before it
        // is removed, also when a check below returns early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(start); });
        // ---- FIFOs as POSIX systems have them ----
#ifndef Q_OS_WIN
        QProcess mkfifo;
        mkfifo.start(u"mkfifo"_s, {dir.filePath(u"imgfifo"_s)});
        QVERIFY(mkfifo.waitForFinished(-1) && mkfifo.exitCode() == 0);
#endif
        // ----

        const QByteArray bytes
            = CatalogueWriter::write({{target.context, target.source, {}, translation}});
        // Keeps the size limit out of play: the text has to be refused for itself, not because the
        // catalogue as a whole is too big.
        QVERIFY(bytes.size() <= maxCatalogueSize);
        CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(bytes));
        // A null string is how the translator reports no translation, which makes Qt fall back to
        // the source text.
        QVERIFY(translator.translate(target.context, target.source).isNull());

        // The real widget, shown and painted, holds the program's own text.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Declared before the dialog, so the dialog is destroyed first and the translator is
        // removed while it still exists.
        const auto removeTranslator
            = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        std::unique_ptr<QDialog> dialog;
        if (target.about)
            dialog = std::make_unique<AboutDialog>();
        else
            dialog = std::make_unique<ZimbrelPass>();
        QWidget *widget = dialog.get();
        // An empty name stands for the dialog itself, as with the window title.
        if (*target.widget)
            widget = dialog->findChild<QWidget *>(QLatin1StringView(target.widget));
        // Catches a renamed widget, for which findChild returns null, before it is dereferenced.
        QVERIFY(widget);
        QCOMPARE(widget->property(target.property).toString(), QString::fromUtf8(target.source));
        (void)dialog->grab();
    }

    // The other side: translations that keep to their source's markup are used.
    void fittingTranslationsAreUsed_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("fits");
        const QString exclude = QString::fromUtf8(excludeHelp);
        const QString pattern = QString::fromUtf8(patternHelp);
        QTest::newRow("plain") << u"New password:"_s << u"Neues Passwort:"_s << true;
        QTest::newRow("plain with a mnemonic") << u"E&xit"_s << u"&Beenden"_s << true;
        // A less-than sign followed by a space opens no tag, so the text still counts as plain.
        QTest::newRow("plain with a less-than sign") << u"Length"_s << u"Länge < 99"_s << true;
        QTest::newRow("plain, markup after the first line: shown as text")
            << u"Length"_s << u"Länge\n<b>x</b>"_s << true;
        QTest::newRow("plain source, rich translation")
            << u"Length"_s << u"<b>Länge</b>"_s << false;
        QTest::newRow("plain source, entity markup") << u"Length"_s << u"&lt;Länge"_s << false;
        QTest::newRow("rich: German") << exclude
                                      << u"Zeichen, die im erzeugten Passwort <b>nicht</b> "
                                         "vorkommen dürfen<br>(meist Zeichen, die leicht mit "
                                         "anderen zu verwechseln sind)"_s
                                      << true;
        // Order and number of tags are free: b and br both occur twice here and once in the
        // source.
        QTest::newRow("rich: tags reordered and repeated")
            << exclude << u"<br><b>a</b><br><b>b</b> c"_s << true;
        QTest::newRow("rich: no markup at all") << exclude << u"Zeichen"_s << true;
        // The source has u inside i, depth two, and this text reaches the same depth.
        QTest::newRow("rich: nested as deep as the source")
            << pattern << u"<i><u>Achtung</u></i> <b>x</b>"_s << true;
        // All three tags occur in the source, but b inside u inside i makes depth three against
        // two.
        QTest::newRow("rich: nested deeper")
            << pattern << u"<i><u><b>Achtung</b></u></i>"_s << false;
        QTest::newRow("rich: a tag the source does not use")
            << exclude << u"<b>a</b><i>b</i>"_s << false;
        QTest::newRow("rich: a source tag with an attribute")
            << exclude << u"<b title=\"x\">a</b>"_s << false;
        // One open b is depth one, as in the source. In the next row the second b opens inside the
        // first and makes depth two, which is refused.
        QTest::newRow("rich: a tag left open") << exclude << u"<b>a"_s << true;
        QTest::newRow("rich: two tags left open") << exclude << u"<b>a<b>b"_s << false;
        QTest::newRow("rich: a tag without its end") << exclude << u"<b>a<br"_s << false;
        QTest::newRow("rich: a comment") << exclude << u"<b>a</b><!-- x -->"_s << false;
        const QString email = QString::fromUtf8(emailLink);
        // The words inside the link may change as long as the tag with its href is the source's
        // own; the next row changes the href and is refused.
        QTest::newRow("rich: the source's link, text of its own")
            << email << u"<a href=\"mailto:info@quorvan.example\">E-Mail schreiben</a>"_s << true;
        QTest::newRow("rich: a link of its own")
            << email << u"<a href=\"https://quorvan.example.net\">info@quorvan.example</a>"_s
            << false;
        // Used as source and translation at once, so the style sheet is accepted for being the
        // same as the source's; the row after that changes only its rule.
        const QString styled = u"<style>p { color: red; }</style><p>Text</p>"_s;
        QTest::newRow("rich: the source's style sheet") << styled << styled << true;
        QTest::newRow("rich: a style sheet of its own")
            << styled << u"<style>p { background: url(/dev/zero); }</style><p>Text</p>"_s << false;
        // "OK" has 2 characters, so the limit is 4 * 2 + 64 = 72. This row has exactly 72, the
        // next one 73.
        QTest::newRow("at the length limit") << u"OK"_s << QString(4 * 2 + 64, u'x') << true;
        QTest::newRow("one over the length limit")
            << u"OK"_s << QString(4 * 2 + 64 + 1, u'x') << false;
    }
    void fittingTranslationsAreUsed()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(bool, fits);
        QCOMPARE(translationFits(source, translation), fits);

        // No dialog is built here, so the context only has to be the same when writing and when
        // looking up.
        const QByteArray context = "ZimbrelPassDialog";
        CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(
            CatalogueWriter::write({{context, source.toUtf8(), {}, translation}})));
        // Runs the same pair through a written and loaded catalogue, which shows that the
        // translator applies the check. A refused text comes back as an empty string, not as the
        // source.
        QCOMPARE(translator.translate(context, source.toUtf8()), fits ? translation : QString());
    }
};

QTEST_MAIN(TestHostileTexts)
#include "tst_hostiletexts.moc"
