// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: tests of the About dialog.
// The form's widgets, fonts, palettes and texts, the version row, the links and the ways to close.
#include "dialogs/aboutdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/version.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <cstddef>

using namespace Qt::StringLiterals;

// Receives the URLs the link labels hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Entries keep the order of opening and repeats, so comparing the whole list checks how many
    // links were opened as well as which ones.
    QList<QUrl> urls;

public slots:
    // The tests register this slot by its name as a string, "open", so renaming it or moving it
    // out of the slots section still compiles but stops the URLs arriving.
    void open(const QUrl &url) { urls.append(url); }
};

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// the slot it is named after, which then runs once per row and reads its row with QFETCH. Each
// test builds its own dialogs, so what can leak from one to the next is application-wide state:
// the URL handlers and the installed translator.
class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void memberOrder();
    void widgets_data();
    void widgets();
    void layouts();
    void captionSizing_data();
    void captionSizing();
    void fonts_data();
    void fonts();
    void palettes();
    void dialogItself();
    void texts();
    void version();
    void links_data();
    void links();
    void linksByKeyboard();
    void closes_data();
    void closes();
    void secondAbout();
    void german();
};

void TestAboutDialog::memberOrder()
{
    // Widgets are created in the form's order, which decides which one paints on top.
    AboutDialog dialog(nullptr);
    // children() lists objects in the order they were added, and raise() or lower() would move
    // them in it. Layouts are children too, so only widgets are kept.
    const auto namesOf = [](const QObject *parent) {
        QStringList names;
        for (const QObject *child : parent->children()) {
            if (child->isWidgetType())
                names.append(child->objectName());
        }
        return names;
    };
    QCOMPARE(namesOf(&dialog), (QStringList{u"btnClose"_s, u"labZimbrelPassword"_s, u"labQuorvan"_s,
                                            u"labZimbrel"_s, u"widget"_s}));
    // The labels belong to the box widget, not to the row layouts that place them, because a
    // layout never becomes a widget's parent. Caption and value alternate, row by row.
    QCOMPARE(
        namesOf(dialog.widget),
        (QStringList{u"labVersion"_s, u"labVersionContent"_s, u"labCoder"_s, u"labCoderContent"_s,
                     u"labHomepage"_s, u"labCoderContent_2"_s, u"labCopyright"_s}));
}

void TestAboutDialog::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry"); // null where a layout places the widget

    const QString dialog = u"AboutDialog"_s;
    const QString box = u"widget"_s;
    // The name doubles as the row's label in the test output. Leaving out the geometry gives a
    // null QRect, which widgets() takes as "do not check".
    const auto row
        = [](const QString &name, const QString &cls, const QString &parent, QRect geometry = {}) {
              QTest::newRow(qPrintable(name)) << name << cls << parent << geometry;
          };
    row(u"btnClose"_s, u"QPushButton"_s, dialog, QRect(140, 150, 71, 24));
    // The title and the text block reach the right edge so that "imbrel passwords" and both
    // addresses are whole in Arial's metrics.
    row(u"labZimbrelPassword"_s, u"QLabel"_s, dialog, QRect(170, 15, 170, 32));
    // 130x134 is exactly the size of this label's picture, checked in dialogItself(), so it shows
    // unscaled. labZimbrel below has a 60x60 picture in a 30x30 label, which is why that one needs
    // scaled contents.
    row(u"labQuorvan"_s, u"QLabel"_s, dialog, QRect(5, 20, 130, 134));
    row(u"labZimbrel"_s, u"QLabel"_s, dialog, QRect(140, 10, 30, 30));
    // 137 + 203 = 340, the dialog's full width, as 170 + 170 is for the title.
    row(u"widget"_s, u"QWidget"_s, dialog, QRect(137, 51, 203, 85));
    // From here on the layout places the labels, so their positions depend on font metrics and
    // only class and parent are checked.
    row(u"labVersion"_s, u"QLabel"_s, box);
    row(u"labVersionContent"_s, u"QLabel"_s, box);
    row(u"labCoder"_s, u"QLabel"_s, box);
    row(u"labCoderContent"_s, u"QLabel"_s, box);
    row(u"labHomepage"_s, u"QLabel"_s, box);
    row(u"labCoderContent_2"_s, u"QLabel"_s, box);
    row(u"labCopyright"_s, u"QLabel"_s, box);
}

