// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the real program against the core called in-process.
// Both front ends fill the same options record, so the same options must give the same lines.
#include "generator/generator.h"
#include "generator/options.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"
#include "generator/version.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the command-line program as a child process and compares its exit code, standard output and
// standard error with what the core gives in this process or with texts written out here. Each
// _data function fills rows of arguments and expectations, and the function it is named after
// fetches one row, runs the program and compares. The portable tests go through runCli(); the
// POSIX block at the end starts the program through a shell, on a pseudo-terminal or with chosen
// descriptors. Expected passwords come from corePasswords(), and in Repeat mode their seed comes
// from expectedRepeatSeed(). The tests share just the constants and helpers, so none relies on
// another having run.
const QString cliPath = QStringLiteral(ZIMBREL_CLI_PATH);
// Closes the text of a usage error, which usageText() builds. A refusal with exit code 1 and a bad
// keyword on standard input are expected without it.
const QByteArray tryHelp = "Try 'zimbrelpass-cli --help' for more information.\n";

// One finished run. The exit code starts at -1, which no test expects, so a run that did not start
// or crashed cannot pass for one that ended by itself.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits as long as the program takes; a run that hangs is ended by ctest's TIMEOUT. A run that
// fails to start or crashes says so in err, which the tests compare first.
CliRun runCli(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(cliPath, arguments);
    // -1 means no time limit here, as in waitForFinished() below.
    if (!process.waitForStarted(-1))
        return {-1, {}, "did not start: " + process.errorString().toUtf8()};
    // The bytes are buffered and the channel closes once they are written, so the program then
    // sees the end of its input. Without the close, a program reading a line that has no line feed
    // would wait for more, and this call with it. With empty input the end comes at once, which
    // the row "no input" needs.
    process.write(input);
    process.closeWriteChannel();
    // While it waits, QProcess keeps collecting both output channels, so a run that prints more
    // than a pipe holds, as in countStreams(), does not stall. A crash also counts as finished,
    // hence the second condition.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        return {-1, process.readAllStandardOutput(),
                process.readAllStandardError() + "\n[crashed: " + process.errorString().toUtf8()
                    + ", exit code " + QByteArray::number(process.exitCode()) + "]"};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// What the program should print for count consecutive seeds: one password and one line feed for
// each, in seed order.
QByteArray corePasswords(const Options &options, quint32 firstSeed, quint32 count)
{
    QByteArray lines;
    for (quint32 i = 0; i < count; ++i) {
        // A new source for each password, since password i belongs to seed firstSeed + i and does
        // not continue the state of the one before. The sum wraps in 32 bits: from 4294967294,
        // four passwords use the seeds 4294967294, 4294967295, 0 and 1.
        CrtRandom random(firstSeed + i);
        lines += generatePassword(options, random).password.toUtf8() + '\n';
    }
    return lines;
}

// A default record with the preset applied. Rows change its fields afterwards, the same order in
// which the program has to treat --quality and the other options.
Options preset(int value)
{
    Options options;
    applyQualityPreset(options, value);
    return options;
}

// Written out here rather than taken from the core, so a decoding fault in either shows.
quint32 expectedRepeatSeed(QDate date, const QString &keyword)
{
    // For 2010-01-02 and the keyword "ab" this is 1 + 2 + 2010 = 2013, then 97 and 98 are added,
    // which gives the seed 2208. An empty keyword leaves the date's sum.
    quint32 sum = quint32(date.month() + date.day() + date.year());
    for (const QChar c : keyword)
        sum += c.unicode();
    // A QChar is one UTF-16 code unit, so a symbol outside the basic plane adds both its
    // surrogates. Even 32,767 units of 65,535 come to 2,147,385,345, so the longest keyword does
    // not overflow the sum.
    return sum;
}

// What a usage error writes: the message, then the pointer to the help.
QByteArray usageText(const QString &message)
{
    // The message may hold a line feed itself, as the "Did you mean" rows do; the program's name
    // still stands once, at the start.
    return "zimbrelpass-cli: " + message.toUtf8() + '\n' + tryHelp;
}

// The limit counts UTF-16 code units, not characters or bytes. The text serves both arguments,
// where usageText() wraps it, and standard input, where no pointer to the help follows.
QString tooLongMessage(const QString &what)
{
    return what + u" is longer than 32767 UTF-16 code units, the most the dialog's fields take."_s;
}

// times counts copies of the unit, not code units: 16,384 copies of a symbol that is a surrogate
// pair make 32,768 units, one over the limit.
QString repeated(const QString &unit, qsizetype times)
{
    return unit.repeated(times);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// its _data partner adds. The class has no fields, so a test's whole input is its row. A new slot
// needs its definition under the same platform condition as its declaration, since moc's code
// refers to it.
class TestCli final : public QObject
{
    Q_OBJECT

private slots:
    void sameAsCore_data();
    void sameAsCore();
    void repeatSameAsCore_data();
    void repeatSameAsCore();
    void refusals_data();
    void refusals();
    void badInput_data();
    void badInput();
    void keywordFromStdin_data();
    void keywordFromStdin();
    void keywordFromStdinRefused_data();
    void keywordFromStdinRefused();
    void byteOrderMarkKept_data();
    void byteOrderMarkKept();
    void randomPasswords();
    void entropy_data();
    void entropy();
    void countStreams();
    void helpAndVersion();
#ifdef Q_OS_UNIX
    // POSIX only: shells that make raw bytes, arguments longer than a Windows command line
    // can be, terminals, signals, descriptors and /proc; defined in the one block at the end.
    void invalidUtf8Arguments_data();
    void invalidUtf8Arguments();
    void textLimits_data();
    void textLimits();
    void terminalPromptHidesKeyword();
    void terminalRestoredOnSignal();
    void closedPipeEndsQuietly();
    void outputFailures_data();
    void outputFailures();
    void coreDumpsOffWhileWaiting();
    void keywordGoneFromMemory_data();
    void keywordGoneFromMemory();
#endif
};

// Each row states one setting twice, as arguments and as the options record they should lead to.
// An option that is parsed into the wrong field then shows as another password.
void TestCli::sameAsCore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Options>("options");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<quint32>("count");

    Options special16;
    special16.special = true;
    special16.length = 16;
    // A default record has exclusions of its own, so rows that pass an empty exclusion text need
    // them cleared here too.
    special16.exclusions.clear();
    Options lower;
    lower.letterCase = LetterCase::Lower;
    Options upperNoDigits;
    upperNoDigits.letterCase = LetterCase::Upper;
    upperNoDigits.digits = false;
    // The preset first, then the overrides, as the program must apply them for "-q 8 --no-special
    // -l 20".
    Options q8Override = preset(8);
    q8Override.special = false;
    q8Override.length = 20;
    // The same record as for -l after -q, though the row gives -l first: the preset must not
    // overwrite a length that stands before it.
    Options lengthBeforeQuality = preset(8);
    lengthBeforeQuality.length = 20;
    Options noDigits;
    noDigits.digits = false;
    Options onlyDigits;
    onlyDigits.letters = false;
    Options pattern;
    pattern.pattern = u"aa11AA@1a"_s;
    Options unicodePattern;
    // Symbols of two and three UTF-8 bytes beside ASCII ones, so a pattern or exclusion text
    // decoded in a wrong encoding changes the password.
    unicodePattern.pattern = u"ü A1@✓"_s;
    unicodePattern.exclusions = u"äabcXYZ"_s;
    Options longest;
    longest.length = maxLength;
    longest.special = true;
    Options compact = special16;
    compact.length = 12;
    // Copied from special16, whose exclusions are empty, while this row's command line has no -x;
    // the default ones must therefore come back.
    compact.exclusions = Options().exclusions;

    // The u suffixes matter: Qt Test checks each value against the type of its column, and a plain
    // 42 is an int, not the quint32 that sameAsCore() fetches.
    QTest::newRow("defaults") << QStringList{u"--seed"_s, u"42"_s} << Options() << 42u << 1u;
    QTest::newRow("seed 0") << QStringList{u"--seed"_s, u"0"_s} << Options() << 0u << 1u;
    QTest::newRow("quality 0") << QStringList{u"-q"_s, u"0"_s, u"--seed"_s, u"7"_s} << preset(0)
                               << 7u << 1u;
    QTest::newRow("quality 3") << QStringList{u"--quality=3"_s, u"--seed"_s, u"7"_s} << preset(3)
                               << 7u << 1u;
    QTest::newRow("quality 8") << QStringList{u"-q"_s, u"8"_s, u"--seed"_s, u"7"_s} << preset(8)
                               << 7u << 1u;
    QTest::newRow("quality then overrides")
        << QStringList{u"-q"_s, u"8"_s, u"--no-special"_s, u"-l"_s, u"20"_s, u"--seed"_s, u"9"_s}
        << q8Override << 9u << 1u;
    QTest::newRow("quality applied first wherever it stands")
        << QStringList{u"-l"_s, u"20"_s, u"-q"_s, u"8"_s, u"--seed"_s, u"9"_s}
        << lengthBeforeQuality << 9u << 1u;
    // The value after -x is an empty argument. It must count as a value that clears the
    // exclusions, not as a missing one. The next row gives the same through "--exclude=" and
    // expects the same password.
    QTest::newRow("bulk benchmark options")
        << QStringList{u"-l"_s, u"16"_s, u"-s"_s, u"-x"_s, u""_s, u"--seed"_s, u"3"_s} << special16
        << 3u << 1u;
    QTest::newRow("empty exclusions with =")
        << QStringList{u"--length=16"_s, u"--special"_s, u"--exclude="_s, u"--seed=3"_s}
        << special16 << 3u << 1u;
    // "-sd" stands for -s and -d, and "-l12" carries its value in the same argument.
    QTest::newRow("compacted short options")
        << QStringList{u"-sd"_s, u"-l12"_s, u"--seed"_s, u"5"_s} << compact << 5u << 1u;
    QTest::newRow("lower case") << QStringList{u"-c"_s, u"lower"_s, u"--seed"_s, u"11"_s} << lower
                                << 11u << 1u;
    QTest::newRow("upper case, no digits")
        << QStringList{u"--case"_s, u"upper"_s, u"--no-digits"_s, u"--seed"_s, u"11"_s}
        << upperNoDigits << 11u << 1u;
    // The two rows give the pair in both orders with opposite results, so neither a fixed
    // precedence nor "the first wins" would pass both.
    QTest::newRow("later of a pair wins: off")
        << QStringList{u"-d"_s, u"--no-digits"_s, u"--seed"_s, u"2"_s} << noDigits << 2u << 1u;
    QTest::newRow("later of a pair wins: on")
        << QStringList{u"--no-digits"_s, u"--digits"_s, u"--seed"_s, u"2"_s} << Options() << 2u
        << 1u;
    QTest::newRow("only digits") << QStringList{u"--no-letters"_s, u"--seed"_s, u"2"_s}
                                 << onlyDigits << 2u << 1u;
    QTest::newRow("pattern") << QStringList{u"-p"_s, u"aa11AA@1a"_s, u"--seed"_s, u"100"_s}
                             << pattern << 100u << 1u;
    QTest::newRow("non-ASCII pattern and exclusions")
        << QStringList{u"-p"_s, u"ü A1@✓"_s, u"-x"_s, u"äabcXYZ"_s, u"--seed"_s, u"100"_s}
        << unicodePattern << 100u << 1u;
    QTest::newRow("longest") << QStringList{u"-l"_s, QString::number(maxLength), u"-s"_s,
                                            u"--seed"_s, u"1"_s}
                             << longest << 1u << 1u;
    QTest::newRow("count gives consecutive seeds")
        << QStringList{u"-n"_s, u"5"_s, u"--seed"_s, u"1000"_s} << Options() << 1000u << 5u;
    // Four passwords from 2^32 - 2: the seeds are 4294967294, 4294967295, 0 and 1, with the wrap
    // that corePasswords() makes through its own quint32 sum.
    QTest::newRow("seeds wrap at 2^32")
        << QStringList{u"-n"_s, u"4"_s, u"--seed"_s, u"4294967294"_s} << Options() << 4294967294u
        << 4u;
}

