// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of Generate with a count of two or more, through the main dialog.
// Message boxes run their own loops, so timers answer them; progress dialogs are answered
// through the batch's test seam.
#include "dialogs/batchrunner.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/symbols.h"
#include "guitesthelpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Clicks Generate on a real main dialog and checks where the result lands: a count of 1 fills
// txtNewPass, a larger one opens a PasswordListDialog and leaves the field alone. init() makes a
// new dialog for each data row and puts this marker text in the field, so a test can tell whether
// it was written. Whatever has to answer a box or a progress dialog is set up before the click,
// because the click returns only when they are done.
const QString untouched = u"untouched"_s;

// Holds a password to the default settings: eight characters, each from the letter and digit sets
// less the default exclusions, with at least one from each set. Eight lower-case letters fail, as
// no upper-case letter or digit is found.
bool isDefaultPassword(const QString &password)
{
    static const QString allowed = [] {
        QString symbols = lowerCaseSymbols + upperCaseSymbols + numericSymbols;
        for (const QChar ch : defaultExclusions)
            symbols.remove(ch);
        return symbols;
    }();
    auto any = [&password](const QString &symbols) {
        return std::any_of(password.cbegin(), password.cend(),
                           [&symbols](QChar ch) { return symbols.contains(ch); });
    };
    return password.size() == 8
           && std::all_of(password.cbegin(), password.cend(),
                          [](QChar ch) { return allowed.contains(ch); })
           && any(lowerCaseSymbols) && any(upperCaseSymbols) && any(numericSymbols);
}

// Copies the texts in row order, so they can still be compared after the list has been closed and
// deleted.
QList<QString> rows(const PasswordListDialog *list)
{
    QList<QString> texts;
    for (int row = 0; row < list->lstPasswords->count(); ++row)
        texts.append(list->lstPasswords->item(row)->text());
    return texts;
}

// Keeps the next batch from ending until releaseWhen()'s condition holds, with its progress
// dialog asked for at once, and answers that dialog once it is the modal window. Nothing here
// waits on a clock.
class HeldBatch
{
    Q_DISABLE_COPY_MOVE(HeldBatch)

public:
    HeldBatch()
    {
        BatchTestSeam &seam = batchTestSeam();
        seam.progressDelayMs = 0;
        // Asked after each of the batch's slices: the progress dialog is up by the second.
        seam.held = [this] {
            if (!m_answered && m_answer) {
                if (auto *progress
                    = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
                    m_answered = true;
                    m_answer(progress);
                }
            }
            return !(m_releaseWhen && m_releaseWhen());
        };
    }
    ~HeldBatch() { batchTestSeam() = BatchTestSeam(); }

    void whenProgressShown(std::function<void(QProgressDialog *)> answer)
    {
        m_answer = std::move(answer);
    }
    // Ends the hold once `done` holds; asked with the rest.
    void releaseWhen(std::function<bool()> done) { m_releaseWhen = std::move(done); }

private:
    std::function<void(QProgressDialog *)> m_answer;
    std::function<bool()> m_releaseWhen;
    bool m_answered = false;
};

} // namespace

class TestBatchPath final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countsInBothModes_data();
    void countsInBothModes();
    void repeatSettingsDoNotRepeatABatch();
    void refusalShownOnceWithNoList_data();
    void refusalShownOnceWithNoList();
    void cancelOfALongBatchOpensNoList();
    void longBatchRunToItsEndOpensItsList();

private:
    ZimbrelPass *m_dialog = nullptr;
};

void TestBatchPath::init()
{
    m_dialog = new ZimbrelPass;
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    m_dialog->txtNewPass->setText(untouched);
}

// Runs after a failed test too. The lists have no parent, so deleting m_dialog would not remove
// them. Closing one only queues its deletion, and the last line carries out what is queued, so
// that none lingers into the next test.
void TestBatchPath::cleanup()
{
    for (PasswordListDialog *list : visibleWindows<PasswordListDialog>())
        list->close();
    delete m_dialog;
    m_dialog = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestBatchPath::countsInBothModes_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("count");
    QTest::newRow("random, 1") << false << 1;
    QTest::newRow("random, 2") << false << 2;
    QTest::newRow("repeat, 1") << true << 1;
    QTest::newRow("repeat, 2") << true << 2;
}

