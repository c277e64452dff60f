// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: every way the dialogs copy a password, read back from the clipboard with
// its markers, and the clearing of the clipboard after the copy's lifetime.
#include "dialogs/passwordlistdialog.h"
#include "dialogs/secretclipboard.h"
#include "dialogs/zimbrelpass.h"
#include "lookdialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Marks the clipboard before the action under test, so a copy that does not happen cannot pass on
// older contents.
const QString sentinel = u"untouched"_s;

QClipboard *clipboard()
{
    return QApplication::clipboard();
}

// The order counts: copiesAreMarked() shows the main window for everything up to FieldMenu and the
// list dialog for the rest. A new way of copying has to be added on the right side of that border.
enum class Path {
    Button,
    FieldKey,
    FieldMenu,
    RowClick,
    RowKey,
    CopyAll,
    ListEnter,
};

} // namespace

// The tests share the application's clipboard and the one timer behind secretClipboardTimer().
// What a test does to the timer is undone in cleanup().
class TestSecretClipboard final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void copiesAreMarked_data();
    void copiesAreMarked();
    void fieldStartsNoDrag();
    void lifetimeIs45Seconds();
    void copyButtonSaysSo_data();
    void copyButtonSaysSo();
    void clearsOnlyItsOwnCopy_data();
    void clearsOnlyItsOwnCopy();

private:
    // Compares the clipboard with what the marked helper makes of `text`, format by format.
    static void verifyMarked(const QString &text);
};