// Standard error comes first in the comparisons, so that a failing row shows the program's own
// words rather than a bare exit code.
void TestCli::sameAsCore()
{
    QFETCH(QStringList, arguments);
    QFETCH(Options, options);
    QFETCH(quint32, seed);
    QFETCH(quint32, count);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Compared byte for byte, so the row also checks the single line feed after each password and
    // that nothing else is printed.
    QCOMPARE(run.out, corePasswords(options, seed, count));
}

// The rows give the date and the keyword in place of a seed; the test turns them into one with
// expectedRepeatSeed().
void TestCli::repeatSameAsCore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("keyword");

    Options strong = preset(8);
    strong.exclusions.clear();
    Options pattern;
    pattern.pattern = u"A1aa@"_s;

    QTest::newRow("defaults") << QStringList{u"--repeat"_s, u"--date"_s, u"2010-01-02"_s,
                                             u"--keyword"_s, u"ab"_s}
                              << Options() << QDate(2010, 1, 2) << u"ab"_s;
    // 29 February exists in 2024. With nothing to add for the keyword, the seed is 2 + 29 + 2024 =
    // 2055.
    QTest::newRow("empty keyword")
        << QStringList{u"-r"_s, u"--date"_s, u"2024-02-29"_s, u"-k"_s, u""_s} << Options()
        << QDate(2024, 2, 29) << QString();
    // A count of 1 says what Repeat mode does anyway and is accepted; badInput_data() has the
    // count of 2 that is refused.
    QTest::newRow("options and count 1") << QStringList{u"-r"_s, u"--date=1999-12-31"_s,
                                                        u"-k"_s, u"mail"_s,
                                                        u"-q"_s, u"8"_s,
                                                        u"-x"_s, u""_s,
                                                        u"-n"_s, u"1"_s}
                                         << strong << QDate(1999, 12, 31) << u"mail"_s;
    QTest::newRow("pattern") << QStringList{u"-r"_s,   u"--date"_s, u"2030-07-15"_s, u"-k"_s,
                                            u"bank"_s, u"-p"_s,     u"A1aa@"_s}
                             << pattern << QDate(2030, 7, 15) << u"bank"_s;
    QTest::newRow("umlauts and a check mark")
        << QStringList{u"-r"_s, u"--date"_s, u"2026-03-01"_s, u"-k"_s, u"Grüße✓"_s} << Options()
        << QDate(2026, 3, 1) << u"Grüße✓"_s;
    // The keyword's last symbol is the two code units 0xD83D and 0xDE00. Both go into the sum, so
    // adding the code point 0x1F600 instead would give another seed.
    QTest::newRow("surrogate pair")
        << QStringList{u"-r"_s, u"--date"_s, u"2026-03-01"_s, u"-k"_s, u"key😀"_s} << Options()
        << QDate(2026, 3, 1) << u"key😀"_s;
}

void TestCli::repeatSameAsCore()
{
    QFETCH(QStringList, arguments);
    QFETCH(Options, options);
    QFETCH(QDate, date);
    QFETCH(QString, keyword);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, corePasswords(options, expectedRepeatSeed(date, keyword), 1));
}

// Settings that parse well but from which no password can be made. They end with exit code 1 and
// the core's text, unlike the usage errors of badInput_data(), which end with 2.
void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("refusal");

    QTest::newRow("no kind") << QStringList{u"--no-letters"_s, u"--no-digits"_s}
                             << int(Refusal::NoKind);
    // A pattern does not stand in for a chosen kind: with letters, digits and special symbols all
    // off, the setting is refused even though the pattern names positions.
    QTest::newRow("no kind, with a pattern")
        << QStringList{u"--no-letters"_s, u"--no-digits"_s, u"-p"_s, u"a1"_s}
        << int(Refusal::NoKind);
    QTest::newRow("no kind in Repeat mode")
        << QStringList{u"-r"_s, u"-k"_s, u"x"_s, u"--no-letters"_s, u"--no-digits"_s}
        << int(Refusal::NoKind);
    // The exclusions are the core's own class strings, so a row still empties its class if the
    // class changes.
    QTest::newRow("digits all excluded")
        << QStringList{u"--no-letters"_s, u"-x"_s, numericSymbols} << int(Refusal::NoDigits);
    // Letters remain here, but the pattern has a position for a digit and no digit is left to fill
    // it.
    QTest::newRow("pattern digit all excluded")
        << QStringList{u"-p"_s, u"a1"_s, u"-x"_s, numericSymbols} << int(Refusal::NoDigits);
    QTest::newRow("lower case all excluded")
        << QStringList{u"-c"_s, u"lower"_s, u"-x"_s, lowerCaseSymbols} << int(Refusal::NoLowerCase);
    QTest::newRow("upper case all excluded")
        << QStringList{u"-c"_s, u"upper"_s, u"-x"_s, upperCaseSymbols} << int(Refusal::NoUpperCase);
    QTest::newRow("special all excluded")
        << QStringList{u"-s"_s, u"-x"_s, specialSymbols} << int(Refusal::NoSpecial);
}

