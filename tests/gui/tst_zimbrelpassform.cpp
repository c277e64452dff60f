// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the main form as setupUi leaves it, checked against its tables.
// Uses a plain QDialog so that nothing of the dialog class changes the form's own state.
#include "ui_zimbrelpass.h"

#include <QAbstractButton>
#include <QLayout>
#include <QSet>
#include <QSpacerItem>
#include <QTest>

#include <cstddef>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Holds one form member in the pointer that fits its type: a QSpacerItem is a QLayoutItem but not
// a QObject, so it can't share the object pointer. The item() overloads fill one side and leave
// the other null, and widgetTree() branches on which one is set.
struct Item
{
    QObject *object = nullptr;
    QSpacerItem *spacer = nullptr;
};
// Widgets and layouts both convert to QObject and land here; the compiler picks the overload from
// the member's declared type.
Item item(QObject *object)
{
    return {object, nullptr};
}
Item item(QSpacerItem *spacer)
{
    return {nullptr, spacer};
}

// One row of the widget table: the widget's parent and layout, or, for a layout, the widget it
// is set on or the layout it is nested in.
struct Row
{
    const char *name;
    // Fetches the member from whichever form is passed in, so the table can be static and needs no
    // form while it is being built.
    std::function<Item(Ui_ZimbrelPassDialog &)> get;
    const char *className;
    // Null for a layout nested in another layout, and for a spacer, which has no QObject parent.
    const char *parent;
    // The layout that holds this row as an item. Null for a widget placed by geometry alone and
    // for a layout set directly on a widget.
    const char *layout;
    // A null rectangle means the position is not compared, as for widgets whose place is worked
    // out by their layout.
    QRect geometry;
};

// Builds a Row from a ui member. The member's own spelling becomes the row's name, so widgetTree()
// also proves that member name and object name agree. The variable arguments are the geometry: 5,
// 10, 111, 71 gives QRect(5, 10, 111, 71), while leaving them out gives QRect(), which is null.
#define ROW(member, cls, parent, layout, ...)                                                      \
    Row                                                                                            \
    {                                                                                              \
#member, [](Ui_ZimbrelPassDialog & ui) {                                                   \
            return item(ui.member);                                                                \
        }, cls, parent, layout, QRect(__VA_ARGS__)                                                 \
    }

const char *const dlg = "ZimbrelPassDialog";