void TestAboutDialog::widgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);

    AboutDialog dialog;
    // The search goes through all levels, so it also finds labels inside the box; the parent is
    // therefore checked separately below.
    auto *w = dialog.findChild<QWidget *>(name);
    QVERIFY(w);
    // This is an exact match on the class name: a subclass with its own Q_OBJECT would fail.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    if (!geometry.isNull())
        QCOMPARE(w->geometry(), geometry);
}

void TestAboutDialog::layouts()
{
    AboutDialog dialog;
    // creation order of the dialog's own children
    QStringList names;
    for (QObject *child : dialog.children())
        if (child->isWidgetType())
            names << child->objectName();
    QCOMPARE(names, (QStringList{u"btnClose"_s, u"labZimbrelPassword"_s, u"labQuorvan"_s,
                                 u"labZimbrel"_s, u"widget"_s}));

    QCOMPARE(dialog.widget->layout(), dialog.verticalLayout);
    QCOMPARE(dialog.verticalLayout->spacing(), 4);
    QCOMPARE(dialog.verticalLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(dialog.verticalLayout->count(), 4);
    QCOMPARE(dialog.verticalLayout->itemAt(0)->layout(), dialog.horizontalLayout);
    QCOMPARE(dialog.verticalLayout->itemAt(1)->layout(), dialog.horizontalLayout_2);
    QCOMPARE(dialog.verticalLayout->itemAt(2)->layout(), dialog.horizontalLayout_3);
    QCOMPARE(dialog.verticalLayout->itemAt(3)->widget(), dialog.labCopyright);

    const QList<std::pair<QHBoxLayout *, QList<QWidget *>>> rows = {
        {dialog.horizontalLayout, {dialog.labVersion, dialog.labVersionContent}},
        {dialog.horizontalLayout_2, {dialog.labCoder, dialog.labCoderContent}},
        {dialog.horizontalLayout_3, {dialog.labHomepage, dialog.labCoderContent_2}},
    };
    for (const auto &[layout, cells] : rows) {
        // A nested layout has the outer layout as its QObject parent, unlike the labels it holds.
        QCOMPARE(layout->parent(), dialog.verticalLayout);
        QCOMPARE(layout->count(), cells.size());
        for (int i = 0; i < cells.size(); ++i) {
            QCOMPARE(layout->itemAt(i)->widget(), cells[i]);
            // With no stretch factors and no alignment, nothing but the fixed caption width lines
            // the values up in a column.
            QCOMPARE(layout->stretch(i), 0);
            QCOMPARE(layout->itemAt(i)->alignment(), Qt::Alignment());
        }
    }

    // The values start in one column, right after the 70 pixel captions.
    dialog.show();
    // The layouts have final positions only once the dialog is shown, so widths and x positions
    // are read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.labVersion->width(), 70);
    // x() is relative to the parent, and the three value labels share one, so the numbers compare
    // directly.
    QCOMPARE(dialog.labVersionContent->x(), dialog.labCoderContent->x());
    QCOMPARE(dialog.labCoderContent->x(), dialog.labCoderContent_2->x());
}

void TestAboutDialog::captionSizing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxWidth");
    QTest::newRow("labVersion") << u"labVersion"_s << 70;
    QTest::newRow("labCoder") << u"labCoder"_s << 70;
    QTest::newRow("labHomepage") << u"labHomepage"_s << 70;
    QTest::newRow("labCopyright") << u"labCopyright"_s << 180;
}

