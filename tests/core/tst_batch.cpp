// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of the batch made on several cores.
// The passwords are random, so the tests check their shape, their count and their independence.
#include "generator/batch.h"
#include "generator/symbols.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The default options: eight symbols, letters of both cases and digits, less "0O1l|qg", with
// at least one of each kind.
bool isDefaultPassword(const QString &password)
{
    if (password.size() != 8)
        return false;
    bool lower = false, upper = false, digit = false;
    for (const QChar ch : password) {
        if (defaultExclusions.contains(ch))
            return false;
        lower |= lowerCaseSymbols.contains(ch);
        upper |= upperCaseSymbols.contains(ch);
        digit |= numericSymbols.contains(ch);
        if (!lowerCaseSymbols.contains(ch) && !upperCaseSymbols.contains(ch)
            && !numericSymbols.contains(ch))
            return false;
    }
    return lower && upper && digit;
}

} // namespace

class TestBatch final : public QObject
{
    Q_OBJECT

private slots:
    void makesEveryPassword_data();
    void makesEveryPassword();
    void followsThePattern();
    void workersDoNotRepeatEachOther();
    void cancelStopsTheWorkers();
};

void TestBatch::makesEveryPassword_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("workers");
    QTest::newRow("one worker") << 500 << 1;
    QTest::newRow("four workers") << 500 << 4;
    QTest::newRow("one per core") << 9999 << 0;
    QTest::newRow("more workers than passwords") << 2 << 16;
    QTest::newRow("empty batch") << 0 << 0;
    QTest::newRow("one password") << 1 << 0;
}

void TestBatch::makesEveryPassword()
{
    QFETCH(int, count);
    QFETCH(int, workers);
    // Differs between passwords, so the largest is found only if every one was measured.
    const auto measure = [](const QString &password) {
        qint64 sum = 0;
        for (const QChar ch : password)
            sum = sum * 131 + ch.unicode();
        return sum;
    };
    PasswordBatch batch(Options{}, count, workers, measure);
    batch.wait();
    QVERIFY(batch.future().isFinished());
    QCOMPARE(batch.done(), count);
    const qint64 largest = batch.largestMeasure();
    const QList<QString> passwords = batch.takePasswords();
    QCOMPARE(passwords.size(), count);
    qint64 expected = 0;
    for (const QString &password : passwords) {
        QVERIFY2(isDefaultPassword(password), qPrintable(password));
        expected = qMax(expected, measure(password));
    }
    QCOMPARE(largest, expected);
}

void TestBatch::followsThePattern()
{
    Options options;
    options.pattern = u"aa11AA@1a"_s;
    options.exclusions.clear();
    PasswordBatch batch(options, 200, 3);
    batch.wait();
    for (const QString &password : batch.takePasswords()) {
        QCOMPARE(password.size(), 9);
        const QString kinds = u"llddUUsdl"_s;
        for (int i = 0; i < 9; ++i) {
            const QString &symbols = kinds[i] == u'l'   ? lowerCaseSymbols
                                     : kinds[i] == u'U' ? upperCaseSymbols
                                     : kinds[i] == u'd' ? numericSymbols
                                                        : specialSymbols;
            QVERIFY2(symbols.contains(password[i]), qPrintable(password));
        }
    }
}

// Workers that shared a random state, or started from the same one, would give equal rows.
// 2000 passwords of 8 symbols from 55 collide by chance with a probability below 1e-7.
void TestBatch::workersDoNotRepeatEachOther()
{
    PasswordBatch batch(Options{}, 2000, 8);
    batch.wait();
    const QList<QString> passwords = batch.takePasswords();
    const QSet<QString> distinct(passwords.cbegin(), passwords.cend());
    QCOMPARE(distinct.size(), passwords.size());
}

void TestBatch::cancelStopsTheWorkers()
{
    Options options;
    options.pattern = QString(32767, u'a');
    PasswordBatch batch(options, 9999, 0);
    // Cancel in mid-run, once the workers are busy.
    QVERIFY(QTest::qWaitFor([&batch] { return batch.done() > 0; }, 60000));
    batch.cancel();
    QVERIFY(batch.isCanceled());
    QVERIFY(batch.future().isCanceled());
    // Each worker finishes at most the password it is on.
    batch.wait();
    QVERIFY(batch.done() < batch.count());
    QVERIFY(batch.takePasswords().isEmpty());
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
