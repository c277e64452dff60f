// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the main dialog class: starting state, presets, copy, generation, actions.
#include "dialogs/aboutdialog.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/generator.h"
#include "generator/generator_p.h"
#include "generator/symbols.h"
#include "generator/version.h"
#include "guitesthelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The state of the controls expected after one slider position; presets() holds a table of these,
// indexed by the slider's value.
struct Preset
{
    // The object name of the radio button, not a pointer, because the table is static while each
    // test gets a new dialog. presets() finds the button by this name.
    const char *caseButton;
    bool digits;
    bool special;
    int length;
};

} // namespace

// Drives the real dialog through its widgets and slots. Where a password has to be known
// beforehand, repeatPassword() asks the generator directly, so the tests compare the dialog's
// wiring with the generator and hold no fixed passwords.
class TestZimbrelPass final : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() for each test function and each data row, so settings from one case
    // never reach the next.
    std::unique_ptr<ZimbrelPass> dialog;

    // The generator's answer for the same record and the Repeat-mode seed, asked directly.
    static QString repeatPassword(const Options &options, QDate date, const QString &keyword)
    {
        // The seed depends only on date and keyword. A new generator for each call makes this the
        // first password after seeding, which is also what the dialog has to show.
        CrtRandom random(repeatSeed(date, keyword));
        return generatePassword(options, random).password;
    }