void TestAboutDialog::captionSizing()
{
    QFETCH(QString, name);
    QFETCH(int, maxWidth);
    AboutDialog dialog;
    auto *label = dialog.findChild<QLabel *>(name);
    QVERIFY(label);
    const QSizePolicy policy = label->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(policy.verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
    QCOMPARE(label->minimumSize(), QSize(70, 0));
    // QWIDGETSIZE_MAX is Qt's "no limit", so only the width is bounded.
    QCOMPARE(label->maximumSize(), QSize(maxWidth, QWIDGETSIZE_MAX));
}

void TestAboutDialog::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family"); // empty: the dialog's own family
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("title") << u"labZimbrelPassword"_s << u"Arial"_s << 14 << true;
    // addRow() formats its label as printf does, giving "small labVersion" and so on. The empty
    // family tells fonts() to expect whatever the dialog uses.
    for (const QString &name :
         {u"labVersion"_s, u"labCoder"_s, u"labHomepage"_s, u"labCopyright"_s})
        QTest::addRow("small %s", qPrintable(name)) << name << QString() << 9 << false;
    QTest::newRow("value") << u"labVersionContent"_s << u"Arial"_s << 9 << true;
    QTest::newRow("link mail") << u"labCoderContent"_s << u"Arial"_s << 9 << false;
    QTest::newRow("link home") << u"labCoderContent_2"_s << u"Arial"_s << 9 << false;
}

void TestAboutDialog::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    AboutDialog dialog;
    auto *label = dialog.findChild<QLabel *>(name);
    QVERIFY(label);
    // A QFont reports what was asked for, not the font the system matched, so the Arial rows do
    // not need Arial installed.
    const QFont font = label->font();
    QCOMPARE(font.pointSize(), pointSize);
    QCOMPARE(font.bold(), bold);
    QVERIFY(!font.underline());
    // The whole family list is compared, so an added fallback family would fail too.
    QCOMPARE(font.families(), family.isEmpty() ? dialog.font().families() : QStringList{family});
}

void TestAboutDialog::palettes()
{
    AboutDialog dialog;
    const QColor white(255, 255, 255);
    const QColor button(235, 231, 222);
    const QColor amber(230, 174, 4);
    // A palette stores each group separately. A colour set for the active window alone would
    // change when the window loses focus or is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto role : {QPalette::Base, QPalette::Window}) {
            // The style is checked as well because a brush can carry the right colour and still
            // paint a pattern or nothing.
            const QBrush brush = dialog.palette().brush(group, role);
            QCOMPARE(brush.style(), Qt::SolidPattern);
            QCOMPARE(brush.color(), white);
        }
        // The button colour is the same in the three groups, while the title and the texts turn
        // grey when disabled.
        QCOMPARE(dialog.btnClose->palette().brush(group, QPalette::Button).color(), button);
        QCOMPARE(dialog.labZimbrelPassword->palette().color(group, QPalette::WindowText),
                 group == QPalette::Disabled ? QColor(106, 104, 100) : amber);
        // The texts are fixed with the white background, whatever the desktop's theme.
        const QColor text = group == QPalette::Disabled ? QColor(106, 104, 100) : QColor(0, 0, 0);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            QCOMPARE(dialog.palette().color(group, role), text);
        QCOMPARE(dialog.btnClose->palette().color(group, QPalette::ButtonText), text);
        QCOMPARE(dialog.palette().color(group, QPalette::Link), QColor(0, 0, 255));
        QCOMPARE(dialog.palette().color(group, QPalette::LinkVisited), QColor(255, 0, 255));
    }

    // The background really is white, disabled or not.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Disabling the dialog makes it paint from the Disabled group, so the second pass checks that
    // group on screen.
    for (const bool enabled : {true, false}) {
        dialog.setEnabled(enabled);
        const QImage shot = dialog.grab().toImage();
        // grab() returns device pixels, so this size holds at a device pixel ratio of 1; at 2 it
        // would be 680x360.
        QCOMPARE(shot.size(), QSize(340, 180));
        // These points lie on bare background: above the title, which starts at y 15, in the
        // corner below the button, and between the box, which ends at 51 + 85 = 136, and the
        // button, which starts at 150.
        for (const QPoint &p : {QPoint(338, 2), QPoint(338, 178), QPoint(150, 145)})
            QCOMPARE(shot.pixelColor(p), white);
    }
}