// Qt Test runs this after every data row, failed ones included. It stops a pending clearing from
// reaching into the next test, restores the interval that clearsOnlyItsOwnCopy() sets to 0, and
// closes a context menu left open when a check fails before the menu is closed.
void TestSecretClipboard::cleanup()
{
    secretClipboardTimer()->stop();
    secretClipboardTimer()->setInterval(secretClipboardLifetime);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TestSecretClipboard::verifyMarked(const QString &text)
{
    const QMimeData *data = clipboard()->mimeData(QClipboard::Clipboard);
    QVERIFY(data);
    QCOMPARE(data->text(), text);
    // This object never goes to the clipboard, which would take ownership, so the test has to
    // delete it.
    const std::unique_ptr<QMimeData> expected(secretMimeData(text));
    QStringList formats = data->formats();
    QStringList expectedFormats = expected->formats();
    // The order in which the clipboard lists its formats is not what is tested, so both lists are
    // sorted first.
    formats.sort();
    expectedFormats.sort();
    QCOMPARE(formats, expectedFormats);
    for (const QString &format : expectedFormats)
        QCOMPARE(data->data(format), expected->data(format));
    // Spelled out because the comparison above takes both sides from the helper: if the helper
    // lost a marker, both would lack it and still agree.
    QCOMPARE(data->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
    QCOMPARE(data->data(u"application/x-copyq-hidden"_s), QByteArray("1"));
    // Every marked copy starts the clearing.
    QVERIFY(secretClipboardTimer()->isActive());
}

void TestSecretClipboard::copiesAreMarked_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("selectionStart"); // in the result field; -1 selects all
    QTest::addColumn<int>("row");            // in the list
    QTest::addColumn<QString>("expected");

    const QKeyCombination none;
    const QKeyCombination ctrlC(Qt::ControlModifier, Qt::Key_C);
    const QKeyCombination ctrlInsert(Qt::ControlModifier, Qt::Key_Insert);
    // Qt adds the keypad modifier to keys from the number pad, so this is a different combination
    // from plain Ctrl+Insert and has a row of its own.
    const QKeyCombination keypadCtrlInsert(Qt::ControlModifier | Qt::KeypadModifier,
                                           Qt::Key_Insert);
    // Holds a space, <, & and both quotes, which markup would escape, so a change on the way to
    // the clipboard would show. The part-selected rows start at index 2 and expect "42LT", the
    // characters 2 to 5. copiesAreMarked() puts the same text into the field, and the two have to
    // match.
    const QString password = u"rm42LT;6c <&\"'"_s;
    QTest::newRow("copy button") << Path::Button << none << -1 << 0 << password;
    QTest::newRow("field Ctrl+C") << Path::FieldKey << ctrlC << -1 << 0 << password;
    QTest::newRow("field Ctrl+Insert") << Path::FieldKey << ctrlInsert << -1 << 0 << password;
    QTest::newRow("field keypad Ctrl+Insert")
        << Path::FieldKey << keypadCtrlInsert << -1 << 0 << password;
    QTest::newRow("field Ctrl+C, part selected") << Path::FieldKey << ctrlC << 2 << 0 << u"42LT"_s;
    QTest::newRow("field menu Copy") << Path::FieldMenu << none << -1 << 0 << password;
    QTest::newRow("field menu Copy, part selected")
        << Path::FieldMenu << none << 2 << 0 << u"42LT"_s;
    QTest::newRow("row click") << Path::RowClick << none << -1 << 1 << u"second22"_s;
    QTest::newRow("row Ctrl+C") << Path::RowKey << ctrlC << -1 << 2 << u"third333"_s;
    QTest::newRow("row Ctrl+Insert") << Path::RowKey << ctrlInsert << -1 << 0 << u"first111"_s;
    QTest::newRow("Copy all") << Path::CopyAll << none << -1 << 0
                              << u"first111\nsecond22\nthird333\n"_s;
    // Row 1 is current, yet the whole batch is expected: Enter must not copy just the current row.
    QTest::newRow("Enter in the list")
        << Path::ListEnter << none << -1 << 1 << u"first111\nsecond22\nthird333\n"_s;
}

void TestSecretClipboard::copiesAreMarked()
{
    QFETCH(Path, path);
    QFETCH(QKeyCombination, key);
    QFETCH(int, selectionStart);
    QFETCH(int, row);
    QFETCH(QString, expected);

    ZimbrelPass main;
    main.txtNewPass->setText(u"rm42LT;6c <&\"'"_s);
    PasswordListDialog list({u"first111"_s, u"second22"_s, u"third333"_s});
    // Both dialogs exist in every data row, but just the one under test is shown.
    QDialog &shown = path <= Path::FieldMenu ? static_cast<QDialog &>(main) : list;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QLineEdit *field = main.txtNewPass;
    QListWidget *rows = list.lstPasswords;
    if (selectionStart < 0)
        field->selectAll();
    else
        field->setSelection(selectionStart, expected.size());
    // Done before the clipboard is marked, so whatever a change of row might do cannot be taken
    // for the copy under test.
    rows->setCurrentRow(row);

    clipboard()->setText(sentinel, QClipboard::Clipboard);
    // With the timer stopped here, the isActive() check in verifyMarked() can pass only if the
    // action that follows starts it.
    secretClipboardTimer()->stop();
    switch (path) {
    case Path::Button:
        QTest::mouseClick(main.btnCopy, Qt::LeftButton);
        break;
    case Path::FieldKey:
        field->setFocus();
        QTest::keyClick(field, key.key(), key.keyboardModifiers());
        break;
    case Path::FieldMenu: {
        field->setFocus();
        const QPoint inside = field->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
        // The test counts on sendEvent() returning while the menu is still open, and then picks
        // the menu up as the active popup.
        QApplication::sendEvent(field, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *copy = nullptr;
        // A prefix is compared because Qt may append the shortcut to the text after a tab. The
        // word is looked up in QLineEdit's translations, where the standard menu takes its own
        // from.
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Copy")))
                copy = action;
        QVERIFY(copy);
        // trigger() does nothing on a disabled action; checking first makes that case fail here
        // and not as a wrong clipboard text.
        QVERIFY(copy->isEnabled());
        copy->trigger();
        menu->close();
        break;
    }
    case Path::RowClick: {
        const QRect rect = rows->visualItemRect(rows->item(row));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rect.center());
        break;
    }
    case Path::RowKey:
        rows->setFocus();
        QTest::keyClick(rows, key.key(), key.keyboardModifiers());
        // The keys must leave the current row where it was; a key taken as a search in the list
        // could move it.
        QCOMPARE(rows->currentRow(), row);
        break;
    case Path::CopyAll:
        QTest::mouseClick(list.btnCopyAll, Qt::LeftButton);
        break;
    case Path::ListEnter:
        rows->setFocus();
        QTest::keyClick(rows, Qt::Key_Return);
        break;
    }
    verifyMarked(expected);
}

void TestSecretClipboard::fieldStartsNoDrag()
{
    // A drag would hand the password to the drop target as plain, unmarked text.
    ZimbrelPass main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QLineEdit *field = main.txtNewPass;
    field->setText(u"rm42LT;6c"_s);
    field->selectAll();
    // Should a drag start, its own event loop runs until this cancels it.
    QTimer::singleShot(0, field, [field] {
        if (!field->findChildren<QDrag *>().isEmpty())
            QDrag::cancel();
    });
    const QPoint start = field->rect().center();
    QTest::mousePress(field, Qt::LeftButton, {}, start);
    // Both moves are well past the distance at which Qt starts a drag: if that is 10 pixels, they
    // end 30 and 60 pixels from the press.
    QTest::mouseMove(field, start + QPoint(3 * QApplication::startDragDistance(), 0));
    QTest::mouseMove(field, start + QPoint(6 * QApplication::startDragDistance(), 0));
    QTest::mouseRelease(field, Qt::LeftButton, {},
                        start + QPoint(6 * QApplication::startDragDistance(), 0));
    QVERIFY(field->findChildren<QDrag *>().isEmpty());
}

// Reads the timer's settings and does not wait for it; cleanup() stops it afterwards.
void TestSecretClipboard::lifetimeIs45Seconds()
{
    copySecretText(clipboard(), u"abc"_s);
    QTimer *timer = secretClipboardTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->intervalAsDuration(), std::chrono::milliseconds(45000));
}