// Runs each row twice, with --entropy added and as it stands, and wants the same refusal both
// times.
void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, refusal);

    // The figure is refused as the passwords are; it takes no keyword.
    QStringList figureArguments = arguments;
    // Removes -k and the argument after it, since --entropy with a keyword is a usage error with
    // exit code 2 and would hide the refusal. From "-r -k x --no-letters --no-digits" it leaves
    // "-r --no-letters --no-digits". A row must therefore give its keyword as "-k" and a separate
    // value.
    if (const qsizetype k = figureArguments.indexOf(u"-k"_s); k >= 0)
        figureArguments.remove(k, 2);
    const CliRun figure = runCli(figureArguments + QStringList{u"--entropy"_s});
    const CliRun run = runCli(arguments);
    QCOMPARE(figure.exitCode, run.exitCode);
    QCOMPARE(figure.out, QByteArray());
    QCOMPARE(figure.err, run.err);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QByteArray text = refusalText(Refusal(refusal));
    // With an empty text the comparison below would accept a message that gives no reason.
    QVERIFY(!text.isEmpty());
    if (Refusal(refusal) == Refusal::NoKind) {
        // The dialog's own words first, then what a user who typed no pattern can do.
        QCOMPARE(text, "Symbol pattern is empty!");
        // Two lines, and no pointer to the help after them.
        QCOMPARE(run.err, "zimbrelpass-cli: Symbol pattern is empty!\n"
                          "Choose a kind of symbol: --letters, --digits (-d) or --special (-s).\n");
    } else {
        QCOMPARE(run.err, "zimbrelpass-cli: " + text + '\n');
    }
}

// Command lines the program must turn down before it makes anything. The messages are whole texts
// without the program's name and the help line, which usageText() adds in the test.
void TestCli::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Builds the message for a number outside its range. The last argument holds the whole range,
    // not just its upper end: ("length", "abc", "1 to 9") would give "Invalid length 'abc':
    // expected a whole number from 1 to 9." One arg() call fills all three places at once, so a
    // percent sign in a value would not be taken for a place.
    const auto range = [](QByteArrayView what, QByteArrayView value, QByteArrayView high) {
        return u"Invalid %1 '%2': expected a whole number from %3."_s.arg(
            QLatin1StringView(what), QLatin1StringView(value), QLatin1StringView(high));
    };

    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << u"Unknown option 'bogus'."_s;
    QTest::newRow("unknown short option") << QStringList{u"-Z"_s} << u"Unknown option 'Z'."_s;
    // The hint is a second line of the same message, after a line feed. It names the long option
    // with its dashes, while the unknown one is quoted without them.
    QTest::newRow("two letters swapped") << QStringList{u"--lenght"_s, u"5"_s}
                                         << u"Unknown option 'lenght'.\nDid you mean '--length'?"_s;
    QTest::newRow("swapped, with its value after =")
        << QStringList{u"--lenght=5"_s} << u"Unknown option 'lenght'.\nDid you mean '--length'?"_s;
    QTest::newRow("one letter missing")
        << QStringList{u"--no-digit"_s}
        << u"Unknown option 'no-digit'.\nDid you mean '--no-digits'?"_s;
    QTest::newRow("one letter too many") << QStringList{u"--seeds"_s, u"1"_s}
                                         << u"Unknown option 'seeds'.\nDid you mean '--seed'?"_s;
    QTest::newRow("two edits") << QStringList{u"--keywrd"_s, u"x"_s, u"-r"_s}
                               << u"Unknown option 'keywrd'.\nDid you mean '--keyword'?"_s;
    // Three of the six letters differ from "length", too far for a hint.
    QTest::newRow("three edits: no guess")
        << QStringList{u"--lenxyz"_s} << u"Unknown option 'lenxyz'."_s;
    QTest::newRow("near miss after a good option")
        << QStringList{u"-s"_s, u"--pattren"_s, u"a"_s}
        << u"Unknown option 'pattren'.\nDid you mean '--pattern'?"_s;
    QTest::newRow("missing value") << QStringList{u"-l"_s} << u"Missing value after '-l'."_s;
    QTest::newRow("stray argument")
        << QStringList{u"--seed"_s, u"1"_s, u"extra"_s} << u"Unexpected argument 'extra'."_s;
    // Taken from the core's limit, so the rows move with it; tooLong is the first value past the
    // end.
    const QByteArray lengths = "1 to " + QByteArray::number(maxLength);
    const QByteArray tooLong = QByteArray::number(maxLength + 1);
    QTest::newRow("length not a number")
        << QStringList{u"-l"_s, u"abc"_s} << range("length", "abc", lengths);
    QTest::newRow("length 0") << QStringList{u"-l"_s, u"0"_s} << range("length", "0", lengths);
    QTest::newRow("length above the limit")
        << QStringList{u"--length"_s, QString::fromLatin1(tooLong)}
        << range("length", tooLong, lengths);
    // The = ties the -5 to the option, so it is a value and cannot be read as another option.
    QTest::newRow("length negative")
        << QStringList{u"--length=-5"_s} << range("length", "-5", lengths);
    // The blank is part of the refused value and is quoted with it; the program must not trim it
    // and accept 8.
    QTest::newRow("length with blank")
        << QStringList{u"-l"_s, u" 8"_s} << range("length", " 8", lengths);
    QTest::newRow("count 0") << QStringList{u"-n"_s, u"0"_s}
                             << range("count", "0", "1 to 4294967295");
    // 4294967296 is 2^32, the first number that 32 bits cannot hold. Cut to 32 bits it would be 0.
    QTest::newRow("count too large")
        << QStringList{u"-n"_s, u"4294967296"_s} << range("count", "4294967296", "1 to 4294967295");
    const QByteArray noPreset = QByteArray::number(lastPreset + 1);
    QTest::newRow("quality above the last preset")
        << QStringList{u"-q"_s, QString::fromLatin1(noPreset)}
        << range("quality", noPreset, "0 to " + QByteArray::number(lastPreset));
    QTest::newRow("seed too large") << QStringList{u"--seed"_s, u"4294967296"_s}
                                    << range("seed", "4294967296", "0 to 4294967295");
    QTest::newRow("seed hex") << QStringList{u"--seed"_s, u"0x10"_s}
                              << range("seed", "0x10", "0 to 4294967295");
    // More than even 64 bits can hold, so it checks that a failed conversion is refused like a
    // value that is merely too large.
    QTest::newRow("seed huge") << QStringList{u"--seed"_s, u"99999999999999999999999"_s}
                               << range("seed", "99999999999999999999999", "0 to 4294967295");
    QTest::newRow("bad case") << QStringList{u"-c"_s, u"mixed"_s}
                              << u"Invalid case 'mixed': expected all, lower or upper."_s;
    QTest::newRow("30 February") << QStringList{
        u"-r"_s, u"--date"_s, u"2026-02-30"_s, u"-k"_s,
        u"a"_s} << u"Invalid date '2026-02-30': expected a real date as YYYY-MM-DD."_s;
    // The day exists, but the form must be exact: four, two and two digits.
    QTest::newRow("date without leading zeros")
        << QStringList{u"-r"_s, u"--date"_s, u"2026-2-3"_s, u"-k"_s, u"a"_s}
        << u"Invalid date '2026-2-3': expected a real date as YYYY-MM-DD."_s;
    QTest::newRow("date in another order")
        << QStringList{u"-r"_s, u"--date"_s, u"03.02.2026"_s, u"-k"_s, u"a"_s}
        << u"Invalid date '03.02.2026': expected a real date as YYYY-MM-DD."_s;
    // From here on each option is well formed by itself, and it is the combination that is
    // refused.
    QTest::newRow("repeat with seed")
        << QStringList{u"--repeat"_s, u"--seed"_s, u"1"_s, u"-k"_s, u"a"_s}
        << u"--repeat and --seed cannot be used together."_s;
    QTest::newRow("repeat with count")
        << QStringList{u"--repeat"_s, u"-n"_s, u"2"_s, u"-k"_s, u"a"_s}
        << u"--repeat makes one password; a count above 1 is refused."_s;
    QTest::newRow("keyword without repeat")
        << QStringList{u"-k"_s, u"a"_s} << u"--keyword needs --repeat."_s;
    QTest::newRow("date without repeat")
        << QStringList{u"--date"_s, u"2026-01-01"_s} << u"--date needs --repeat."_s;
    QTest::newRow("entropy with seed") << QStringList{u"--entropy"_s, u"--seed"_s, u"1"_s}
                                       << u"--entropy and --seed cannot be used together."_s;
    QTest::newRow("entropy with keyword") << QStringList{u"--entropy"_s, u"-r"_s, u"-k"_s, u"a"_s}
                                          << u"--entropy reads no keyword: leave out --keyword."_s;
}