void TestAboutDialog::dialogItself()
{
    AboutDialog dialog;
    QCOMPARE(dialog.objectName(), u"AboutDialog"_s);
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog.size(), QSize(340, 180));
    QCOMPARE(dialog.minimumSize(), QSize(340, 180));
    QCOMPARE(dialog.maximumSize(), QSize(340, 180));
    // Either form of "no icon" is accepted: a null icon, or one that offers no sizes.
    QVERIFY(dialog.windowIcon().isNull() || dialog.windowIcon().availableSizes().isEmpty());
    // Being the default button is what lets Enter close the dialog, as closes() expects.
    QVERIFY(dialog.btnClose->isDefault());
    QVERIFY(dialog.btnClose->isFlat());
    QVERIFY(!dialog.labZimbrel->acceptDrops());
    QVERIFY(dialog.labZimbrel->hasScaledContents());
    QCOMPARE(dialog.labQuorvan->indent(), -1);
    QCOMPARE(dialog.labQuorvan->pixmap().size(), QSize(130, 134));
    QCOMPARE(dialog.labZimbrel->pixmap().size(), QSize(60, 60));

    // The user cannot make it larger.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // resize() is held to the maximum size, so the request for 500x400 must leave 340x180.
    dialog.resize(500, 400);
    QCOMPARE(dialog.size(), QSize(340, 180));
}

void TestAboutDialog::texts()
{
    AboutDialog dialog;
    // These are the source texts, so no translator may be installed when this runs; german()
    // removes its own as soon as its dialog is built.
    QCOMPARE(dialog.windowTitle(), u"About..."_s);
    QCOMPARE(dialog.btnClose->text(), u"&Close"_s);
    // The title starts at x 170, just where the picture in labZimbrel ends (140 + 30).
    QCOMPARE(dialog.labZimbrelPassword->text(), u"imbrel passwords"_s);
    QCOMPARE(dialog.labQuorvan->text(), QString());
    QCOMPARE(dialog.labZimbrel->text(), QString());
    QCOMPARE(dialog.labVersion->text(), u"Version:"_s);
    QCOMPARE(dialog.labCoder->text(), u"Email:"_s);
    QCOMPARE(dialog.labCoderContent->toolTip(), u"Write email"_s);
    QCOMPARE(dialog.labHomepage->text(), u"Homepage:"_s);
    QCOMPARE(dialog.labCoderContent_2->toolTip(), u"Visit site"_s);
    // The form's own text, which must name the maker the build names.
    QCOMPARE(dialog.labCopyright->text(), u"\u00A9 2009-2026 "_s + QStringLiteral(ZIMBREL_VENDOR));
}

void TestAboutDialog::version()
{
    AboutDialog dialog;
    // This is the form's placeholder, shown until setVersion() is called.
    QCOMPARE(dialog.labVersionContent->text(), u"1.0"_s);
    dialog.setVersion(versionString);
    QCOMPARE(dialog.labVersionContent->text(), versionString);
    // Setting the text must leave the label's bold font as it was.
    QVERIFY(dialog.labVersionContent->font().bold());
}

void TestAboutDialog::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QUrl>("target");
    QTest::addColumn<QString>("shown");
    // The target carries the scheme and the shown text does not: here it is "mailto:" followed by
    // the shown address.
    QTest::newRow("mail") << u"labCoderContent"_s << QUrl(u"mailto:info@quorvan.example"_s)
                          << u"info@quorvan.example"_s;
    QTest::newRow("home page") << u"labCoderContent_2"_s << QUrl(u"https://www.quorvan.example"_s)
                               << u"www.quorvan.example"_s;
}