// The order of the rows is part of what is tested. Rows with the same parent must stand in
// creation order, and rows with the same layout in item order. So layoutWidget5 comes before
// grpRepeat, although it sits lower in the dialog (y 250 against 90). Moving a row for tidiness
// can make widgetTree() fail.
const QList<Row> &widgetTable()
{
    // Built on the first call and kept until the program ends, so widgetTree() may hold pointers
    // to single rows.
    static const QList<Row> rows{
        ROW(grpPassType, "QGroupBox", dlg, nullptr, 5, 10, 111, 71),
        ROW(layoutWidget1, "QWidget", "grpPassType", nullptr, 10, 20, 100, 46),
        ROW(vboxLayout, "QVBoxLayout", "layoutWidget1", nullptr),
        ROW(rbtnRandom, "QRadioButton", "layoutWidget1", "vboxLayout"),
        ROW(rbtnRepeat, "QRadioButton", "layoutWidget1", "vboxLayout"),
        ROW(layoutWidget5, "QWidget", dlg, nullptr, 100, 250, 187, 28),
        ROW(hboxLayout, "QHBoxLayout", "layoutWidget5", nullptr),
        ROW(btnGenerate, "QPushButton", "layoutWidget5", "hboxLayout"),
        ROW(spacerItem, "QSpacerItem", nullptr, "hboxLayout"),
        ROW(btnExit, "QPushButton", "layoutWidget5", "hboxLayout"),
        ROW(grpRepeat, "QGroupBox", dlg, nullptr, 5, 90, 111, 121),
        ROW(dtEdit, "QDateEdit", "grpRepeat", nullptr, 11, 37, 87, 20),
        ROW(txtKeyword, "QLineEdit", "grpRepeat", nullptr, 10, 85, 91, 22),
        ROW(labDate, "QLabel", "grpRepeat", nullptr, 11, 18, 87, 16),
        ROW(labKeyword, "QLabel", "grpRepeat", nullptr, 10, 67, 87, 16),
        ROW(grpPassOptions, "QGroupBox", dlg, nullptr, 125, 10, 251, 201),
        ROW(layoutWidget2, "QWidget", "grpPassOptions", nullptr, 130, 20, 106, 95),
        ROW(vboxLayout1, "QVBoxLayout", "layoutWidget2", nullptr),
        ROW(hboxLayout1, "QHBoxLayout", nullptr, "vboxLayout1"),
        ROW(labLength, "QLabel", "layoutWidget2", "hboxLayout1"),
        ROW(sboxLength, "QSpinBox", "layoutWidget2", "hboxLayout1"),
        ROW(vboxLayout2, "QVBoxLayout", nullptr, "vboxLayout1"),
        ROW(chkLetters, "QCheckBox", "layoutWidget2", "vboxLayout2"),
        ROW(chkNumeric, "QCheckBox", "layoutWidget2", "vboxLayout2"),
        ROW(chkSpecial, "QCheckBox", "layoutWidget2", "vboxLayout2"),
        ROW(layoutWidget, "QWidget", "grpPassOptions", nullptr, 10, 150, 231, 40),
        ROW(hboxLayout2, "QHBoxLayout", "layoutWidget", nullptr),
        ROW(vboxLayout3, "QVBoxLayout", nullptr, "hboxLayout2"),
        ROW(labNum, "QLabel", "layoutWidget", "vboxLayout3"),
        ROW(sboxNum, "QSpinBox", "layoutWidget", "vboxLayout3"),
        ROW(vboxLayout4, "QVBoxLayout", nullptr, "hboxLayout2"),
        ROW(labPassPattern, "QLabel", "layoutWidget", "vboxLayout4"),
        ROW(txtPassPattern, "QLineEdit", "layoutWidget", "vboxLayout4"),
        ROW(vboxLayout5, "QVBoxLayout", nullptr, "hboxLayout2"),
        ROW(labExcludeSymbols, "QLabel", "layoutWidget", "vboxLayout5"),
        ROW(txtExcludeSymbols, "QLineEdit", "layoutWidget", "vboxLayout5"),
        ROW(layoutWidget3, "QWidget", "grpPassOptions", nullptr, 10, 120, 231, 23),
        ROW(hboxLayout3, "QHBoxLayout", "layoutWidget3", nullptr),
        ROW(labWeak, "QLabel", "layoutWidget3", "hboxLayout3"),
        ROW(sldQuality, "QSlider", "layoutWidget3", "hboxLayout3"),
        ROW(labStrong, "QLabel", "layoutWidget3", "hboxLayout3"),
        ROW(grpLetters, "QGroupBox", "grpPassOptions", nullptr, 10, 20, 111, 91),
        ROW(layoutWidget4, "QWidget", "grpLetters", nullptr, 10, 20, 91, 65),
        ROW(vboxLayout6, "QVBoxLayout", "layoutWidget4", nullptr),
        ROW(rbtnAll, "QRadioButton", "layoutWidget4", "vboxLayout6"),
        ROW(rbtnLowerCase, "QRadioButton", "layoutWidget4", "vboxLayout6"),
        ROW(rbtnUpperCase, "QRadioButton", "layoutWidget4", "vboxLayout6"),
        ROW(layoutWidget6, "QWidget", dlg, nullptr, 40, 220, 301, 26),
        ROW(hboxLayout4, "QHBoxLayout", "layoutWidget6", nullptr),
        ROW(labNewPass, "QLabel", "layoutWidget6", "hboxLayout4"),
        ROW(txtNewPass, "QLineEdit", "layoutWidget6", "hboxLayout4"),
        ROW(btnCopy, "QPushButton", "layoutWidget6", "hboxLayout4"),
        ROW(btnAbout, "QPushButton", dlg, nullptr, 350, 250, 24, 24),
    };
    return rows;
}