void TestCli::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, usageText(message));
}

// What the program reads when Repeat mode is given no --keyword. The second column is the text
// that must go into the seed.
void TestCli::keywordFromStdin_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("keyword");

    QTest::newRow("line") << QByteArray("secret\n") << u"secret"_s;
    // The end of the input closes the line as well as a line feed does.
    QTest::newRow("no final line feed") << QByteArray("secret") << u"secret"_s;
    QTest::newRow("CR LF") << QByteArray("secret\r\n") << u"secret"_s;
    QTest::newRow("only the first line") << QByteArray("first\nsecond\n") << u"first"_s;
    // Each blank adds 32 to the seed, so trimming both would lower it by 64 and give another
    // password.
    QTest::newRow("blanks kept") << QByteArray(" spaced \n") << u" spaced "_s;
    // A line feed alone is a keyword, the empty one. No input at all is refused in
    // keywordFromStdinRefused_data().
    QTest::newRow("empty line") << QByteArray("\n") << QString();
    QTest::newRow("non-ASCII") << u"Grüße✓\n"_s.toUtf8() << u"Grüße✓"_s;
    QTest::newRow("surrogate pair") << u"😀 key\n"_s.toUtf8() << u"😀 key"_s;
    // The dialog's field keeps it, so the keyword's sum must too.
    QTest::newRow("leading U+FEFF kept") << QByteArray("\xef\xbb\xbfkey\n") << u"\uFEFFkey"_s;
    // U+FEFF adds 65,279 to the keyword's sum wherever it stands, so a decoder that drops it
    // changes the seed.
    QTest::newRow("U+FEFF in the middle") << QByteArray("ke\xef\xbb\xbfy\n") << u"ke\uFEFFy"_s;
    // Three bytes for every unit: the longest line the dialog's field could hold.
    QTest::newRow("longest keyword") << repeated(u"€"_s, 32767).toUtf8() + "\r\n"
                                     << repeated(u"€"_s, 32767);
}

void TestCli::keywordFromStdin()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, keyword);

    // No --keyword here, which is what makes the program turn to its standard input.
    const QStringList common{u"-r"_s, u"--date"_s, u"2025-11-30"_s, u"-s"_s};
    const CliRun piped = runCli(common, input);
    QCOMPARE(piped.err, QByteArray());
    QCOMPARE(piped.exitCode, 0);
    // Windows takes at most 32,767 characters on a whole command line.
    if (keyword.size() < 1000) {
        // The same keyword as an argument must give the same line. This compares the two ways in
        // with each other, and the last comparison checks them against the core.
        const CliRun given = runCli(common + QStringList{u"--keyword"_s, keyword});
        QCOMPARE(piped.out, given.out);
    }

    Options options;
    options.special = true;
    QCOMPARE(piped.out, corePasswords(options, expectedRepeatSeed({2025, 11, 30}, keyword), 1));
}

void TestCli::keywordFromStdinRefused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");

    // A bad byte anywhere in the line gives this one message, which does not say where it stands.
    const QByteArray notUtf8 = "The keyword on standard input is not valid UTF-8.";
    const QByteArray tooLong = tooLongMessage(u"The keyword on standard input"_s).toUtf8();
    // Nothing at all is not an empty keyword.
    QTest::newRow("no input") << QByteArray() << QByteArray("No keyword on standard input.");
    // The byte 0xFF occurs nowhere in valid UTF-8.
    QTest::newRow("stray byte") << QByteArray("ab\xff\n") << notUtf8;
    // The hex escape ends at the v because that is not a hex digit. A letter from a to f or a
    // digit there would be read as part of the escape.
    QTest::newRow("bad byte in the middle") << QByteArray("na\xefve\n") << notUtf8;
    // A sequence cut short at the end of the line or of the input is as bad as any other.
    QTest::newRow("cut before the line feed") << QByteArray("caf\xe9\n") << notUtf8;
    // 0xC3 opens a sequence of two bytes, and the input ends before the second.
    QTest::newRow("cut at the end of input") << QByteArray("ab\xc3") << notUtf8;
    QTest::newRow("lone lead byte") << QByteArray("\xdb") << notUtf8;
    QTest::newRow("cut four-byte sequence") << QByteArray("aa\xf0\x9f\x98\n") << notUtf8;
    // The three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
    // allow.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80\n") << notUtf8;
    // A slash spelled in two bytes where one is enough; UTF-8 allows just the shortest form.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf\n") << notUtf8;
    QTest::newRow("one unit too many") << QByteArray(32768, 'a') + '\n' << tooLong;
    // 16,384 pairs are 32,768 units, one too many, yet just 65,536 bytes. The longest keyword
    // accepted above takes 98,301 bytes, so the limit cannot be tested by bytes alone.
    QTest::newRow("surrogate pairs count twice") << repeated(u"😀"_s, 16384).toUtf8() << tooLong;
    // Past the byte cap the reading stops before the end of the line.
    QTest::newRow("far too long") << QByteArray(1 << 20, 'a') << tooLong;
}

void TestCli::keywordFromStdinRefused()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);

    const CliRun run = runCli({u"-r"_s, u"--date"_s, u"2026-03-01"_s}, input);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // Exit code 2 as for a usage error, but without the pointer to the help, so usageText() does
    // not fit here.
    QCOMPARE(run.err, "zimbrelpass-cli: " + message + '\n');
}

// The same text through every form in which it can be given. The rows of one text share one
// expected output, so a form that loses the mark stands out.
void TestCli::byteOrderMarkKept_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QDate day(2026, 3, 1);
    const QStringList repeat{u"-r"_s, u"--date"_s, u"2026-03-01"_s};
    const QString key = u"\uFEFFkey"_s;
    // The seed is 3 + 1 + 2026 = 2030 for the date plus 65,279 + 107 + 101 + 121 = 65,608 for the
    // keyword, together 67,638. Without the mark it would be 2,359.
    const QByteArray keyed = corePasswords(Options(), expectedRepeatSeed(day, key), 1);
    QTest::newRow("-k X") << repeat + QStringList{u"-k"_s, key} << QByteArray() << keyed;
    // Here the mark follows the option's letter directly and is not at the start of the argument,
    // unlike in the row above.
    QTest::newRow("-kX") << repeat + QStringList{u"-k"_s + key} << QByteArray() << keyed;
    QTest::newRow("--keyword X") << repeat + QStringList{u"--keyword"_s, key} << QByteArray()
                                 << keyed;
    QTest::newRow("--keyword=X") << repeat + QStringList{u"--keyword="_s + key} << QByteArray()
                                 << keyed;
    // The one keyword row with input; the others give an empty one, as their keyword is already in
    // the arguments.
    QTest::newRow("stdin") << repeat << key.toUtf8() + '\n' << keyed;
    const QString middle = u"ke\uFEFFy"_s;
    QTest::newRow("keyword, U+FEFF in the middle")
        << repeat + QStringList{u"-k"_s, middle} << QByteArray()
        << corePasswords(Options(), expectedRepeatSeed(day, middle), 1);

    // A pattern character of its own: four symbols, not three.
    Options pattern;
    pattern.pattern = u"\uFEFFaA1"_s;
    const QByteArray shaped = corePasswords(pattern, 7, 1);
    const QStringList seeded{u"--seed"_s, u"7"_s};
    QTest::newRow("-p X") << seeded + QStringList{u"-p"_s, pattern.pattern} << QByteArray()
                          << shaped;
    QTest::newRow("--pattern=X") << seeded + QStringList{u"--pattern="_s + pattern.pattern}
                                 << QByteArray() << shaped;
    Options middlePattern;
    middlePattern.pattern = u"a\uFEFFA1"_s;
    QTest::newRow("pattern, U+FEFF in the middle")
        << seeded + QStringList{u"-p"_s, middlePattern.pattern} << QByteArray()
        << corePasswords(middlePattern, 7, 1);
}

