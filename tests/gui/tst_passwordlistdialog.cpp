// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of the password list dialog on its own.
// The clipboard is the application's, so every copy is read back from it, format included.
#include "dialogs/passwordlistdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Put on the clipboard before an action, so a copy that never happens shows up as this text and
// not as a leftover from an earlier step. No batch in these tests holds it.
const QString sentinel = u"untouched"_s;

void markClipboard()
{
    QApplication::clipboard()->setText(sentinel, QClipboard::Clipboard);
}

QString clipboardText()
{
    return QApplication::clipboard()->text(QClipboard::Clipboard);
}

// Checks the marker alone; the callers compare the text themselves. The null test comes first
// because the clipboard may have no data object to ask.
bool clipboardIsSecret()
{
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data && data->data(u"x-kde-passwordManagerHint"_s) == "secret";
}

// Gives a brush's colour and says nothing of its pattern: a brush that paints nothing still has a
// colour. Where that matters the caller checks the style as well.
QColor colour(const QWidget *widget, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return widget->palette().brush(group, role).color();
}

} // namespace

// Each test builds a dialog of its own, but the clipboard outlives them all, so the tests that
// judge a copy mark the clipboard first. Tests that send mouse or key events show the dialog and
// wait until it is exposed before the first event.
class TestPasswordListDialog final : public QObject
{
    Q_OBJECT

private slots:
    void formMatchesItsTable();
    void rowsFollowTheBatch_data();
    void rowsFollowTheBatch();
    void copyAllGivesOneLinePerRow_data();
    void copyAllGivesOneLinePerRow();
    void clickCopiesThatRowAlone();
    void keyboardNavigationCopiesNothing();
    void enterCopiesAllAndStaysOpen();
    void closeActsOnPress();
    void sizeIsFixed();
    void isApplicationModal();
    void wideRowIsNotCutShort_data();
    void wideRowIsNotCutShort();
};

void TestPasswordListDialog::formMatchesItsTable()
{
    PasswordListDialog dialog({});
    QCOMPARE(dialog.objectName(), u"PasswordListDialog"_s);
    QCOMPARE(dialog.windowTitle(), u"Password List"_s);
    // The rectangles checked below are absolute; a layout would move the children away from them.
    QVERIFY(dialog.layout() == nullptr);

    // Order of creation, which is also the order of the members.
    QList<QWidget *> widgets;
    // children() holds direct children in the order they were added. The list's own viewport and
    // scroll bars sit below the list, so they do not turn up here.
    for (QObject *child : dialog.children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            widgets.append(widget);
    QCOMPARE(widgets, (QList<QWidget *>{dialog.btnClose, dialog.btnCopyAll, dialog.lstPasswords}));

    QCOMPARE(dialog.btnClose->objectName(), u"btnClose"_s);
    QCOMPARE(dialog.btnClose->geometry(), QRect(120, 270, 61, 24));
    QCOMPARE(dialog.btnClose->text(), u"&Close"_s);
    QVERIFY(dialog.btnClose->toolTip().isEmpty());
    QVERIFY(!dialog.btnClose->isDefault());
    QVERIFY(!dialog.btnClose->isFlat());
    QVERIFY(!dialog.btnClose->font().bold());

    QCOMPARE(dialog.btnCopyAll->objectName(), u"btnCopyAll"_s);
    QCOMPARE(dialog.btnCopyAll->geometry(), QRect(10, 270, 101, 24));
    QCOMPARE(dialog.btnCopyAll->text(), u"C&opy all"_s);
    QCOMPARE(dialog.btnCopyAll->toolTip(), u"Copy all passwords to clipboard"_s);
    QVERIFY(dialog.btnCopyAll->isDefault());
    QVERIFY(!dialog.btnCopyAll->isFlat());
    QCOMPARE(dialog.btnCopyAll->font().weight(), QFont::Bold);

    QCOMPARE(dialog.lstPasswords->objectName(), u"lstPasswords"_s);
    QCOMPARE(dialog.lstPasswords->geometry(), QRect(0, 5, 188, 255));
    QCOMPARE(dialog.lstPasswords->toolTip(), u"Click for copy password to clipboard"_s);
    QCOMPARE(dialog.lstPasswords->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!dialog.lstPasswords->isSortingEnabled());
    QCOMPARE(dialog.lstPasswords->editTriggers(),
             QListWidget().editTriggers()); // as a new list starts

    const QColor button(235, 231, 222);
    // A palette keeps a separate brush for each group, so a colour set for one group alone would
    // pass for Active and still be wrong in a disabled or inactive window.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(colour(dialog.btnClose, group, QPalette::Button), button);
        QCOMPARE(colour(dialog.btnCopyAll, group, QPalette::Button), button);
        // The colour comparison would also pass for a brush without a pattern, which paints
        // nothing.
        QCOMPARE(dialog.btnClose->palette().brush(group, QPalette::Button).style(),
                 Qt::SolidPattern);
    }
    QCOMPARE(colour(dialog.btnClose, QPalette::Active, QPalette::Base), QColor(0, 0, 0));
    QCOMPARE(colour(dialog.btnClose, QPalette::Inactive, QPalette::Base), QColor(0, 0, 0));
    // Unlike the button colour, Base differs in the disabled group, so it is compared group by
    // group.
    QCOMPARE(colour(dialog.btnClose, QPalette::Disabled, QPalette::Base), QColor(212, 208, 200));
    const QColor grey(229, 229, 229);
    QCOMPARE(colour(dialog.lstPasswords, QPalette::Active, QPalette::Base), grey);
    QCOMPARE(colour(dialog.lstPasswords, QPalette::Inactive, QPalette::Base), grey);
    QCOMPARE(colour(dialog.lstPasswords, QPalette::Disabled, QPalette::Base),
             QColor(212, 208, 200));
}