void TestBatchPath::countsInBothModes()
{
    QFETCH(bool, repeat);
    QFETCH(int, count);
    (repeat ? m_dialog->rbtnRepeat : m_dialog->rbtnRandom)->setChecked(true);
    m_dialog->sboxNum->setValue(count);
    QTest::mouseClick(m_dialog->btnGenerate, Qt::LeftButton);

    const QList<PasswordListDialog *> lists = visibleWindows<PasswordListDialog>();
    if (count == 1) {
        QVERIFY(lists.isEmpty());
        QVERIFY2(isDefaultPassword(m_dialog->txtNewPass->text()),
                 qPrintable(m_dialog->txtNewPass->text()));
        return;
    }
    QCOMPARE(lists.size(), 1);
    PasswordListDialog *list = lists.first();
    QCOMPARE(m_dialog->txtNewPass->text(), untouched);
    QCOMPARE(list->lstPasswords->count(), count);
    for (const QString &password : rows(list))
        QVERIFY2(isDefaultPassword(password), qPrintable(password));
    QVERIFY(list->parentWidget() == nullptr);
    QVERIFY(list->windowFlags().testFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    QVERIFY(list->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The click has returned although the list is still open, so the list is modal without holding
    // up the code that opened it.
    QCOMPARE(QApplication::activeModalWidget(), list);
}

// Seeds from the clock (i + second * msec) made whole batches repeat; every row now comes from
// the system's generator, whatever the Repeat date and keyword say.
void TestBatchPath::repeatSettingsDoNotRepeatABatch()
{
    m_dialog->rbtnRepeat->setChecked(true);
    m_dialog->dtEdit->setDate(QDate(2010, 1, 2));
    m_dialog->txtKeyword->setText(u"keyword"_s);
    m_dialog->sboxNum->setValue(50);
    QList<QList<QString>> batches;
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(m_dialog->btnGenerate, Qt::LeftButton);
        const QList<PasswordListDialog *> lists = visibleWindows<PasswordListDialog>();
        QCOMPARE(lists.size(), 1);
        // Taken before close(), which leads to the list's deletion. Closing it also keeps the next
        // pass from finding two visible lists.
        batches.append(rows(lists.first()));
        lists.first()->close();
    }
    QCOMPARE(batches[0].size(), 50);
    QVERIFY(batches[0] != batches[1]);
    const QSet<QString> distinct(batches[0].cbegin(), batches[0].cend());
    QCOMPARE(distinct.size(), 50);
}

void TestBatchPath::refusalShownOnceWithNoList_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("text");
    QTest::newRow("no kind") << Refusal::NoKind << u"Symbol pattern is empty!"_s;
    QTest::newRow("no upper case")
        << Refusal::NoUpperCase << u"No upper-case letters are left after the exclusions."_s;
    QTest::newRow("no digits") << Refusal::NoDigits
                               << u"No digits are left after the exclusions."_s;
}

void TestBatchPath::refusalShownOnceWithNoList()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, text);
    const Options options = refusedOptions(refusal);
    // Confirms that these options are refused for the reason under test before the dialog is
    // brought in.
    QCOMPARE(checkOptions(options), refusal);
    showOptions(*m_dialog, options);
    // With a count of 3, a refusal reported for each password would be caught as three boxes
    // instead of one.
    m_dialog->sboxNum->setValue(3);

    // Must exist before the click, which does not return while a message box is open.
    BoxCatcher catcher;
    QTest::mouseClick(m_dialog->btnGenerate, Qt::LeftButton);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, u"Error"_s);
    QCOMPARE(catcher.boxes.first().text, text);
    QVERIFY(visibleWindows<PasswordListDialog>().isEmpty());
    QCOMPARE(m_dialog->txtNewPass->text(), untouched);
}

// The worst case: 9999 passwords of 32,767 pattern positions would take minutes. The batch is
// held open and its progress dialog asked for at once, so Cancel is pressed on a running batch
// however fast the machine is.
void TestBatchPath::cancelOfALongBatchOpensNoList()
{
    m_dialog->txtPassPattern->setText(QString(32767, u'a'));
    m_dialog->sboxNum->setValue(9999);

    HeldBatch held;
    QProgressDialog *seen = nullptr;
    int maximum = 0;
    qsizetype buttonCount = 0;
    held.whenProgressShown([&](QProgressDialog *progress) {
        seen = progress;
        maximum = progress->maximum();
        const auto buttons = progress->findChildren<QPushButton *>();
        buttonCount = buttons.size();
        if (buttonCount == 1)
            buttons.first()->click();
        else
            progress->cancel(); // fail below rather than run for minutes
    });
    QTest::mouseClick(m_dialog->btnGenerate, Qt::LeftButton);

    QVERIFY(seen != nullptr);
    QCOMPARE(buttonCount, 1);
    QCOMPARE(maximum, 9999);
    QVERIFY(visibleWindows<PasswordListDialog>().isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(m_dialog->txtNewPass->text(), untouched);
    const auto progresses = m_dialog->findChildren<QProgressDialog *>();
    QVERIFY(std::none_of(progresses.cbegin(), progresses.cend(),
                         [](QProgressDialog *p) { return p->isVisible(); }));
}

// A batch that outlasts its progress dialog's delay must still reach the list in full once the
// dialog goes away.
void TestBatchPath::longBatchRunToItsEndOpensItsList()
{
    const QString pattern = u"aA1@"_s.repeated(8191);
    m_dialog->txtPassPattern->setText(pattern);
    m_dialog->sboxNum->setValue(1000);

    HeldBatch held;
    bool progressSeen = false;
    QProgressDialog *shown = nullptr;
    int lastValue = -1;
    held.whenProgressShown([&](QProgressDialog *progress) {
        progressSeen = !progress->wasCanceled();
        shown = progress;
    });
    // The bar follows the workers to the end: the batch's future passes their progress on.
    held.releaseWhen([&] {
        if (!shown)
            return false;
        lastValue = shown->value();
        return lastValue == shown->maximum();
    });
    QTest::mouseClick(m_dialog->btnGenerate, Qt::LeftButton);
    QVERIFY(progressSeen);
    QCOMPARE(lastValue, 1000);

    const QList<PasswordListDialog *> lists = visibleWindows<PasswordListDialog>();
    QCOMPARE(lists.size(), 1);
    const QList<QString> passwords = rows(lists.first());
    QCOMPARE(passwords.size(), 1000);
    for (const QString &password : passwords) {
        QCOMPARE(password.size(), pattern.size());
        for (qsizetype i = 0; i < password.size(); i += 4) {
            QVERIFY(lowerCaseSymbols.contains(password[i]));
            QVERIFY(upperCaseSymbols.contains(password[i + 1]));
            QVERIFY(numericSymbols.contains(password[i + 2]));
            QVERIFY(specialSymbols.contains(password[i + 3]));
        }
    }
    QCOMPARE(QApplication::activeModalWidget(), lists.first());
}

QTEST_MAIN(TestBatchPath)
#include "tst_batchpath.moc"