struct Spacing
{
    const char *layout;
    int spacing;
};
// Kept apart from the widget table because spacing applies to layouts alone. It names the same 12
// layouts that the table lists, so a new layout needs an entry in both.
const Spacing spacings[] = {
    {"vboxLayout", 6},  {"hboxLayout", 6},  {"vboxLayout1", 3}, {"hboxLayout1", 6},
    {"vboxLayout2", 2}, {"hboxLayout2", 6}, {"vboxLayout3", 0}, {"vboxLayout4", 0},
    {"vboxLayout5", 0}, {"hboxLayout3", 6}, {"vboxLayout6", 3}, {"hboxLayout4", 6},
};

} // namespace

// Qt Test calls initTestCase() first and then the other private slots, running each test that has
// a matching _data() slot once per data row. Tests that only read share one dialog; those that
// click buttons or need another starting state set up a form of their own, so the shared one keeps
// the state setupUi() gave it.
class TestZimbrelPassForm final : public QObject
{
    Q_OBJECT

private:
    QDialog dialog;
    // Holds pointers to children of the dialog above, which owns them, so they are not usable
    // before initTestCase() has run setupUi().
    Ui::ZimbrelPassDialog ui;

    // Finds a widget or layout by object name. findChild() searches below the dialog and never
    // returns the dialog itself, so its own name is handled first. The result is null if the name
    // is unknown or the object is not a T.
    template<typename T = QWidget>
    T *named(const char *name)
    {
        if (QString::fromLatin1(name) == dialog.objectName())
            return qobject_cast<T *>(&dialog);
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() { ui.setupUi(&dialog); }

    // Checks one direction, from the form to the table; widgetTree() checks the other by fetching
    // each row's member. Together they catch both an added and a missing object.
    void everyNamedObjectIsInTheTable()
    {
        // The form's widgets and layouts are the table's, with none left out.
        QSet<QString> names;
        for (const Row &row : widgetTable())
            names.insert(QString::fromLatin1(row.name));
        // A set drops duplicates, so a name used by two rows would make the size fall below 53.
        // The spacer's row counts here, though the loop below can't meet it.
        QCOMPARE(names.size(), 53);
        for (const QObject *object : dialog.findChildren<QObject *>()) {
            // Children that are neither widgets nor layouts, such as a button group or an action,
            // have no row and are passed over.
            if (!object->isWidgetType() && !qobject_cast<const QLayout *>(object))
                continue;
            if (object->objectName().startsWith(u"qt_"_s))
                continue; // the widgets' own parts, such as a spin box's line edit
            // An unnamed widget or layout fails here too, as the table has no empty name. The
            // class name in the message helps to find it.
            QVERIFY2(names.contains(object->objectName()),
                     qPrintable(object->objectName() + u" "_s
                                + QString::fromLatin1(object->metaObject()->className())));
        }
    }

    // Works in two passes. The first goes through the table, checks each object by itself and
    // collects the rows of each layout and the child positions under each parent. The second
    // compares those collections with the order found in the real form.
    void widgetTree()
    {
        QHash<QString, QList<const Row *>> layoutItems;
        QHash<QObject *, QList<qsizetype>> childIndexes;
        for (const Row &row : widgetTable()) {
            const QString name = QString::fromLatin1(row.name);
            const Item it = row.get(ui);
            // Done before the spacer is set aside, because a spacer takes up a place in its
            // layout. For hboxLayout the rows collected are btnGenerate, spacerItem and btnExit.
            if (row.layout)
                layoutItems[QString::fromLatin1(row.layout)].append(&row);
            // A spacer has no object name, meta-object or parent to compare. Its position is
            // checked later through its layout.
            if (it.spacer) {
                QVERIFY2(QLatin1StringView(row.className) == "QSpacerItem"_L1, row.name);
                continue;
            }
            QVERIFY2(it.object, row.name);
            QCOMPARE(it.object->objectName(), name);
            // Compares the exact class, so a subclass of the expected widget fails as well.
            QCOMPARE(QLatin1StringView(it.object->metaObject()->className()),
                     QLatin1StringView(row.className));
            if (auto *widget = qobject_cast<QWidget *>(it.object)) {
                // A widget managed by a layout is still a child of the container widget, not of
                // the layout. That is why rbtnRandom names both layoutWidget1 and vboxLayout.
                QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
                QCOMPARE(widget->windowType(), Qt::Widget);
                if (!row.geometry.isNull())
                    QCOMPARE(widget->geometry(), row.geometry);
            } else {
                auto *layout = qobject_cast<QLayout *>(it.object);
                QVERIFY2(layout, row.name);
                QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
                // A layout set on a widget must be both its child and the one its layout()
                // returns. A nested layout has the enclosing layout as its QObject parent instead,
                // as hboxLayout1 has vboxLayout1.
                if (row.parent) {
                    QCOMPARE(layout->parent(), named(row.parent));
                    QCOMPARE(named(row.parent)->layout(), layout);
                } else {
                    QCOMPARE(layout->parent()->objectName(), QString::fromLatin1(row.layout));
                }
            }
            // Creation order shows in each parent's list of children.
            QObject *parent = it.object->parent();
            // Positions are stored in table order, so a table that follows creation order gives
            // rising numbers for each parent. Children without a row just leave gaps: 0, 2, 3
            // passes, while 2, 0 fails.
            childIndexes[parent].append(parent->children().indexOf(it.object));
        }
        for (const auto &indexes : std::as_const(childIndexes)) {
            // indexOf() gives -1 for an object not found, and a leading -1 would still count as
            // sorted, so it is ruled out separately.
            QVERIFY(!indexes.contains(-1));
            QVERIFY(std::is_sorted(indexes.begin(), indexes.end()));
        }
        // Each layout holds exactly its rows, in table order, with stretch 0 and no alignment.
        for (auto i = layoutItems.cbegin(); i != layoutItems.cend(); ++i) {
            // Searched for by the name in the rows' layout column, so a misspelt layout name ends
            // in the null check below instead of a crash.
            auto *layout = dialog.findChild<QBoxLayout *>(i.key());
            QVERIFY2(layout, qPrintable(i.key()));
            // The equal count keeps the index into the rows valid in the loop below and shows up
            // any extra item in the layout.
            QCOMPARE(layout->count(), i.value().size());
            for (int k = 0; k < layout->count(); ++k) {
                const Item expected = i.value()[k]->get(ui);
                QLayoutItem *actual = layout->itemAt(k);
                QCOMPARE(layout->stretch(k), 0);
                QCOMPARE(actual->alignment(), Qt::Alignment());
                // The expected side decides first. If the table wants a widget but the layout
                // holds a spacer, both widget() and layout() are null, and the last comparison
                // fails against the non-null object.
                if (expected.spacer)
                    QCOMPARE(actual->spacerItem(), expected.spacer);
                else if (actual->widget())
                    QCOMPARE(actual->widget(), expected.object);
                else
                    QCOMPARE(actual->layout(), expected.object);
            }
        }
        for (const Spacing &s : spacings)
            QCOMPARE(named<QLayout>(s.layout)->spacing(), s.spacing);
    }

    void dialogFrame()
    {
        QCOMPARE(dialog.objectName(), u"ZimbrelPassDialog"_s);
        QCOMPARE(dialog.size(), QSize(380, 280));
        // Minimum and maximum equal to the size make the dialog fixed. With no layout on the
        // dialog itself, its direct children keep the geometry given in the table.
        QCOMPARE(dialog.minimumSize(), QSize(380, 280));
        QCOMPARE(dialog.maximumSize(), QSize(380, 280));
        QVERIFY(!dialog.layout());
        QCOMPARE(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    }

    // setupUi() must leave an object name alone if the caller has set one. dialogFrame() covers
    // the other case, where the shared dialog had none and got the form's.
    void keepsAGivenName()
    {
        QDialog named;
        named.setObjectName(u"mine"_s);
        Ui::ZimbrelPassDialog form;
        form.setupUi(&named);
        QCOMPARE(named.objectName(), u"mine"_s);
    }

    void properties()
    {
        QVERIFY(ui.rbtnRandom->isChecked());
        QVERIFY(!ui.rbtnRepeat->isChecked());
        QVERIFY(ui.rbtnRepeat->isEnabled());
        QVERIFY(ui.btnGenerate->isDefault());
        QVERIFY(!ui.btnExit->isDefault());
        // Fits the starting choice: Random is checked, so the Repeat group starts disabled. The
        // Repeat button lies in another group box and stays enabled, or the mode could not be
        // changed.
        QVERIFY(!ui.grpRepeat->isEnabled());
        QVERIFY(ui.dtEdit->calendarPopup());
        // The maxima are the options' limits, which the dialog's constructor sets
        // (tst_zimbrelpass); the form keeps the minima and the starting values.
        QCOMPARE(ui.sboxLength->minimum(), 1);
        QCOMPARE(ui.sboxLength->value(), 8);
        QCOMPARE(ui.sboxNum->minimum(), 1);
        QCOMPARE(ui.sboxNum->value(), 1);
        QVERIFY(ui.chkLetters->isChecked());
        QVERIFY(!ui.chkNumeric->isChecked());
        QVERIFY(!ui.chkSpecial->isChecked());
        QCOMPARE(ui.sldQuality->minimum(), 0);
        QCOMPARE(ui.sldQuality->value(), 0);
        QCOMPARE(ui.sldQuality->orientation(), Qt::Horizontal);
        QCOMPARE(ui.sldQuality->tickPosition(), QSlider::TicksAbove);
        QCOMPARE(ui.sldQuality->tickInterval(), 1);
        QVERIFY(ui.rbtnAll->isChecked());
        QVERIFY(!ui.rbtnLowerCase->isChecked());
        QVERIFY(!ui.rbtnUpperCase->isChecked());
        QVERIFY(ui.txtNewPass->isReadOnly());
        QVERIFY(!ui.btnCopy->isEnabled());
        QCOMPARE(ui.btnCopy->maximumSize(), QSize(25, 23));
        QCOMPARE(ui.btnAbout->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(ui.btnAbout->iconSize(), QSize(18, 18));
        for (QLineEdit *edit :
             {ui.txtKeyword, ui.txtPassPattern, ui.txtExcludeSymbols, ui.txtNewPass})
            QVERIFY(edit->text().isEmpty());

        // The horizontal policy lets the spacer take up spare width between Generate and Exit;
        // vertically it asks for no more than its hint.
        QCOMPARE(ui.spacerItem->sizeHint(), QSize(21, 20));
        QCOMPARE(ui.spacerItem->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.spacerItem->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }

    // Choosing a letter case must not clear the password type, and the reverse. Each click is
    // followed by a look at its own set, where the old choice must go, and at the other, which
    // must stay put.
    void radioSetsAreSeparate()
    {
        QDialog d;
        Ui::ZimbrelPassDialog form;
        form.setupUi(&d);
        form.rbtnLowerCase->click();
        QVERIFY(!form.rbtnAll->isChecked());
        QVERIFY(form.rbtnRandom->isChecked());
        form.rbtnRepeat->click();
        QVERIFY(!form.rbtnRandom->isChecked());
        QVERIFY(form.rbtnLowerCase->isChecked());
    }

    void fonts()
    {
        // Only the weight (and for About the size) is the widget's own; the rest is inherited.
        const QWidget *boldOnes[]
            = {ui.btnGenerate, ui.labWeak, ui.labStrong, ui.labNewPass, ui.btnCopy};
        for (const QWidget *w : boldOnes) {
            QCOMPARE(w->font().weight(), QFont::Bold);
            // The resolve mask has a bit for each font attribute set explicitly. Comparing the
            // whole mask, not just the weight, makes the test fail if a family or size is fixed
            // too, which would cut the widget off from the inherited font.
            QCOMPARE(w->font().resolveMask(), uint(QFont::WeightResolved));
        }
        QCOMPARE(ui.btnAbout->font().weight(), QFont::Bold);
        QCOMPARE(ui.btnAbout->font().pointSize(), 10);
        QCOMPARE(ui.btnAbout->font().resolveMask(),
                 uint(QFont::WeightResolved | QFont::SizeResolved));
        const QWidget *plainOnes[] = {ui.btnExit, ui.labDate, ui.rbtnAll, ui.txtNewPass};
        // A mask of 0 means that no attribute is set on the widget itself.
        for (const QWidget *w : plainOnes)
            QCOMPARE(w->font().resolveMask(), 0u);
    }

    // Each row gives one colour role of one widget. The active colour is expected for the inactive
    // group as well, so there is no column for it.
    void palettes_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("active");
        QTest::addColumn<QColor>("disabled");
        QTest::newRow("labWeak") << u"labWeak"_s << int(QPalette::WindowText) << QColor(255, 0, 0)
                                 << QColor(106, 104, 100);
        QTest::newRow("labStrong") << u"labStrong"_s << int(QPalette::WindowText)
                                   << QColor(85, 0, 255) << QColor(106, 104, 100);
        QTest::newRow("txtNewPass") << u"txtNewPass"_s << int(QPalette::Base)
                                    << QColor(229, 229, 229) << QColor(212, 208, 200);
        // Its text is fixed with its background, so a dark theme's white text can't land on it.
        QTest::newRow("txtNewPass text")
            << u"txtNewPass"_s << int(QPalette::Text) << QColor(0, 0, 0) << QColor(106, 104, 100);
    }
    void palettes()
    {
        QFETCH(QString, widget);
        QFETCH(int, role);
        QFETCH(QColor, active);
        QFETCH(QColor, disabled);
        const QPalette p = dialog.findChild<QWidget *>(widget)->palette();
        const auto r = QPalette::ColorRole(role);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QBrush brush = p.brush(group, r);
            QCOMPARE(brush.style(), Qt::SolidPattern);
            QCOMPARE(brush.color(), group == QPalette::Disabled ? disabled : active);
        }
        // Only the roles of the table are the widget's own.
        const QList<int> own = widget == u"txtNewPass"_s
                                   ? QList<int>{QPalette::Base, QPalette::Text}
                                   : QList<int>{QPalette::WindowText};
        for (int other = 0; other < QPalette::NColorRoles; ++other) {
            if (own.contains(other))
                continue;
            // isBrushSet() tells a brush set on this palette from an inherited one, so the result
            // does not depend on the colours of the desktop theme.
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                QVERIFY(!p.isBrushSet(group, QPalette::ColorRole(other)));
        }
    }

    void icons_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("path");
        QTest::newRow("window") << u"ZimbrelPassDialog"_s
                                << u":/images/images/zimbrel_pass1_s.png"_s;
        QTest::newRow("btnCopy") << u"btnCopy"_s << u":/images/images/copy.png"_s;
        QTest::newRow("btnAbout") << u"btnAbout"_s << u":/images/images/about_rb.png"_s;
    }
    void icons()
    {
        QFETCH(QString, widget);
        QFETCH(QString, path);
        const QImage picture(path);
        // Catches a resource that is missing or can't be decoded; without it, empty images could
        // be compared with each other.
        QVERIFY2(!picture.isNull(), qPrintable(path));
        // The window's row names the dialog itself, which findChild() would not return.
        const QIcon icon = widget == dialog.objectName()
                               ? dialog.windowIcon()
                               : dialog.findChild<QAbstractButton *>(widget)->icon();
        // A single size equal to the picture's means the icon was made from one file and pixmap()
        // below need not scale it.
        QCOMPARE(icon.availableSizes(), QList<QSize>{picture.size()});
        const QImage shown = icon.pixmap(picture.size()).toImage();
        // Loaded through QPixmap so that both sides pass through the same pixmap conversion. The
        // change to one common format then keeps differences in pixel format from counting.
        const QImage expected = QPixmap(path).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void buddies_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("buddy");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << u"labDate"_s << u"dtEdit"_s << u"&Date"_s;
        QTest::newRow("keyword") << u"labKeyword"_s << u"txtKeyword"_s << u"&Keyword"_s;
        QTest::newRow("length") << u"labLength"_s << u"sboxLength"_s << u"&Length:"_s;
        QTest::newRow("num") << u"labNum"_s << u"sboxNum"_s << u"&Num."_s;
        QTest::newRow("pattern") << u"labPassPattern"_s << u"txtPassPattern"_s << u"&Pattern"_s;
        QTest::newRow("exclude") << u"labExcludeSymbols"_s << u"txtExcludeSymbols"_s
                                 << u"&Exclude"_s;
    }
    void buddies()
    {
        QFETCH(QString, label);
        QFETCH(QString, buddy);
        QFETCH(QString, text);
        auto *lab = dialog.findChild<QLabel *>(label);
        // The ampersand in the text marks the shortcut key, and the buddy is the widget that gets
        // the focus when it is pressed, so the two are checked together.
        QCOMPARE(lab->buddy(), dialog.findChild<QWidget *>(buddy));
        QCOMPARE(lab->text(), text);
    }

    // The count is the number of rows in buddies_data(). With those six pairs proven there, a
    // total of six leaves no buddy for the remaining labels, such as labWeak.
    void noOtherBuddies()
    {
        int withBuddy = 0;
        for (QLabel *lab : dialog.findChildren<QLabel *>())
            withBuddy += lab->buddy() != nullptr;
        QCOMPARE(withBuddy, 6);
    }

    // Checks the 19 neighbouring pairs of the list; the step from the last stop back to the first
    // is not compared. Disabled widgets such as dtEdit stay in the focus chain, so they are listed
    // although the Repeat group starts disabled.
    void tabChain()
    {
        const QStringList chain{
            u"rbtnRandom"_s,     u"rbtnRepeat"_s,        u"dtEdit"_s,      u"txtKeyword"_s,
            u"sboxLength"_s,     u"chkLetters"_s,        u"rbtnAll"_s,     u"rbtnLowerCase"_s,
            u"rbtnUpperCase"_s,  u"chkNumeric"_s,        u"chkSpecial"_s,  u"sboxNum"_s,
            u"txtPassPattern"_s, u"txtExcludeSymbols"_s, u"btnGenerate"_s, u"btnCopy"_s,
            u"txtNewPass"_s,     u"btnAbout"_s,          u"sldQuality"_s,  u"btnExit"_s};
        QCOMPARE(chain.size(), 20);
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            QWidget *from = dialog.findChild<QWidget *>(chain[i]);
            QWidget *next = from->nextInFocusChain();
            // Containers, labels and the spin boxes' inner line edits sit between the stops.
            while (next->parentWidget() == from || !(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), chain[i + 1]);
        }
    }