// A batch builds its dialog empty while the passwords are made and fills it afterwards; that
// must give the same dialog as handing the passwords to the constructor.
void TestPasswordListDialog::rowsFollowTheBatch_data()
{
    QTest::addColumn<QList<QString>>("batch");
    QTest::addColumn<bool>("filledLater");
    QList<QString> many;
    // The texts repeat every 97 rows and are padded on the left to eight characters: row 5 is
    // "xxxxxxx5", and rows 42 and 139 are both "xxxxxx42".
    for (int i = 0; i < 9999; ++i)
        many.append(QString::number(i % 97).rightJustified(8, u'x'));
    // Runs the same four batches through both ways of filling, eight rows in all.
    for (const bool later : {false, true}) {
        const char *how = later ? "filled later" : "at construction";
        QTest::addRow("empty, %s", how) << QList<QString>{} << later;
        QTest::addRow("two, %s", how) << QList<QString>{u"Ab3dEf7h"_s, u"zY9xW8vU"_s} << later;
        QTest::addRow("duplicates, %s", how)
            << QList<QString>{u"aaaa"_s, u"bbbb"_s, u"aaaa"_s, u"aaaa"_s} << later;
        QTest::addRow("9999 with repeats, %s", how) << many << later;
    }
}

void TestPasswordListDialog::rowsFollowTheBatch()
{
    QFETCH(QList<QString>, batch);
    QFETCH(bool, filledLater);
    PasswordListDialog dialog(filledLater ? QList<QString>() : batch);
    if (filledLater)
        dialog.fill(batch);
    // Comes before the loop because item() returns null for a row that does not exist; a wrong
    // count ends the test here.
    QCOMPARE(dialog.lstPasswords->count(), batch.size());
    for (int row = 0; row < batch.size(); ++row) {
        const QListWidgetItem *item = dialog.lstPasswords->item(row);
        QCOMPARE(item->text(), batch[row]);
        // Rows must be items of the standard type, not of a custom one. The cast is there because
        // type() returns an int.
        QCOMPARE(item->type(), int(QListWidgetItem::Type));
    }
}

void TestPasswordListDialog::copyAllGivesOneLinePerRow_data()
{
    QTest::addColumn<QList<QString>>("batch");
    QTest::addColumn<QString>("expected");
    // Every row ends in a newline, the last one too, so two passwords give two newlines and not
    // one between them.
    QTest::newRow("two") << QList<QString>{u"Ab3dEf7h"_s, u"zY9xW8vU"_s}
                         << u"Ab3dEf7h\nzY9xW8vU\n"_s;
    QTest::newRow("duplicates") << QList<QString>{u"~!@#"_s, u"~!@#"_s, u"x"_s}
                                << u"~!@#\n~!@#\nx\n"_s;
    // An empty batch must still replace the marked clipboard, with an empty text. QString compares
    // a null and an empty string as equal, so either would pass.
    QTest::newRow("empty") << QList<QString>{} << QString();
}