void TestCli::byteOrderMarkKept()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const CliRun run = runCli(arguments, input);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    // The rows with --seed are the pattern rows. The length is counted after decoding, so a symbol
    // of several bytes still counts as one.
    if (arguments.contains(u"--seed"_s))
        QCOMPARE(QString::fromUtf8(run.out).size(), 5); // four symbols and the line feed
}

void TestCli::entropy_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    // Worked out by tests/core/reference_model.py --strength.
    QTest::newRow("defaults") << QStringList{u"--entropy"_s} << QByteArray("45.92 bits\n");
    // -n 5 is accepted, and the output stays one figure for one password.
    QTest::newRow("preset 8, options after")
        << QStringList{u"-q"_s, u"8"_s, u"--entropy"_s, u"-n"_s, u"5"_s}
        << QByteArray("88.82 bits\n");
    QTest::newRow("pattern") << QStringList{u"--entropy"_s, u"-p"_s, u"aa11AA@1a"_s}
                             << QByteArray("36.61 bits\n");
    // The seeds reach about 11.28 bits at most, log2 of 2,490, so this setting gives nearly every
    // seed its own password.
    QTest::newRow("repeat, no keyword read")
        << QStringList{u"--entropy"_s, u"-r"_s, u"--date"_s, u"2026-03-04"_s}
        << QByteArray("11.28 bits\n");
    // One position and ten digits, none excluded, so at most ten passwords exist and the figure
    // cannot pass log2(10), about 3.32. The many seeds share them.
    QTest::newRow("repeat, one digit")
        << QStringList{u"--entropy"_s, u"-r"_s, u"--date"_s, u"2026-03-04"_s, u"--no-letters"_s,
                       u"-l"_s,        u"1"_s,  u"-x"_s,     QString()}
        << QByteArray("3.32 bits\n");
}

void TestCli::entropy()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    // A keyword on stdin would be taken for one; it must be left alone.
    const CliRun run = runCli(arguments, "keyword\n");
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

// Without --seed there is nothing to compare with the core, so this checks what must hold for any
// draw: line count, length, allowed symbols and no repeats.
void TestCli::randomPasswords()
{
    const CliRun run = runCli({u"-n"_s, u"500"_s, u"-l"_s, u"12"_s, u"-s"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), 501); // the last line feed leaves an empty tail
    QCOMPARE(lines.last(), QByteArray());

    const QString allowed = lowerCaseSymbols + upperCaseSymbols + numericSymbols + specialSymbols;
    QSet<QByteArray> distinct;
    // first(500) leaves out the empty tail after the last line feed, which would fail the length
    // check.
    for (const QByteArray &line : lines.first(500)) {
        QCOMPARE(line.size(), 12);
        for (const char c : line) {
            QVERIFY(allowed.contains(QLatin1Char(c)));
            // The run gives no -x, so the default exclusions apply, and none of their symbols may
            // appear. On failure the whole line is shown.
            QVERIFY2(!Options().exclusions.contains(QLatin1Char(c)), line.constData());
        }
        // The set merges equal passwords, so its size falls below 500 if even one repeats. With
        // twelve symbols each, that practically does not happen by chance.
        distinct.insert(line);
    }
    // Anything but a fresh random source would repeat itself.
    QCOMPARE(distinct.size(), 500);
}

void TestCli::countStreams()
{
    // At eight symbols and a line feed each, this is 1,800,000 bytes, far more than one write or
    // one pipe buffer takes.
    constexpr quint32 count = 200000;
    const CliRun run = runCli({u"-n"_s, QString::number(count), u"--seed"_s, u"77"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count('\n'), qsizetype(count));
    // The line count and the two ends are enough to show a lost, doubled or shifted seed, without
    // making all passwords a second time here.
    QVERIFY(run.out.startsWith(corePasswords(Options(), 77, 3)));
    // The last two seeds are 77 + 200,000 - 2 = 200,075 and 200,076.
    QVERIFY(run.out.endsWith(corePasswords(Options(), 77 + count - 2, 2)));
}

void TestCli::helpAndVersion()
{
    QStringList helpFlags{u"-h"_s, u"--help"_s};
#ifdef Q_OS_WIN
    helpFlags.append(u"/?"_s); // as the system's own programs take it
#endif
    for (const QString &flag : std::as_const(helpFlags)) {
        const CliRun run = runCli({flag});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        // simplified() turns each run of blanks and line breaks into one blank, so the phrases
        // below match wherever the help text wraps. A phrase must therefore be written with single
        // blanks.
        const QString help = QString::fromUtf8(run.out).simplified();
        QVERIFY(help.contains(u"Usage: zimbrelpass-cli [options]"_s));
        QVERIFY(help.contains(u"stays in the shell history"_s));
        QVERIFY(help.contains(u"process list"_s));
        // Scripts on every system rely on these.
        QVERIFY(
            help.contains(u"Output is UTF-8, and every password ends with a single line feed"_s));
        QVERIFY(help.contains(u"never CR LF, also on Windows"_s));
        // What Repeat mode is worth, said where the option is.
        QVERIFY(
            help.contains(u"month + day + year + the sum of the keyword's UTF-16 code units"_s));
        QVERIFY(help.contains(
            u"not to protect anything valuable: Random mode (the default) is for that."_s));
        for (const QString &option :
             {u"--length"_s, u"--case"_s, u"--no-letters"_s, u"--no-digits"_s, u"--no-special"_s,
              u"--exclude"_s, u"--pattern"_s, u"--quality"_s, u"--count"_s, u"--repeat"_s,
              u"--date"_s, u"--keyword"_s, u"--seed"_s, u"--entropy"_s, u"--version"_s})
            QVERIFY2(help.contains(option), qPrintable(option));
        // The ranges are the core's limits.
        QVERIFY(help.contains(u"Password length, 1 to %1 (default 8)."_s.arg(maxLength)));
        QVERIFY(help.contains(u"-q, --quality <0..%1> Strength preset 0 to %1,"_s.arg(lastPreset)));
    }
    for (const QString &flag : {u"-v"_s, u"--version"_s}) {
        const CliRun run = runCli({flag});
        QCOMPARE(run.exitCode, 0);
        // The two literals around the macro join at compile time, so the macro must be a string
        // literal. The comparison is exact, so nothing else may be printed.
        QCOMPARE(run.out, QByteArray("zimbrelpass-cli " ZIMBREL_VERSION "\n"));
    }
    // "/?" as a value is text, everywhere: the exclusions of "-x /?" and of "-sx /?".
    for (const QStringList &arguments :
         {QStringList{u"-x"_s, u"/?"_s}, QStringList{u"-sx"_s, u"/?"_s},
          QStringList{u"--exclude"_s, u"/?"_s}}) {
        // / and ? are both special symbols, so -s would bring them in unless excluded. With 999
        // symbols, their absence cannot be put down to chance.
        const CliRun run = runCli(arguments + QStringList{u"-l"_s, u"999"_s, u"-s"_s});
        QCOMPARE(run.exitCode, 0);
        // 999 symbols and the line feed.
        QCOMPARE(run.out.size(), 1000);
        QVERIFY2(!run.out.contains('/') && !run.out.contains('?'), run.out.constData());
    }
#ifndef Q_OS_WIN
    // Elsewhere "/?" is a path, which the program takes no more than any other.
    const CliRun run = runCli({u"/?"_s});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith("zimbrelpass-cli: Unexpected argument '/?'."));
#endif
}

// POSIX only: shells that make raw bytes, arguments longer than a Windows command line can
// be, terminals, signals, descriptors and /proc. Everything else above runs on Windows too.
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Declared ahead because ended() needs it before its definition further down.
QByteArray procFile(pid_t pid, const char *name);

