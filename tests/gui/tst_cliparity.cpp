// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the dialog's Repeat mode and zimbrelpass-cli --repeat give one password.
// The dialog is driven through its controls, the command line runs as its own process.
#include "dialogs/zimbrelpass.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Puts the same settings into the dialog's controls and into a command-line process, then requires
// both to produce the same password. A data row holds the settings twice, as column values for the
// widgets and as an option list for the process; date and keyword are stored once and go to both.
// An option left out of the list tests the command line's own default or preset against the
// dialog. The enumerators are stored as ints and index the test's button array, so their order
// must match it.
enum class CaseButton { All, Lower, Upper };
} // namespace

class TestCliParity final : public QObject
{
    Q_OBJECT

private slots:
    void sameRepeatPassword_data();
    void sameRepeatPassword();
};

void TestCliParity::sameRepeatPassword_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("caseButton");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("exclusions");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("cliOptions");

    // With no options at all, the command line's defaults have to equal quality 4, all cases, no
    // special symbols, length 8 and this exclusion list.
    QTest::newRow("starting state") << 4 << int(CaseButton::All) << false << 8 << u"0O1l|qg"_s
                                    << QString() << QDate(2026, 3, 1) << u"mail"_s << QStringList();
    // Special symbols and length 14 are missing from the options, so -q 8 alone must bring them.
    // The empty value after -x is what clears the exclusions.
    QTest::newRow("strongest preset, nothing excluded, non-ASCII keyword")
        << 8 << int(CaseButton::All) << true << 14 << QString() << QString() << QDate(1999, 12, 31)
        << u"Grüße✓"_s << QStringList{u"-q"_s, u"8"_s, u"-x"_s, u""_s};
    QTest::newRow("upper case by hand, special, length 12, surrogate pair")
        << 0 << int(CaseButton::Upper) << true << 12 << u"0O1l|qg"_s << QString()
        << QDate(2024, 2, 29) << u"😀 key"_s
        << QStringList{u"-q"_s, u"0"_s, u"-c"_s, u"upper"_s, u"-s"_s, u"-l"_s, u"12"_s};
    QTest::newRow("pattern, lower case")
        << 3 << int(CaseButton::Lower) << false << 8 << u"xyz"_s << u"aa11AA@1a"_s
        << QDate(2030, 7, 15) << u"bank"_s
        << QStringList{u"-q"_s, u"3"_s, u"-x"_s, u"xyz"_s, u"-p"_s, u"aa11AA@1a"_s};
}

void TestCliParity::sameRepeatPassword()
{
    QFETCH(int, quality);
    QFETCH(int, caseButton);
    QFETCH(bool, special);
    QFETCH(int, length);
    QFETCH(QString, exclusions);
    QFETCH(QString, pattern);
    QFETCH(QDate, date);
    QFETCH(QString, keyword);
    QFETCH(QStringList, cliOptions);

    ZimbrelPass dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The slider is set first, so that the values set after it are the ones that stand.
    dialog.sldQuality->setValue(quality);
    QAbstractButton *const caseButtons[]
        = {dialog.rbtnAll, dialog.rbtnLowerCase, dialog.rbtnUpperCase};
    QTest::mouseClick(caseButtons[caseButton], Qt::LeftButton);
    // A click toggles the box, so it is sent only when the state differs from the row's.
    if (dialog.chkSpecial->isChecked() != special)
        QTest::mouseClick(dialog.chkSpecial, Qt::LeftButton);
    dialog.sboxLength->setValue(length);
    dialog.txtExcludeSymbols->setText(exclusions);
    dialog.txtPassPattern->setText(pattern);
    QTest::mouseClick(dialog.rbtnRepeat, Qt::LeftButton);
    QVERIFY(dialog.rbtnRepeat->isChecked());
    dialog.dtEdit->setDate(date);
    // Typed keys add to what is already in the field, so leftover text would become part of the
    // keyword.
    dialog.txtKeyword->clear();
    // Typed where typing is plain ASCII; a surrogate pair can't be sent as key events.
    if (keyword == QLatin1StringView(keyword.toLatin1()))
        QTest::keyClicks(dialog.txtKeyword, keyword);
    else
        dialog.txtKeyword->setText(keyword);
    QCOMPARE(dialog.txtKeyword->text(), keyword);
    QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton);
    const QString fromDialog = dialog.txtNewPass->text();
    QVERIFY(!fromDialog.isEmpty());

    QProcess cli;
    // Arguments go as a list without a shell, which keeps the space in a keyword and the empty -x
    // value intact.
    cli.start(
        QStringLiteral(ZIMBREL_CLI_PATH),
        QStringList{u"--repeat"_s, u"--date"_s, date.toString(Qt::ISODate), u"--keyword"_s, keyword}
            + cliOptions);
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.readAllStandardError(), QByteArray());
    QCOMPARE(cli.exitCode(), 0);
    // The output must be the password and exactly one newline, nothing else.
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), fromDialog + u'\n');
}

QTEST_MAIN(TestCliParity)
#include "tst_cliparity.moc"