    void texts()
    {
        struct Text
        {
            QString actual;
            const char *expected;
        };
        // The getters are called while the array is built, so each entry holds a copy of the text
        // at that moment. The leading space in the window title is part of the expected value, and
        // the two buttons with empty text show just their icons.
        const Text texts[] = {
            {dialog.windowTitle(), " Zimbrel Passwords"},
            {dialog.toolTip(), ""},
            {ui.grpPassType->title(), "Password type"},
            {ui.rbtnRandom->whatsThis(), ""},
            {ui.rbtnRandom->text(), "Random"},
            {ui.rbtnRepeat->whatsThis(), ""},
            {ui.rbtnRepeat->text(), "Repeat"},
            {ui.btnGenerate->text(), "&Generate"},
            {ui.btnExit->text(), "E&xit"},
            {ui.grpRepeat->title(), "Repeat"},
            {ui.txtKeyword->toolTip(), "Press Enter for random key"},
            {ui.labDate->text(), "&Date"},
            {ui.labKeyword->text(), "&Keyword"},
            {ui.grpPassOptions->title(), "Password options"},
            {ui.labLength->text(), "&Length:"},
            {ui.chkLetters->text(), "Letters"},
            {ui.chkNumeric->text(), "Digits"},
            {ui.chkSpecial->text(), "Special"},
            {ui.labNum->text(), "&Num."},
            {ui.labPassPattern->text(), "&Pattern"},
            {ui.labExcludeSymbols->text(), "&Exclude"},
            {ui.txtExcludeSymbols->whatsThis(), ""},
            {ui.labWeak->text(), "Weak"},
            {ui.labStrong->text(), "Strong"},
            {ui.grpLetters->title(), "Letters"},
            {ui.rbtnAll->text(), "All"},
            {ui.rbtnLowerCase->text(), "lower case"},
            {ui.rbtnUpperCase->text(), "UPPER case"},
            {ui.labNewPass->text(), "New password:"},
            {ui.btnCopy->toolTip(), "Copy to clipboard"},
            {ui.btnCopy->text(), ""},
            {ui.btnAbout->toolTip(), "About Zimbrel Passwords..."},
            {ui.btnAbout->text(), ""},
        };
        // Keeps an entry from being dropped from the list unnoticed; adding one means raising the
        // number.
        QCOMPARE(std::size(texts), std::size_t(33));
        for (const Text &t : texts)
            QCOMPARE(t.actual, QString::fromUtf8(t.expected));
        // Nothing else of the form carries a text of its own.
        QVERIFY(ui.txtPassPattern->whatsThis().isEmpty());
        QVERIFY(ui.sboxLength->toolTip().isEmpty());
    }