// Whether the child has ended (a zombie not yet waited for) or is gone.
bool ended(pid_t pid)
{
    // The line reads "<pid> (<name>) <state> ...". The name may hold blanks and parentheses
    // itself, so the search is for the last closing one, and the state stands two places after it.
    // An empty text, from a process that is gone, gives -1 and counts as ended.
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) == "Z";
}

// Reads from a pty master until needle shows up or the child ends. Our own handle on the slave
// keeps the master from seeing an end, so the child is looked at between reads.
QByteArray readPty(int fd, const QByteArray &needle, pid_t child)
{
    QByteArray seen;
    while (!seen.contains(needle)) {
        pollfd p{fd, POLLIN, 0};
        // The poll comes before the look at the child, so what the child wrote before it ended is
        // still read. A timeout or an interrupted poll just starts another round while the child
        // lives.
        if (::poll(&p, 1, 50) <= 0) {
            if (ended(child))
                break;
            continue;
        }
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        // A chunk may reach past the needle, and after the child's end the needle may be missing
        // altogether. Callers must therefore check the returned text.
        seen.append(chunk, n);
    }
    return seen;
}

// What startOnPty() hands over. The caller closes both descriptors and waits for the pid; a value
// of -1 means that the step failed.
struct PtyChild
{
    pid_t pid = -1;
    int master = -1;
    int slave = -1; // our own handle, so the terminal's mode outlives the child
};

// The program's argv for exec: its path, then the arguments in UTF-8.
struct CliArgv
{
    explicit CliArgv(const QStringList &arguments)
    {
        storage.append(QFile::encodeName(cliPath));
        for (const QString &argument : arguments)
            storage.append(argument.toUtf8());
        // The pointers are taken once the list is complete, so no later append can move or detach
        // what they point to.
        for (QByteArray &a : storage)
            pointers.push_back(a.data());
        // exec finds the end of the arguments by this null pointer.
        pointers.push_back(nullptr);
    }
    // The pointers lead into storage, so the object must live until the exec or spawn call has
    // returned.
    char *const *data() { return pointers.data(); }

    QList<QByteArray> storage;
    std::vector<char *> pointers;
};

PtyChild startOnPty(const QStringList &arguments)
{
    // Built before the fork, so that the child has nothing left to allocate and goes straight to
    // execv().
    CliArgv argv(arguments);

    PtyChild child;
    // The child gets the terminal as its controlling terminal and as its three standard
    // descriptors. That is what lets a typed Ctrl+C reach it as a signal.
    child.pid = ::forkpty(&child.master, nullptr, nullptr, nullptr);
    if (child.pid == 0) {
        ::execv(argv.data()[0], argv.data());
        ::_exit(127);
    }
    // O_NOCTTY keeps the test program from taking this terminal as its own controlling terminal.
    if (child.pid > 0)
        child.slave = ::open(::ptsname(child.master), O_RDWR | O_NOCTTY);
    return child;
}

// Gives false for a descriptor that is no terminal as well as for echo switched off, so callers
// check that the slave was opened before they rely on a false.
bool echoOn(int fd)
{
    termios mode{};
    return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

// However long it takes: a child that hangs is the test's fault, and ctest ends it.
int waitStatus(pid_t pid)
{
    // Gives the raw status for the W... macros, or -1 if the wait failed. It also releases the
    // zombie, so /proc must be read before this call.
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

QByteArray procFile(pid_t pid, const char *name)
{
    // A file that cannot be opened gives an empty array, the same as an empty file; ended() relies
    // on that for a process that is gone.
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls the child's /proc/<pid>/stat and wchan until ready() says so or the child ends.
template<typename Ready>
bool waitForState(pid_t pid, Ready ready)
{
    for (;;) {
        // The state is asked for before the child's end, and both files are read anew each round.
        // Callers have to check the result, as false means the child ended without reaching the
        // state.
        if (ready(procFile(pid, "stat"), procFile(pid, "wchan")))
            return true;
        if (ended(pid))
            return false;
        QTest::qWait(10);
    }
}

// The program with the given descriptors as stdin and stdout (-1: /dev/null).
pid_t spawnCli(const QStringList &arguments, int input, int output)
{
    CliArgv argv(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The index is the descriptor's number in the child: 0 for its input, 1 for its output.
    // Standard error is not touched and stays the test's own.
    const int fds[] = {input, output};
    for (int target = 0; target < 2; ++target) {
        // The copy made by dup2 stays open across exec, while the originals, created with
        // O_CLOEXEC, close there. So the child does not hold the write end of its own input, which
        // would keep it from ever seeing the end.
        if (fds[target] >= 0)
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
    }
    pid_t pid = -1;
    // posix_spawn reports failure by its return value, and pid is then not to be relied on, so it
    // is set back to -1 for the callers' check.
    if (::posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool writeAllTo(int fd, const QByteArray &data)
{
    // One write without a loop, so a partial one counts as failure. That suits its use here, a
    // keyword line of 33 bytes.
    return ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
}

// Everything until end of file, less the first skip bytes.
QByteArray drain(int fd, qsizetype skip)
{
    // Reads until every write end of the pipe is closed, so the caller must have closed its own
    // copy first or this waits forever.
    QByteArray all;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) // QProcess's SIGCHLD handler
            continue;
        if (n <= 0)
            break;
        all.append(chunk, n);
    }
    // skip is the number of filler bytes the caller put into the pipe before the program's output.
    return all.mid(skip);
}

// The counts mean something just when readable is true: after a refused read they are all 0 as
// well.
struct MemoryScan
{
    bool readable = false;
    QList<int> hits; // per needle
};

// Counts each needle in every readable mapping of the process, as a core image would hold it.
MemoryScan scanMemory(pid_t pid, const QList<QByteArray> &needles)
{
    MemoryScan scan;
    scan.hits.fill(0, needles.size());
    const int mem = ::open(qPrintable(u"/proc/%1/mem"_s.arg(pid)), O_RDONLY);
    // Without permission to read the memory, the result is returned with readable still false, and
    // the test skips instead of passing.
    if (mem < 0)
        return scan;
    qsizetype longest = 0;
    for (const QByteArray &needle : needles)
        longest = qMax(longest, needle.size());
    for (const QByteArray &line : procFile(pid, "maps").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line holds the range, the rights, offset, device, inode and perhaps a path. value(5)
        // gives an empty text where there is no path, while fields[5] would be out of range.
        if (fields.size() < 5 || !fields[1].startsWith('r') || fields.value(5) == "[vvar]")
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const quint64 start = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        // Sanitizer shadow memory is terabytes of nothing.
        if (end <= start || end - start > (quint64(1) << 30))
            continue;
        // Starts empty for each mapping, so the end of one and the start of the next cannot join
        // into a false hit.
        QByteArray window;
        for (quint64 at = start; at < end;) {
            // At most 4 MiB at a time, so that a large mapping is not copied whole.
            const qsizetype size = qsizetype(qMin<quint64>(end - at, 4 << 20));
            QByteArray chunk(size, Qt::Uninitialized);
            const ssize_t n = ::pread(mem, chunk.data(), size_t(size), off_t(at));
            if (n <= 0)
                break;
            scan.readable = true;
            // Keeps the last longest - 1 bytes of the former chunk, so a needle cut by the border
            // is found: of a 32-byte needle, up to 31 bytes may lie before it. A shorter needle
            // inside the kept part is counted again, so the counts serve to tell none from some
            // and not as exact numbers.
            window = window.right(longest - 1) + chunk.first(n);
            for (qsizetype i = 0; i < needles.size(); ++i) {
                for (qsizetype from = 0; (from = window.indexOf(needles[i], from)) >= 0; ++from)
                    ++scan.hits[i];
            }
            // Moves on by what was read, not by what was asked for, so a short read leaves no gap.
            at += quint64(n);
        }
    }
    ::close(mem);
    return scan;
}
} // namespace

void TestCli::terminalPromptHidesKeyword()
{
    const QStringList common{u"-r"_s, u"--date"_s, u"2024-05-06"_s};
    const QByteArray keyword = u"Grüße✓"_s.toUtf8();
    // The reference line comes from the same program with the keyword as an argument, so this test
    // is about the terminal alone.
    const CliRun given = runCli(common + QStringList{u"-k"_s, QString::fromUtf8(keyword)});
    QCOMPARE(given.exitCode, 0);
    // The terminal turns each line feed into CR LF.
    const QByteArray expected = given.out.chopped(1) + "\r\n";

    PtyChild child = startOnPty(common);
    QVERIFY(child.pid > 0);
    QVERIFY(child.slave >= 0);
    // Waiting for the prompt matters: what is typed before the echo is off would be shown by the
    // terminal itself and fail the test wrongly.
    QVERIFY(readPty(child.master, "Keyword: ", child.pid).endsWith("Keyword: "));
    QVERIFY(!echoOn(child.slave));
    QCOMPARE(::write(child.master, keyword.constData(), size_t(keyword.size())),
             ssize_t(keyword.size()));
    QCOMPARE(::write(child.master, "\r", 1), ssize_t(1)); // the Return key
    const QByteArray shown = readPty(child.master, expected, child.pid);
    // The terminal's mode is read after the child's end, when it must have been put back, and
    // before our slave handle closes. The checks follow the clean-up because a failing one leaves
    // the function at once.
    const int status = waitStatus(child.pid);
    const bool restored = echoOn(child.slave);
    ::close(child.slave);
    ::close(child.master);

    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(restored);
    QVERIFY2(!shown.contains(keyword), shown.constData());
    QVERIFY2(shown.endsWith(expected), shown.constData());
}

void TestCli::terminalRestoredOnSignal()
{
    PtyChild child = startOnPty({u"-r"_s});
    QVERIFY(child.pid > 0);
    QVERIFY(child.slave >= 0);

    QVERIFY(readPty(child.master, "Keyword: ", child.pid).endsWith("Keyword: "));
    QVERIFY(!echoOn(child.slave));
    // No Return follows, so the program is still in the middle of its read when the interrupt
    // comes.
    QCOMPARE(::write(child.master, "half", 4), ssize_t(4));
    // The terminal turns this byte into SIGINT for the child, so the test also needs the prompt to
    // leave signal keys switched on.
    QCOMPARE(::write(child.master, "\x03", 1), ssize_t(1)); // Ctrl+C
    const int status = waitStatus(child.pid);
    const bool restored = echoOn(child.slave);
    ::close(child.slave);
    ::close(child.master);

    // The program must still die of the signal after restoring the terminal. An ordinary exit
    // would hide from a calling shell that the user broke it off.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGINT);
    QVERIFY(restored);
}

void TestCli::closedPipeEndsQuietly()
{
    // 10,000,000 passwords are far more than the pipe holds, so writes go on after head left.
    QProcess shell;
    // The argument after the script becomes $0, so a path with blanks needs no quoting of its own.
    // PIPESTATUS is a bash array, hence bash rather than sh; its first entry is the program's exit
    // code, where a plain $? would give that of head.
    shell.start(u"/bin/bash"_s,
                {u"-c"_s, u"\"$0\" -n 10000000 | head -n 1; exit ${PIPESTATUS[0]}"_s, cliPath});
    QVERIFY(shell.waitForFinished(-1));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(shell.exitCode(), 0);
    // The one line that head lets through: eight symbols and the line feed.
    QCOMPARE(shell.readAllStandardOutput().size(), 9);
}

// Each write to /dev/full fails with "No space left on device", which stands in for a full disk.
// The arguments are shell text, as they include redirections.
void TestCli::outputFailures_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("message");

    // The message names what could not be written.
    QTest::newRow("passwords, disk full")
        << u"-n 100000 >/dev/full"_s
        << QByteArray("zimbrelpass-cli: Cannot write the passwords: No space left on device\n");
    QTest::newRow("help, disk full")
        << u"--help >/dev/full"_s
        << QByteArray("zimbrelpass-cli: Cannot write the help text: No space left on device\n");
    QTest::newRow("version, disk full")
        << u"--version >/dev/full"_s
        << QByteArray("zimbrelpass-cli: Cannot write the version: No space left on device\n");
    // Else the passwords would go into whatever descriptor Qt opens next.
    QTest::newRow("stdout closed")
        << u"-n 100000 >&-"_s << QByteArray("zimbrelpass-cli: Standard output is closed.\n");
}

void TestCli::outputFailures()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, message);

    QProcess shell;
    // The C locale, so that the system's reason is in English.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks the other locale variables, so the user's own settings cannot translate the
    // reason.
    env.insert(u"LC_ALL"_s, u"C"_s);
    shell.setProcessEnvironment(env);
    // exec puts the program in the shell's place, so the exit code and the error text are the
    // program's own.
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" "_s + arguments, cliPath});
    QVERIFY(shell.waitForFinished(-1));
    QCOMPARE(shell.exitCode(), 1);
    QCOMPARE(shell.readAllStandardError(), message);
}