void TestSecretClipboard::copyButtonSaysSo_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("toolTip");
    // The 45 is written out in both languages, so a change of the lifetime has to be followed here
    // and in lifetimeIs45Seconds().
    QTest::newRow("English") << u"en_US"_s
                             << u"Copy to clipboard\nCleared after 45 seconds unless something "
                                "else was copied meanwhile"_s;
    QTest::newRow("German") << u"de_DE"_s
                            << u"In die Zwischenablage kopieren\nWird nach 45 Sekunden geleert, "
                               "wenn bis dahin nichts anderes kopiert wurde"_s;
}

void TestSecretClipboard::copyButtonSaysSo()
{
    QFETCH(QString, locale);
    QFETCH(QString, toolTip);
    // Declared before the dialog, so it outlives it. The catalogue is loaded for the English row
    // too, and the locale decides which text is expected.
    QTranslator german;
    QVERIFY(look::loadGermanCatalogue(german));
    const auto main = look::build(look::Dialog::Main, locale, german);
    QCOMPARE(static_cast<ZimbrelPass *>(main.get())->btnCopy->toolTip(), toolTip);
}

void TestSecretClipboard::clearsOnlyItsOwnCopy_data()
{
    // Copies in order: "secret:" through the marked helper, "plain:" as another program would.
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QString>("left"); // what the clipboard holds afterwards; empty if cleared
    QTest::newRow("our copy") << QStringList{u"secret:Ab3dEf7h"_s} << QString();
    QTest::newRow("a later copy") << QStringList{u"secret:Ab3dEf7h"_s, u"plain:notes"_s}
                                  << u"notes"_s;
    // The text is the same, but the later plain copy is not ours. It must survive, so comparing
    // texts is not enough to decide whether to clear.
    QTest::newRow("the same text copied plain")
        << QStringList{u"secret:Ab3dEf7h"_s, u"plain:Ab3dEf7h"_s} << u"Ab3dEf7h"_s;
    QTest::newRow("a second password")
        << QStringList{u"secret:Ab3dEf7h"_s, u"secret:zY9xW8vU"_s} << QString();
    QTest::newRow("ours again after another")
        << QStringList{u"secret:Ab3dEf7h"_s, u"plain:notes"_s, u"secret:zY9xW8vU"_s} << QString();
}

void TestSecretClipboard::clearsOnlyItsOwnCopy()
{
    QFETCH(QStringList, copies);
    QFETCH(QString, left);
    QTimer *timer = secretClipboardTimer();
    // The test's shortened lifetime: over at the event loop's next turn.
    timer->setInterval(0);
    QSignalSpy expired(timer, &QTimer::timeout);
    for (const QString &copy : copies) {
        // Takes everything after the first colon, so "secret:Ab3dEf7h" gives "Ab3dEf7h" and a text
        // could hold colons of its own.
        const QString text = copy.section(u':', 1);
        if (copy.startsWith(u"secret:"_s))
            copySecretText(clipboard(), text);
        else
            clipboard()->setText(text, QClipboard::Clipboard);
    }
    QVERIFY(expired.wait());
    // One clearing for all the copies: a copy while the time runs starts it again.
    QCOMPARE(expired.count(), 1);
    // A cleared clipboard reads as an empty text, which compares equal to the null QString in the
    // data.
    QCOMPARE(clipboard()->text(QClipboard::Clipboard), left);
    // The timer must be idle after firing once; a repeating one would go on to clear again.
    QVERIFY(!timer->isActive());
}

QTEST_MAIN(TestSecretClipboard)
#include "tst_secretclipboard.moc"