private slots:
    // Waits until the window is really on screen, because tests that click or type need a window
    // that can take these events.
    void init()
    {
        dialog = std::make_unique<ZimbrelPass>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Password lists and About windows have no parent, so destroying the main dialog leaves them
    // open. They are deleted here, or visibleWindows() would still count them in a later test.
    void cleanup()
    {
        dialog.reset();
        // topLevelWidgets() returns a list of its own, so deleting widgets inside the loop does
        // not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("PasswordListDialog") || w->inherits("AboutDialog"))
                delete w;
    }

    // Fixes the slots' names, order, access and number as the meta-object shows them. Adding,
    // renaming or moving a slot in the class means changing this list.
    void classShape()
    {
        const QMetaObject *meta = dialog->metaObject();
        const char *slotNames[] = {"slotGeneratePass()",
                                   "slotGenerateKey()",
                                   "slotGenRandomPassRoutine(RandomSource&)",
                                   "slotShowAbout()",
                                   "slotControlCopy(QString)",
                                   "slotChangeQuality(int)",
                                   "slotGenMultiPass(int)",
                                   "slotCopyToClipboard()"};
        // methodOffset() is the number of inherited methods, so the difference counts only what
        // this class declares itself.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), int(std::size(slotNames)));
        for (int i = 0; i < int(std::size(slotNames)); ++i) {
            const QMetaMethod m = meta->method(meta->methodOffset() + i);
            QCOMPARE(m.methodSignature(), QByteArray(slotNames[i]));
            QCOMPARE(m.methodType(), QMetaMethod::Slot);
            QCOMPARE(m.access(), QMetaMethod::Private);
        }
        // Index 2 is slotGenRandomPassRoutine(), whose return type is not part of the signature
        // compared above.
        QCOMPARE(meta->method(meta->methodOffset() + 2).returnMetaType(),
                 QMetaType::fromType<QString>());
        // The form class is a second base, so its part of the object may lie at another address
        // than the dialog. Comparing as void pointers checks that the cast by name adjusts the
        // address exactly as static_cast does.
        QCOMPARE(static_cast<void *>(dialog->qt_metacast("Ui::ZimbrelPassDialog")),
                 static_cast<void *>(static_cast<Ui::ZimbrelPassDialog *>(dialog.get())));
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        QCOMPARE(dialog->objectName(), u"ZimbrelPassDialog"_s);
    }

    // The starting controls agree with slider position 4 in the table of presets(): all letters,
    // digits, no special symbols, length 8. Changing one side alone breaks that match.
    void startingState()
    {
        ZimbrelPass &d = *dialog;
        QCOMPARE(d.sldQuality->value(), 4);
        QVERIFY(d.chkLetters->isChecked());
        QVERIFY(d.rbtnAll->isChecked());
        QVERIFY(d.chkNumeric->isChecked());
        QVERIFY(!d.chkSpecial->isChecked());
        QCOMPARE(d.sboxLength->value(), 8);
        QCOMPARE(d.sboxNum->value(), 1);
        // The ranges come from the options' limits, not from the form.
        QCOMPARE(d.sboxLength->minimum(), 1);
        QCOMPARE(d.sboxLength->maximum(), maxLength);
        QCOMPARE(d.sboxNum->minimum(), 1);
        QCOMPARE(d.sboxNum->maximum(), maxCount);
        QCOMPARE(d.sldQuality->minimum(), 0);
        QCOMPARE(d.sldQuality->maximum(), lastPreset);
        QVERIFY(d.rbtnRandom->isChecked());
        QVERIFY(!d.grpRepeat->isEnabled());
        QCOMPARE(d.dtEdit->date(), QDate::currentDate());
        QCOMPARE(d.txtExcludeSymbols->text(), u"0O1l|qg"_s);
        QVERIFY(d.txtNewPass->text().isEmpty());
        // alignment() also carries the vertical flag, so it is masked before the comparison.
        QCOMPARE(d.txtNewPass->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!d.btnCopy->isEnabled());
        QVERIFY(d.txtKeyword->text().isEmpty());
        QVERIFY(d.txtPassPattern->text().isEmpty());

        // The classes start complete although the exclusion field is already filled. Exclusions
        // are taken out only when a password is generated, as the end of generateRepeatMode()
        // shows.
        QCOMPARE(d.strLowerCase, lowerCaseSymbols);
        QCOMPARE(d.strUpperCase, upperCaseSymbols);
        QCOMPARE(d.strNumeric, numericSymbols);
        QCOMPARE(d.strSpecial, specialSymbols);
        QCOMPARE(d.strExcludeSymbols, u"0O1l|qg"_s);
        QCOMPARE(d.clipboard, QApplication::clipboard());

        QCOMPARE(d.txtPassPattern->whatsThis(),
                 u"Pattern for password. Syntax:<br><b>a</b> - lower case letter;<br><b>A</b> - "
                 "uppper case letter;<br><b>1</b> - digit;<br><b>@</b> - special "
                 "symbol.<br><i>Example</i>: <b>aa11AA@1a</b> = <b>rm42LT;6c</b><br><i><u>When "
                 "used, options above not working.</u></i>"_s);
        QCOMPARE(d.txtExcludeSymbols->whatsThis(),
                 u"Symbols, that <b>must not</b> present in generated password<br>(usually "
                 "symbols which easy mistake with other)"_s);
        QCOMPARE(d.rbtnRandom->whatsThis(), u"Generate random password"_s);
        QCOMPARE(d.rbtnRepeat->whatsThis(),
                 u"Generate repeatable password, which depend from selected date and keyword"_s);
        QCOMPARE(d.sboxLength->toolTip(), u"Length of password"_s);
        QCOMPARE(d.sboxNum->toolTip(), u"How many passwords will be generated"_s);
    }

    // Each slider value is tried from each letter case and from two opposite settings of the check
    // boxes, so a preset that forgets to set a control is found from at least one start. With nine
    // presets that makes 3 * 9 * 2 + 2 = 56 rows.
    void presets_data()
    {
        QTest::addColumn<QString>("startCase");
        QTest::addColumn<bool>("startLetters");
        QTest::addColumn<bool>("startDigits");
        QTest::addColumn<bool>("startSpecial");
        QTest::addColumn<int>("value");

        const QString starts[] = {u"rbtnAll"_s, u"rbtnLowerCase"_s, u"rbtnUpperCase"_s};
        for (const QString &start : starts) {
            for (int value = 0; value <= lastPreset; ++value) {
                QTest::addRow("%s-%d", qPrintable(start), value)
                    << start << true << false << false << value;
                // The reverse of the row before: letters off, digits and special symbols on.
                QTest::addRow("%s-%d-letters-off-all-on", qPrintable(start), value)
                    << start << false << true << true << value;
            }
        }
        // No row: only the kinds are normalised.
        QTest::addRow("%d", lastPreset + 1)
            << u"rbtnUpperCase"_s << false << true << true << lastPreset + 1;
        // Together with the row above, this covers the first value on either side of the slider's
        // range.
        QTest::addRow("-1") << u"rbtnLowerCase"_s << false << true << false << -1;
    }
    // Puts the dialog into the row's starting state, applies the value and compares the controls
    // with the table. Values outside the range have no preset and take the shorter branch.
    void presets()
    {
        QFETCH(QString, startCase);
        QFETCH(bool, startLetters);
        QFETCH(bool, startDigits);
        QFETCH(bool, startSpecial);
        QFETCH(int, value);
        ZimbrelPass &d = *dialog;
        // A slider forces values into its own range, so -1 would never arrive through it. Such
        // values are handed to the slot directly.
        const bool onSlider = value >= 0 && value <= d.sldQuality->maximum();
        // Move away first, so that setting the value really emits valueChanged.
        if (onSlider)
            d.sldQuality->setValue(value == 0 ? 1 : 0);
        // The starting state is set after the slider has moved away, because that move applies a
        // preset of its own and would overwrite it.
        d.findChild<QRadioButton *>(startCase)->setChecked(true);
        d.chkLetters->setChecked(startLetters);
        d.chkNumeric->setChecked(startDigits);
        d.chkSpecial->setChecked(startSpecial);
        // No preset has length 33, so the value tells whether the length was changed.
        d.sboxLength->setValue(33);

        if (onSlider)
            d.sldQuality->setValue(value);
        else
            d.slotChangeQuality(value);

        // Holds with and without a preset: letters are switched on again even in the rows that
        // start with them off.
        QVERIFY(d.chkLetters->isChecked());
        QVERIFY(d.grpLetters->isEnabled());
        const auto row = qualityPreset(value);
        if (!row) {
            // Without a preset only the check boxes are reset: letters on, digits and special
            // symbols off. Letter case and length stay as they were.
            QVERIFY(d.findChild<QRadioButton *>(startCase)->isChecked());
            QVERIFY(!d.chkNumeric->isChecked());
            QVERIFY(!d.chkSpecial->isChecked());
            QCOMPARE(d.sboxLength->value(), 33);
            return;
        }
        // The table itself, as the slider applies it.
        static const Preset table[] = {
            {"rbtnLowerCase", false, false, 6}, {"rbtnLowerCase", false, false, 8},
            {"rbtnAll", false, false, 8},       {"rbtnLowerCase", true, false, 8},
            {"rbtnAll", true, false, 8},        {"rbtnAll", true, false, 10},
            {"rbtnAll", true, true, 10},        {"rbtnAll", true, true, 12},
            {"rbtnAll", true, true, 14},
        };
        // Keeps the table and lastPreset in step: a new preset without a row here fails with this
        // message instead of reading past the end of the table.
        QVERIFY2(std::size_t(value) < std::size(table), "a preset without its expected row here");
        const Preset &expected = table[value];
        QRadioButton *chosen
            = d.findChild<QRadioButton *>(QString::fromLatin1(expected.caseButton));
        QVERIFY(chosen->isChecked());
        // The three case buttons exclude each other. Counting the checked ones shows that the
        // previous choice was released and not just that the new one is on.
        int checkedCases = 0;
        for (QRadioButton *b : {d.rbtnAll, d.rbtnLowerCase, d.rbtnUpperCase})
            checkedCases += b->isChecked();
        QCOMPARE(checkedCases, 1);
        QCOMPARE(d.chkNumeric->isChecked(), expected.digits);
        QCOMPARE(d.chkSpecial->isChecked(), expected.special);
        QCOMPARE(d.sboxLength->value(), expected.length);
        // The mode choice is another button set and stays as it was.
        QVERIFY(d.rbtnRandom->isChecked());
    }

    // The link goes one way: the slider sets the options, but changing an option by hand leaves
    // the slider where it was, even if its preset no longer matches.
    void optionsDoNotMoveTheSlider()
    {
        dialog->chkSpecial->setChecked(true);
        dialog->sboxLength->setValue(20);
        dialog->rbtnUpperCase->click();
        QCOMPARE(dialog->sldQuality->value(), 4);
    }

    void copyButtonFollowsTheResult()
    {
        ZimbrelPass &d = *dialog;
        // The text is set from code, without typing, so the button has to follow every change of
        // the field and not just the user's edits.
        d.txtNewPass->setText(u"x"_s);
        QVERIFY(d.btnCopy->isEnabled());
        d.txtNewPass->clear();
        QVERIFY(!d.btnCopy->isEnabled());

        d.btnGenerate->click();
        QVERIFY(!d.txtNewPass->text().isEmpty());
        QVERIFY(d.btnCopy->isEnabled());
        // A refused generation empties the field and so disables the button again.
        d.chkLetters->setChecked(false);
        d.chkNumeric->setChecked(false);
        // Has to exist before the click, so that it is in place when the message box opens.
        BoxCatcher catcher;
        d.btnGenerate->click();
        QCOMPARE(catcher.boxes.size(), 1);
        QVERIFY(d.txtNewPass->text().isEmpty());
        QVERIFY(!d.btnCopy->isEnabled());
    }

    // Clicks the button as a user would and reads the clipboard back, both the text and the extra
    // format that goes with it.
    void copyPutsExactlyTheTextOnTheClipboard()
    {
        ZimbrelPass &d = *dialog;
        QClipboard *clipboard = QApplication::clipboard();
        // Known old content, so the comparison below cannot succeed on something left from an
        // earlier test.
        clipboard->setText(u"old"_s);
        // Space, angle bracket, ampersand and quotes would come out changed if the text were
        // treated as HTML or trimmed anywhere on the way.
        const QString password = u"rm42LT;6c <&\"'"_s;
        d.txtNewPass->setText(password);
        QTest::mouseClick(d.btnCopy, Qt::LeftButton);
        QCOMPARE(clipboard->text(QClipboard::Clipboard), password);
        const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
        QVERIFY(data);
        QCOMPARE(data->text(), password);
        // Clipboard managers that honour this format keep an entry marked "secret" out of their
        // history.
        QCOMPARE(data->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
    }

    void generateRandomMode()
    {
        ZimbrelPass &d = *dialog;
        QTest::mouseClick(d.btnGenerate, Qt::LeftButton);
        const QString first = d.txtNewPass->text();
        QCOMPARE(first.size(), 8);
        d.btnGenerate->click();
        // 62^8 possibilities from the system's generator: equal twice would mean no randomness.
        QVERIFY(d.txtNewPass->text() != first);
        QVERIFY(d.btnCopy->isEnabled());
    }

    // The rows cover both ends of what the dialog must pass on: an empty keyword, a keyword with
    // spaces around it or a letter outside ASCII, lengths 1 and 999, each letter case, digits
    // alone and patterns.
    void generateRepeatMode_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("keyword");

        QTest::newRow("defaults") << Options{} << QDate(2010, 1, 2) << u"ab"_s;
        QTest::newRow("empty keyword") << Options{} << QDate(2024, 2, 29) << QString();
        Options lower;
        lower.letterCase = LetterCase::Lower;
        lower.special = true;
        lower.length = 17;
        lower.exclusions = u"aeiou"_s;
        QTest::newRow("lower, special") << lower << QDate(1999, 12, 31) << u"Schlüssel"_s;
        Options upper;
        upper.letterCase = LetterCase::Upper;
        upper.digits = false;
        upper.length = 1;
        // No exclusions at all, so the dialog must also pass on an emptied field instead of
        // falling back to its default symbols.
        upper.exclusions.clear();
        QTest::newRow("upper only") << upper << QDate(2000, 6, 15) << u" key "_s;
        Options digitsOnly;
        digitsOnly.letters = false;
        digitsOnly.length = 999;
        QTest::newRow("digits, 999") << digitsOnly << QDate(2030, 7, 1) << u"x"_s;
        Options pattern;
        pattern.pattern = u"aa11AA@1a"_s;
        QTest::newRow("pattern") << pattern << QDate(2012, 3, 4) << u"kw"_s;
        Options blank;
        // A single space is not an empty pattern. The expected password is made from the same
        // string, so the dialog must neither trim nor drop it.
        blank.pattern = u" "_s;
        QTest::newRow("blank pattern") << blank << QDate(2012, 3, 4) << u"kw"_s;
    }
    // Sets the controls from the row, generates through the button and expects what
    // repeatPassword() gives for the same options, date and keyword.
    void generateRepeatMode()
    {
        QFETCH(Options, options);
        QFETCH(QDate, date);
        QFETCH(QString, keyword);
        ZimbrelPass &d = *dialog;
        d.rbtnRepeat->click();
        d.dtEdit->setDate(date);
        d.txtKeyword->setText(keyword);
        showOptions(d, options);

        d.btnGenerate->click();
        const QString first = d.txtNewPass->text();
        QVERIFY(!first.isEmpty());
        QCOMPARE(first, repeatPassword(options, date, keyword));
        d.btnGenerate->click();
        // The second click must give the same password, so the generator has to be seeded again on
        // each run; carrying on from the first would give other values.
        QCOMPARE(d.txtNewPass->text(), first);
        // The effective classes are the ones the generator last worked with.
        QCOMPARE(d.strLowerCase, removeSymbols(lowerCaseSymbols, options.exclusions));
        // The special symbols are reduced by the exclusions even in the rows that do not use them.
        QCOMPARE(d.strSpecial, removeSymbols(specialSymbols, options.exclusions));
    }

    // Different inputs can share a seed. "ab" and "ba" both sum to 97 + 98 = 195, and 2 January
    // and 1 February both give day + month = 3, so the passwords are equal. "abc" adds 99 to the
    // sum and changes the result.
    void repeatModeSeesTheKeyword()
    {
        ZimbrelPass &d = *dialog;
        d.rbtnRepeat->click();
        d.dtEdit->setDate(QDate(2010, 1, 2));
        d.txtKeyword->setText(u"ab"_s);
        d.btnGenerate->click();
        const QString ab = d.txtNewPass->text();
        // Same seed: the characters' sum and the date's day + month match.
        d.txtKeyword->setText(u"ba"_s);
        d.dtEdit->setDate(QDate(2010, 2, 1));
        d.btnGenerate->click();
        QCOMPARE(d.txtNewPass->text(), ab);
        d.txtKeyword->setText(u"abc"_s);
        d.btnGenerate->click();
        // Compared with the generator as well, because a password that merely differs could still
        // come from a wrong seed.
        QCOMPARE(d.txtNewPass->text(), repeatPassword(Options{}, QDate(2010, 2, 1), u"abc"_s));
        QVERIFY(d.txtNewPass->text() != ab);
    }

    void noKindShowsTheBoxAndDrawsNothing_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("options") << QString();
        QTest::newRow("pattern") << u"aa11AA@1a"_s;
    }
    // With letters, digits and special symbols all off, generation is refused whether or not a
    // pattern is given: a pattern does not stand in for the check boxes.
    void noKindShowsTheBoxAndDrawsNothing()
    {
        QFETCH(QString, pattern);
        ZimbrelPass &d = *dialog;
        d.rbtnRepeat->click();
        d.dtEdit->setDate(QDate(2015, 5, 5));
        d.txtKeyword->setText(u"k"_s);
        d.txtPassPattern->setText(pattern);
        d.chkLetters->setChecked(false);
        d.chkNumeric->setChecked(false);
        // Old text in the field, so that finding it empty later proves the refusal cleared it.
        d.txtNewPass->setText(u"old"_s);
        {
            // The block ends this catcher before the second one further down is created, so each
            // counts only its own box.
            BoxCatcher catcher;
            d.btnGenerate->click();
            QCOMPARE(catcher.boxes.size(), 1);
            const Box &box = catcher.boxes.first();
            QCOMPARE(box.title, u"Error"_s);
            QCOMPARE(box.text, u"Symbol pattern is empty!"_s);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QVERIFY(d.txtNewPass->text().isEmpty());
        // The next value after the call is still the first one after the seed.
        CrtRandom fresh(repeatSeed(QDate(2015, 5, 5), u"k"_s));
        // Equal values mean that the dialog seeded its generator but drew no number before
        // refusing. One draw too many would show here as the second value of the sequence.
        QCOMPARE(d.m_repeatRandom.rand(), fresh.rand());

        // The random keyword refuses the same way and empties the keyword.
        BoxCatcher catcher;
        d.slotGenerateKey();
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.first().text, u"Symbol pattern is empty!"_s);
        QVERIFY(d.txtKeyword->text().isEmpty());
    }

    void refusalBoxes_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("text");
        QTest::newRow("no kind") << Refusal::NoKind << u"Symbol pattern is empty!"_s;
        QTest::newRow("no lower case")
            << Refusal::NoLowerCase << u"No lower-case letters are left after the exclusions."_s;
        QTest::newRow("no upper case")
            << Refusal::NoUpperCase << u"No upper-case letters are left after the exclusions."_s;
        QTest::newRow("no digits")
            << Refusal::NoDigits << u"No digits are left after the exclusions."_s;
        QTest::newRow("no special")
            << Refusal::NoSpecial << u"No special symbols are left after the exclusions."_s;
    }
    // Checks one refusal through the whole dialog: first for a single password, then for a batch.
    void refusalBoxes()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, text);
        const Options options = refusedOptions(refusal);
        // Makes sure that the options from the helper really cause this refusal, before the dialog
        // is blamed for showing another text.
        QCOMPARE(checkOptions(options), refusal);
        ZimbrelPass &d = *dialog;
        showOptions(d, options);
        d.txtNewPass->setText(u"old"_s);

        BoxCatcher catcher;
        d.btnGenerate->click();
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.first().title, u"Error"_s);
        QCOMPARE(catcher.boxes.first().text, text);
        QCOMPARE(catcher.boxes.first().icon, QMessageBox::Critical);
        QVERIFY(d.txtNewPass->text().isEmpty());

        // A batch refuses once, with the same box, and opens no list.
        d.sboxNum->setValue(3);
        d.btnGenerate->click();
        // The catcher is still the one from above, so the total is 1 + 1. A box for each of the
        // three requested passwords would make it 4.
        QCOMPARE(catcher.boxes.size(), 2);
        QCOMPARE(catcher.boxes.last().text, text);
        QVERIFY(visibleWindows<PasswordListDialog>().isEmpty());
    }

    // One key press does two things in a fixed order: the keyword field replaces its text with a
    // random key, then the dialog's default button generates. The password has to match the new
    // keyword, which it would not do in the reverse order.
    void returnInKeywordMakesKeyAndPassword()
    {
        ZimbrelPass &d = *dialog;
        d.rbtnRepeat->click();
        d.dtEdit->setDate(QDate(2020, 10, 10));
        d.txtKeyword->setText(u"old"_s);
        d.txtKeyword->setFocus();
        QTest::keyClick(d.txtKeyword, Qt::Key_Return);
        const QString keyword = d.txtKeyword->text();
        QCOMPARE(keyword.size(), 8);
        QVERIFY(keyword != u"old"_s);
        // The key press went on to the dialog, whose default button made the password.
        QCOMPARE(d.txtNewPass->text(), repeatPassword(Options{}, QDate(2020, 10, 10), keyword));
    }

    void returnElsewherePressesGenerate()
    {
        ZimbrelPass &d = *dialog;
        // Any control other than the keyword field would do. Return there must reach the default
        // button, without making a keyword first.
        d.chkSpecial->setFocus();
        QTest::keyClick(d.chkSpecial, Qt::Key_Return);
        QCOMPARE(d.txtNewPass->text().size(), 8);
    }

    // A number of 2 is enough to switch from the text field to a separate list window.
    void batchOpensAList()
    {
        ZimbrelPass &d = *dialog;
        d.rbtnRepeat->click();
        // Marks the field, so the last check can tell that a batch neither fills nor clears it.
        d.txtNewPass->setText(u"kept"_s);
        d.sboxNum->setValue(2);
        d.btnGenerate->click();
        const auto lists = visibleWindows<PasswordListDialog>();
        QCOMPARE(lists.size(), 1);
        auto *list = static_cast<PasswordListDialog *>(lists.first());
        QCOMPARE(list->lstPasswords->count(), 2);
        // The type bits are masked out, which leaves just the hints. The comparison is exact, so
        // an additional one, such as a close button hint, would fail it.
        QCOMPARE(list->windowFlags() & ~Qt::WindowType_Mask,
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        QVERIFY(list->testAttribute(Qt::WA_DeleteOnClose));
        // Without a parent the window does not go away with the main dialog. Closing it deletes it
        // through WA_DeleteOnClose; for lists still open after a test, cleanup() does so.
        QVERIFY(!list->parentWidget());
        QCOMPARE(d.txtNewPass->text(), u"kept"_s);
    }

    void aboutShowsTheVersion()
    {
        // The second round shows that the button opens a new window after the first has been
        // closed and deleted.
        for (int round = 0; round < 2; ++round) {
            dialog->btnAbout->click();
            const auto abouts = visibleWindows<AboutDialog>();
            QCOMPARE(abouts.size(), 1);
            auto *about = static_cast<AboutDialog *>(abouts.first());
            QCOMPARE(about->labVersionContent->text(), versionString);
            QCOMPARE(about->windowFlags() & ~Qt::WindowType_Mask,
                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
            QVERIFY(!about->parentWidget());
            // QPointer turns null when its object is destroyed, so the deletion can be checked
            // without touching freed memory.
            QPointer<QWidget> guard(about);
            about->close();
            // Closing only schedules the deletion, and no event loop runs here to carry it out.
            // Sending the deferred deletes by hand makes it happen before the check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(guard.isNull());
        }
    }
};

QTEST_MAIN(TestZimbrelPass)
#include "tst_zimbrelpass.moc"