void TestCli::invalidUtf8Arguments_data()
{
    // QProcess can only pass valid text, so the shell makes the bytes; $0 is the program.
    QTest::addColumn<QString>("arguments");
    // Counted from 1 without the program's own path: in "-r -k <bytes>" the bad argument is number
    // 3.
    QTest::addColumn<int>("index");

    // The raw literal hands the backslashes to the shell untouched, and the sh delimiter is needed
    // because the text itself contains a parenthesis followed by a quote. The escapes are octal,
    // the form that printf has in every POSIX shell: \377 is the byte 0xFF.
    QTest::newRow("stray byte in a keyword") << uR"sh(-r -k "$(printf 'ab\377')")sh"_s << 3;
    QTest::newRow("bad byte in the middle") << uR"sh(-r -k "$(printf 'na\357ve')")sh"_s << 3;
    QTest::newRow("keyword cut at the end") << uR"sh(-r -k "$(printf 'ab\303')")sh"_s << 3;
    QTest::newRow("pattern of a lone lead byte") << uR"sh(-p "$(printf '\333')")sh"_s << 2;
    QTest::newRow("pattern cut in its last symbol")
        << uR"sh(--seed 1 -p "$(printf 'aa\360\237\230')")sh"_s << 4;
    // \342\202 are the first two of the three bytes of a euro sign. The option's name and its
    // value share one argument, so the index is 1.
    QTest::newRow("exclusions cut after =") << uR"sh("--exclude=$(printf 'x\342\202')")sh"_s << 1;
    QTest::newRow("encoded surrogate") << uR"sh(-r "--keyword=$(printf '\355\240\200')")sh"_s << 2;
    QTest::newRow("overlong slash") << uR"sh(-p "$(printf '\300\257')")sh"_s << 2;
}

void TestCli::invalidUtf8Arguments()
{
    QFETCH(QString, arguments);
    QFETCH(int, index);

    QProcess shell;
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" "_s + arguments, cliPath});
    QVERIFY(shell.waitForFinished(-1));
    QCOMPARE(shell.readAllStandardOutput(), QByteArray());
    QCOMPARE(shell.readAllStandardError(),
             usageText(u"Argument %1 is not valid UTF-8."_s.arg(index)));
    QCOMPARE(shell.exitCode(), 2);
}

// Both sides of the limit for the keyword, the pattern and the exclusions. An accepted row has an
// empty error and the core's password; a refused one has a message and no output.
void TestCli::textLimits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<QByteArray>("expected");

    const auto tooLong = [](const char *what) {
        return tooLongMessage(QLatin1StringView(what));
    };
    const QString longest = repeated(u"k"_s, 32767);
    const QString over = longest + u'k';
    const QStringList repeat{u"-r"_s, u"--date"_s, u"2026-03-01"_s};
    QTest::newRow("longest keyword")
        << repeat + QStringList{u"-k"_s, longest} << QString()
        << corePasswords(Options(), expectedRepeatSeed({2026, 3, 1}, longest), 1);
    QTest::newRow("keyword one unit over")
        << repeat + QStringList{u"-k"_s, over} << tooLong("The keyword") << QByteArray();
    QTest::newRow("keyword after =")
        << repeat + QStringList{u"--keyword="_s + over} << tooLong("The keyword") << QByteArray();
    // 16,384 symbols but 32,768 units, so the limit is seen to count units.
    QTest::newRow("surrogate pairs count twice")
        << repeat + QStringList{u"-k"_s, repeated(u"😀"_s, 16384)} << tooLong("The keyword")
        << QByteArray();

    Options longPattern;
    longPattern.pattern = repeated(u"a"_s, 32767);
    QTest::newRow("longest pattern")
        << QStringList{u"--seed"_s, u"3"_s, u"-p"_s, longPattern.pattern} << QString()
        << corePasswords(longPattern, 3, 1);
    QTest::newRow("pattern one unit over") << QStringList{u"-p"_s, longPattern.pattern + u'a'}
                                           << tooLong("The pattern") << QByteArray();
    // The dialog's field keeps a leading U+FEFF, so it takes room there too.
    QTest::newRow("leading U+FEFF counts in a pattern")
        << QStringList{u"-p"_s, u'\uFEFF' + longPattern.pattern} << tooLong("The pattern")
        << QByteArray();

    Options longExclusions;
    longExclusions.exclusions = repeated(u"x"_s, 32767);
    QTest::newRow("longest exclusions")
        << QStringList{u"--seed"_s, u"3"_s, u"-x"_s, longExclusions.exclusions} << QString()
        << corePasswords(longExclusions, 3, 1);
    QTest::newRow("exclusions one unit over")
        << QStringList{u"-x"_s, longExclusions.exclusions + u'x'} << tooLong("The exclusion text")
        << QByteArray();
    QTest::newRow("leading U+FEFF counts in exclusions")
        << QStringList{u"--exclude="_s + u'\uFEFF' + longExclusions.exclusions}
        << tooLong("The exclusion text") << QByteArray();
}