void TestPasswordListDialog::copyAllGivesOneLinePerRow()
{
    QFETCH(QList<QString>, batch);
    QFETCH(QString, expected);
    PasswordListDialog dialog(batch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    markClipboard();
    QTest::mouseClick(dialog.btnCopyAll, Qt::LeftButton);
    QCOMPARE(clipboardText(), expected);
    // Holds for the empty batch as well: no rows, no newlines.
    QCOMPARE(clipboardText().count(u'\n'), batch.size());
    QVERIFY(clipboardIsSecret());
}

void TestPasswordListDialog::clickCopiesThatRowAlone()
{
    const QList<QString> batch{u"first111"_s, u"second22"_s, u"third333"_s, u"second22"_s};
    PasswordListDialog dialog(batch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Rows 1 and 3 hold the same text. Because the clipboard is marked again before each click, a
    // click on row 3 that copied nothing cannot pass on what row 1 left behind.
    for (const int row : {1, 3, 0}) {
        markClipboard();
        // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and
        // not to the list around it.
        const QRect rect = dialog.lstPasswords->visualItemRect(dialog.lstPasswords->item(row));
        QTest::mouseClick(dialog.lstPasswords->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(clipboardText(), batch[row]);
        QVERIFY(clipboardIsSecret());
    }
}

void TestPasswordListDialog::keyboardNavigationCopiesNothing()
{
    PasswordListDialog dialog({u"aaaa1111"_s, u"bbbb2222"_s, u"cccc3333"_s});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.lstPasswords->setFocus();
    markClipboard();
    // Created after the focus is set, so a current row chosen by the focus change is not counted.
    QSignalSpy moved(dialog.lstPasswords, &QListWidget::currentRowChanged);
    for (const auto key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(dialog.lstPasswords, key);
    // Shows that the keys reached the list; otherwise an untouched clipboard would prove nothing.
    // From row 0 the keys lead to rows 1, 2, 1, 2 and 0, five changes, and the test asks for at
    // least four.
    QVERIFY(moved.count() >= 4);
    QCOMPARE(clipboardText(), sentinel);
}

void TestPasswordListDialog::enterCopiesAllAndStaysOpen()
{
    PasswordListDialog dialog({u"aaaa1111"_s, u"bbbb2222"_s});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.lstPasswords->setFocus();
    // Qt has separate codes for the main Enter key (Key_Return) and the keypad's (Key_Enter). The
    // dialog must still be visible after the first, or the second would be sent to a hidden one.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        markClipboard();
        QTest::keyClick(dialog.lstPasswords, key);
        QCOMPARE(clipboardText(), u"aaaa1111\nbbbb2222\n"_s);
        QVERIFY(dialog.isVisible());
    }
}

void TestPasswordListDialog::closeActsOnPress()
{
    PasswordListDialog dialog({u"aaaa1111"_s});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The check stands between press and release, so it is the press alone that must hide the
    // dialog. The release afterwards completes the click, so no button stays down for the next
    // test.
    QTest::mousePress(dialog.btnClose, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QTest::mouseRelease(dialog.btnClose, Qt::LeftButton);
}

void TestPasswordListDialog::sizeIsFixed()
{
    PasswordListDialog dialog({});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(190, 300));
    QCOMPARE(dialog.minimumSize(), QSize(190, 300));
    QCOMPARE(dialog.maximumSize(), QSize(190, 300));
    // With equal minimum and maximum sizes, Qt clamps any request back to them: 400 by 500 becomes
    // 190 by 300 again.
    dialog.resize(400, 500);
    QCOMPARE(dialog.size(), QSize(190, 300));
}

void TestPasswordListDialog::isApplicationModal()
{
    PasswordListDialog dialog({u"aaaa1111"_s});
    // The dialog is opened with show(), not exec(), so the modality has to come from its own
    // property, set before it is shown.
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    dialog.close();
    // Closing must take the dialog off Qt's list of modal windows, or input to the other windows
    // would stay blocked.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The view takes one row's size for all rows; a row wider than that one must still get the room
// a plain list would give it, and not be cut short with an ellipsis.
void TestPasswordListDialog::wideRowIsNotCutShort_data()
{
    QTest::addColumn<bool>("filledLater");
    // The batch's workers measured the rows with the widths of earlier lists.
    QTest::addColumn<bool>("measured");
    // Those widths are of another font: the dialog must measure again.
    QTest::addColumn<bool>("otherFont");
    // The wide row's symbol: one of the classes', one beyond Latin-1, or one in Latin-1 that no
    // password holds: the workers' table measures neither of the last two.
    QTest::addColumn<QChar>("wide");
    // U+0428 lies above 0xFF, the last Latin-1 code; U+00C6 lies below it.
    const QChar classes = u'W', beyondLatin1 = u'\u0428', unused = u'\u00c6';
    QTest::newRow("at construction") << false << false << false << classes;
    QTest::newRow("filled later") << true << false << false << classes;
    QTest::newRow("filled later, measured") << true << true << false << classes;
    QTest::newRow("filled later, measured in another font") << true << true << true << classes;
    QTest::newRow("filled later, beyond Latin-1") << true << false << false << beyondLatin1;
    QTest::newRow("at construction, beyond Latin-1") << false << false << false << beyondLatin1;
    QTest::newRow("filled later, measured, beyond Latin-1")
        << true << true << false << beyondLatin1;
    QTest::newRow("filled later, measured, in no class") << true << true << false << unused;
}

// Fills the dialog in the way the data row asks for, then lays out a plain list with the same rows
// and the same geometry and compares the two. A data row with `measured` set must also set
// `filledLater`, because the measured branch calls fill() whatever the constructor was given.
void TestPasswordListDialog::wideRowIsNotCutShort()
{
    QFETCH(bool, filledLater);
    QFETCH(bool, measured);
    QFETCH(bool, otherFont);
    QFETCH(QChar, wide);
    // The wide row stands between two narrow ones, so a view that took its size from the first or
    // the last row would come out too narrow.
    const QList<QString> batch{u"iiii"_s, QString(60, wide), u"iiii"_s};
    PasswordListDialog dialog(filledLater ? QList<QString>() : batch);
    if (measured) {
        QFont font = dialog.lstPasswords->font();
        // Widths taken at 2 points are far too small for the list's real font; a dialog that
        // relied on them would cut the wide row short.
        if (otherFont)
            font.setPointSize(2);
        const PasswordListDialog::RowWidths widths(font);
        // The largest width over the batch is passed along with the table it came from. `widths`
        // is destroyed at the end of this block, before the dialog is shown.
        qint64 widest = 0;
        for (const QString &row : batch)
            widest = qMax(widest, widths.width(row));
        dialog.fill(batch, &widths, widest);
    } else if (filledLater) {
        dialog.fill(batch);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Declared after the dialog and so destroyed before it, which keeps the parent from deleting
    // an object on the stack. It joins a dialog that is already visible, so it needs its own
    // show().
    QListWidget plain(&dialog);
    plain.setGeometry(dialog.lstPasswords->geometry());
    plain.addItems(batch);
    plain.show();
    // Both lists laid out now, as their delayed layouts would do, rather than waited for.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(dialog.lstPasswords),
                                    static_cast<QAbstractItemView *>(&plain)})
        view->doItemsLayout();
    // The plain list must really need to scroll, or the next comparison could pass as 0 >= 0.
    QVERIFY(plain.horizontalScrollBar()->maximum() > 0);
    QVERIFY(dialog.lstPasswords->horizontalScrollBar()->maximum()
            >= plain.horizontalScrollBar()->maximum());
    // "At least" and not "equal", because the narrow rows take on the size shared by all rows and
    // may come out wider than in the plain list.
    for (int row = 0; row < batch.size(); ++row)
        QVERIFY(dialog.lstPasswords->visualItemRect(dialog.lstPasswords->item(row)).width()
                >= plain.visualItemRect(plain.item(row)).width());
}

QTEST_MAIN(TestPasswordListDialog)
#include "tst_passwordlistdialog.moc"