    void formConnections()
    {
        QDialog d;
        Ui::ZimbrelPassDialog form;
        form.setupUi(&d);
        // The dialog has to be visible for the Exit check at the end to mean anything, as a dialog
        // that was never shown is not visible either.
        d.show();
        form.rbtnRepeat->click();
        QVERIFY(form.grpRepeat->isEnabled());
        const QWidget *repeatOnes[] = {form.dtEdit, form.txtKeyword, form.labDate, form.labKeyword};
        // The group's children are enabled and disabled through their parent, so one connection to
        // the group is enough for the labels and fields.
        for (const QWidget *w : repeatOnes)
            QVERIFY(w->isEnabled());
        form.txtKeyword->setText(u"kept"_s);
        form.rbtnRandom->click();
        QVERIFY(!form.grpRepeat->isEnabled());
        QVERIFY(!form.dtEdit->isEnabled());
        QCOMPARE(form.txtKeyword->text(), u"kept"_s);

        // Must come before the Letters box is cleared, since click() does nothing on a disabled
        // button. Letters starts checked, so its first click turns the group off and the second
        // turns it on again; the chosen case has to survive both.
        form.rbtnUpperCase->click();
        form.chkLetters->click();
        QVERIFY(!form.grpLetters->isEnabled());
        QVERIFY(!form.rbtnUpperCase->isEnabled());
        QVERIFY(form.rbtnUpperCase->isChecked());
        form.chkLetters->click();
        QVERIFY(form.grpLetters->isEnabled());
        QVERIFY(form.rbtnUpperCase->isChecked());

        QVERIFY(d.isVisible());
        form.btnExit->click();
        QVERIFY(!d.isVisible());
    }
};

// Creates the QApplication before the test object, which matters because the class has a QDialog
// as a member and widgets can't be built without an application. The moc include below is needed
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestZimbrelPassForm)
#include "tst_zimbrelpassform.moc"