void TestCli::textLimits()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QByteArray, expected);

    const CliRun run = runCli(arguments);
    if (error.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
    } else {
        QCOMPARE(run.err, usageText(error));
        QCOMPARE(run.exitCode, 2);
    }
    QCOMPARE(run.out, expected);
}

void TestCli::coreDumpsOffWhileWaiting()
{
    // A limit of 0 inherited from the shell would prove nothing, so lift ours for the child.
    rlimit own{};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &own), 0);
    rlimit lifted = own;
    // The soft limit goes up to the hard one, which needs no privilege. The child takes its limits
    // over when it starts, so this comes before spawnCli() and our own limit is put back right
    // after.
    lifted.rlim_cur = own.rlim_max;
    if (::setrlimit(RLIMIT_CORE, &lifted) != 0 || lifted.rlim_cur == 0)
        QSKIP("The hard core-file limit is 0 here, so the program's own setting cannot show.");

    int keywordPipe[2];
    QCOMPARE(::pipe2(keywordPipe, O_CLOEXEC), 0);
    // The pipe stays empty, so the program waits for its keyword for as long as the test needs to
    // look at it.
    const pid_t pid = spawnCli({u"-r"_s}, keywordPipe[0], -1);
    ::setrlimit(RLIMIT_CORE, &own);
    ::close(keywordPipe[0]);
    QVERIFY(pid > 0);

    // Blocked in the read of the keyword (anon_pipe_read on newer kernels).
    const bool waiting = waitForState(pid, [](const QByteArray &, const QByteArray &wchan) {
        // The ending fits both pipe_read and anon_pipe_read.
        return wchan.endsWith("pipe_read");
    });
    QList<QByteArray> limit;
    // Read while the program is held in its wait; once it has ended and been waited for, this file
    // is gone.
    for (const QByteArray &line : procFile(pid, "limits").split('\n')) {
        if (line.startsWith("Max core file size"))
            limit.append(line);
    }
    ::write(keywordPipe[1], "key\n", 4);
    ::close(keywordPipe[1]);
    // The program has its keyword and ends before the first check, so a failing check leaves no
    // child behind.
    const int status = waitStatus(pid);

    QVERIFY(waiting);
    QCOMPARE(limit.size(), 1);
    const QList<QByteArray> fields = limit.constFirst().simplified().split(' ');
    QCOMPARE(fields.size(), 7); // "Max core file size <soft> <hard> bytes"
    // After the four words of the name, field 4 is the soft limit and field 5 the hard one. With
    // the hard one at 0 too, an unprivileged process cannot raise the limit again.
    QCOMPARE(fields[4], "0");
    QCOMPARE(fields[5], "0");
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// "%1" marks the place of the keyword, which the test makes anew for each run. The rows cover the
// forms in which it can reach the program.
void TestCli::keywordGoneFromMemory_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fromStdin");

    QTest::newRow("-k X") << QStringList{u"-k"_s, u"%1"_s} << false;
    QTest::newRow("-kX") << QStringList{u"-k%1"_s} << false;
    QTest::newRow("--keyword=X") << QStringList{u"--keyword=%1"_s} << false;
    QTest::newRow("stdin") << QStringList() << true;
}

void TestCli::keywordGoneFromMemory()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fromStdin);

    // A fresh keyword each run, non-ASCII so that its UTF-8 and UTF-16 forms both show.
    QString keyword = u"Grüße-"_s;
    // 24 random letters make it practically impossible that a hit comes from anything but this
    // run's keyword.
    for (int i = 0; i < 24; ++i)
        keyword += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    for (QString &argument : arguments)
        argument.replace(u"%1"_s, keyword);
    // The greatest length, so that the password is a distinctive text to look for in memory.
    const QStringList common{u"-r"_s, u"--date"_s, u"2026-03-01"_s, u"-l"_s,
                             QString::number(maxLength)};

    // Output into a pipe that is already full: the program blocks in its write, after the
    // seed and the password are made, and holds still while its memory is read.
    int out[2];
    // Not blocking for now, so that the filling loop ends with a failed write when the pipe is
    // full instead of hanging the test.
    QCOMPARE(::pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
    ::fcntl(out[1], F_SETPIPE_SZ, 4096);
    const QByteArray filler(4096, 'f');
    // The exact number of bytes put in, which drain() later takes off the front to leave the
    // program's own output.
    qsizetype filled = 0;
    for (ssize_t n; (n = ::write(out[1], filler.constData(), size_t(filler.size()))) > 0;)
        filled += n;
    // The child's writes must block, and so must our reads.
    QCOMPARE(::fcntl(out[0], F_SETFL, 0), 0);
    // Each end has its own status flags, so both are cleared. Close-on-exec is a flag of the
    // descriptor and is not affected.
    QCOMPARE(::fcntl(out[1], F_SETFL, 0), 0);

    int in[2];
    QCOMPARE(::pipe2(in, O_CLOEXEC), 0);
    // Our copies of the child's ends are closed right after. While out[1] stayed open here,
    // drain() would never see the end of the output.
    const pid_t pid = spawnCli(common + arguments, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    QVERIFY(pid > 0);
    if (fromStdin)
        QVERIFY(writeAllTo(in[1], keyword.toUtf8() + '\n'));
    ::close(in[1]);

    // anon_pipe_write on newer kernels.
    const bool blocked = waitForState(pid, [](const QByteArray &, const QByteArray &wchan) {
        // Reaching this state shows that the password is made and the program is held in its
        // write, the moment at which the keyword must be gone.
        return wchan.endsWith("pipe_write");
    });
    Options options;
    options.length = maxLength;
    const QByteArray password
        = corePasswords(options, expectedRepeatSeed({2026, 3, 1}, keyword), 1);
    const QByteArray utf8 = keyword.toUtf8();
    // The raw bytes of the code units in the machine's own order, two for each: 30 units give 60
    // bytes.
    const QByteArray utf16(reinterpret_cast<const char *>(keyword.utf16()), keyword.size() * 2);
    // The password goes in without its line feed, since the program may hold the two apart.
    const MemoryScan scan = scanMemory(pid, {utf8, utf16, password.chopped(1)});

    // Draining comes after the scan and before the wait: it frees the program from its write.
    // Waiting first would leave both sides waiting for each other.
    QByteArray output = drain(out[0], filled);
    ::close(out[0]);
    const int status = waitStatus(pid);

    QVERIFY(blocked);
    if (!scan.readable)
        QSKIP("Reading another process's memory needs CAP_SYS_PTRACE, since the program makes"
              " itself non-dumpable.");
    // The scan works: the password the program is writing is found where it sits.
    QVERIFY(scan.hits.value(2) > 0);
    // A zero counts as proof because the password was found by the same scan in the same memory.
    QCOMPARE(scan.hits.value(0), 0); // UTF-8
    QCOMPARE(scan.hits.value(1), 0); // UTF-16
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // Shows that the program had the right keyword and finished its output after being held.
    QCOMPARE(output, password);
}
#endif

// A main function with a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