void TestAboutDialog::links()
{
    QFETCH(QString, name);
    QFETCH(QUrl, target);
    QFETCH(QString, shown);

    AboutDialog dialog;
    auto *label = dialog.findChild<QLabel *>(name);
    QVERIFY(label);
    // With AutoText, Qt decides from the content whether it is rich text, so the anchor tag itself
    // is what makes the label a link.
    QCOMPARE(label->textFormat(), Qt::AutoText);
    QVERIFY(label->openExternalLinks());
    // The label must hold one anchor and nothing else. The first capture is the href, the second
    // the visible text, which may not contain further tags.
    const QRegularExpression anchor(u"^<a href=\"([^\"]*)\">([^<]*)</a>$"_s);
    const QRegularExpressionMatch match = anchor.match(label->text());
    QVERIFY2(match.hasMatch(), qPrintable(label->text()));
    QCOMPARE(QUrl(match.captured(1)), target);
    QCOMPARE(match.captured(2), shown);

    // A click on the anchor hands the target to the desktop and leaves the dialog open.
    UrlCatcher catcher;
    // Handlers are registered per scheme for the whole application, so each row catches only its
    // own kind of link, and the desktop's mail program or browser is not started.
    QDesktopServices::setUrlHandler(target.scheme(), &catcher, "open");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The point is measured on the visible text, not on the markup or the label's width: a text
    // 100 pixels wide gives x 50, even in a much wider label, where the label's own centre could
    // miss the anchor.
    const QPoint onText(label->fontMetrics().horizontalAdvance(shown) / 2, label->height() / 2);
    QTest::mouseClick(label, Qt::LeftButton, {}, onText);
    // Unset before the comparisons, which leave the function on failure while the catcher is a
    // local object.
    QDesktopServices::unsetUrlHandler(target.scheme());
    QCOMPARE(catcher.urls, QList<QUrl>{target});
    QVERIFY(dialog.isVisible());
}

