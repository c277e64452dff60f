// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the password list draws through a style that shares one palette per set
// of colours between all lists, so the style's pixmap cache does not grow with every batch.
// It must draw exactly what the application's own style draws.
#include "dialogs/passwordlistdialog.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<QString> rows()
{
    QList<QString> passwords;
    for (int i = 0; i < 300; ++i)
        passwords << u"pw%1-AbC9@x"_s.arg(i);
    return passwords;
}

// The dialog as it looks, current row, focus and all.
QImage look(PasswordListDialog &dialog)
{
    dialog.lstPasswords->setCurrentRow(3);
    dialog.lstPasswords->setFocus();
    return dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestListPainting final : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheApplicationStyle_data()
    {
        QTest::addColumn<bool>("enabled");
        // The second row draws after the first has filled the shared palettes.
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
        QTest::newRow("enabled again") << true;
    }
    void drawsAsTheApplicationStyle()
    {
        QFETCH(bool, enabled);
        PasswordListDialog dialog(rows());
        QVERIFY(dialog.style() != QApplication::style());
        QCOMPARE(dialog.lstPasswords->verticalScrollBar()->style(), dialog.style());
        dialog.setEnabled(enabled);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shared = look(dialog);
        dialog.setStyle(QApplication::style());
        for (QWidget *child : dialog.findChildren<QWidget *>())
            child->setStyle(QApplication::style());
        const QImage plain = look(dialog);
        QCOMPARE(shared.size(), plain.size());
        QVERIFY(shared == plain);
    }

    // A second list draws with the same palettes, so it finds the first one's pixmaps.
    void listsShareTheirPalettes()
    {
        PasswordListDialog first(rows()), second(rows());
        QCOMPARE(first.style(), second.style());
        QVERIFY(first.btnCopyAll->palette().cacheKey() != second.btnCopyAll->palette().cacheKey());
        QCOMPARE(first.btnCopyAll->palette(), second.btnCopyAll->palette());
    }
};

QTEST_MAIN(TestListPainting)
#include "tst_listpainting.moc"