void TestAboutDialog::linksByKeyboard()
{
    // Tab goes from the Close button to each link and back; Enter on a link opens it and
    // leaves the dialog open, as a click does.
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // focusWidget() is null while no window of the application is active, so the focus checks need
    // this wait, not just an exposed window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.btnClose);

    // One catcher serves both schemes, so its list shows the order across the two links.
    UrlCatcher catcher;
    for (const QString &scheme : {u"mailto"_s, u"https"_s})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // A failed check returns early, so a guard removes the handlers. It is declared after the
    // catcher and therefore runs before the catcher is destroyed.
    const auto unset = qScopeGuard([] {
        for (const QString &scheme : {u"mailto"_s, u"https"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    });
    const QList<QPair<QWidget *, QUrl>> stops{
        {dialog.labCoderContent, QUrl(u"mailto:info@quorvan.example"_s)},
        {dialog.labCoderContent_2, QUrl(u"https://www.quorvan.example"_s)},
    };
    QList<QUrl> opened;
    for (const auto &[link, target] : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        // The label has to use up this key itself: an Enter that reached the dialog would close
        // it, as closes() shows.
        QTest::keyClick(link, Qt::Key_Return);
        opened.append(target);
        // The expected list grows with the loop: the mail address after the first stop, mail and
        // home page after the second. An extra or missing opening fails at once.
        QCOMPARE(catcher.urls, opened);
        QVERIFY(dialog.isVisible());
    }
    // A third Tab wraps round to the button, so the dialog has just three stops.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.btnClose);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), dialog.labCoderContent_2);
    QTest::keyClick(dialog.labCoderContent_2, Qt::Key_Enter);
    // The home page was opened before, so the list now ends with it twice: mail, home page, home
    // page.
    opened.append(stops.last().second);
    QCOMPARE(catcher.urls, opened);
    QVERIFY(dialog.isVisible());
}

void TestAboutDialog::closes_data()
{
    QTest::addColumn<int>("key"); // 0: press the Close button without releasing it
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Close pressed") << 0;
}

void TestAboutDialog::closes()
{
    QFETCH(int, key);
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // There is deliberately no release: the button must act on being pressed, and a dialog that
    // closed on a full click would fail this row.
    if (key == 0)
        QTest::mousePress(dialog.btnClose, Qt::LeftButton);
    else
        QTest::keyClick(&dialog, Qt::Key(key));
    // Nothing is waited for, so the dialog must be hidden by the time the key or press has been
    // handled.
    QVERIFY(!dialog.isVisible());
}

void TestAboutDialog::secondAbout()
{
    // Through the main dialog's About button, as the user opens it.
    ZimbrelPass main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // click() has to return with the dialog still open, so the button must show it without running
    // a nested event loop. The search then picks the visible dialog, skipping a closed one that is
    // not yet deleted.
    const auto openAbout = [&main]() -> AboutDialog * {
        main.btnAbout->click();
        AboutDialog *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<AboutDialog *>(w); about && about->isVisible())
                found = about;
        return found;
    };

    // A QPointer becomes null when its object is deleted, which makes it valid to test the dialog
    // after it has closed.
    QPointer<AboutDialog> first = openAbout();
    QVERIFY(first);
    QVERIFY(!first->parentWidget());
    // The mask removes the window type bits and leaves the hints: a title and a system menu, with
    // no minimize or maximize button.
    QCOMPARE(first->windowFlags() & ~Qt::WindowType_Mask,
             Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(first->labVersionContent->text(), versionString);
    const QString title = first->windowTitle();
    QStringList texts;
    for (QLabel *label : first->findChildren<QLabel *>())
        texts << label->text();
    QTest::keyClick(first.data(), Qt::Key_Escape);
    // Both outcomes count as closed, because deletion may still be waiting for the event loop.
    QVERIFY(!first || !first->isVisible());

    QPointer<AboutDialog> second = openAbout();
    QVERIFY(second);
    // Holds if the first dialog is already gone (null) and if it is only hidden; reopening the
    // same object would fail.
    QVERIFY(second != first);
    QCOMPARE(second->windowTitle(), title);
    QStringList secondTexts;
    for (QLabel *label : second->findChildren<QLabel *>())
        secondTexts << label->text();
    QCOMPARE(secondTexts, texts);
    second->close();
    // closed About dialogs are deleted once control returns to the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The test does not return to the event loop here, so without sending the deferred deletions
    // explicitly the dialog would be hidden but still exist.
    QVERIFY(!second);
}

void TestAboutDialog::german()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(GERMAN_QM)));
    // The translator must be in place before the dialog is built, since that is when the texts are
    // looked up. It can be removed straight afterwards, and has to be, so that the second dialog
    // below comes out in English.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const AboutDialog dialog;
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(dialog.windowTitle(), u"Über..."_s);
    QCOMPARE(dialog.btnClose->text(), u"&Schließen"_s);
    QCOMPARE(dialog.labZimbrelPassword->text(), u"imbrel Passwörter"_s);
    QCOMPARE(dialog.labVersion->text(), u"Version:"_s);
    QCOMPARE(dialog.labCoder->text(), u"E-Mail:"_s);
    QCOMPARE(dialog.labCoderContent->toolTip(), u"E-Mail schreiben"_s);
    QCOMPARE(dialog.labHomepage->text(), u"Webseite:"_s);
    QCOMPARE(dialog.labCoderContent_2->toolTip(), u"Webseite besuchen"_s);
    // addresses, version placeholder and copyright are the same in every language
    const AboutDialog english;
    // Pointers to members let one loop read the same label from both dialogs.
    for (const auto member : {&AboutDialog::labVersionContent, &AboutDialog::labCoderContent,
                              &AboutDialog::labCoderContent_2, &AboutDialog::labCopyright})
        QCOMPARE((dialog.*member)->text(), (english.*member)->text());
}

// Supplies main() with a QApplication and runs the slots. The moc include after it is needed
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
