// Zimbrel Passwords command line: the real program against the core called in-process.
// Both front ends fill the same options record, so the same options must give the same lines.
#include "generator/generator.h"
#include "generator/options.h"
#include "generator/randomsource.h"
#include "generator/symbols.h"
#include "generator/version.h"

#include <QProcess>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString cliPath = QStringLiteral(ZIMBREL_CLI_PATH);

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(cliPath, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray corePasswords(const Options &options, quint32 firstSeed, quint32 count)
{
    QByteArray lines;
    for (quint32 i = 0; i < count; ++i) {
        CrtRandom random(firstSeed + i);
        lines += generatePassword(options, random).password.toUtf8() + '\n';
    }
    return lines;
}

Options preset(int value)
{
    Options options;
    applyQualityPreset(options, value);
    return options;
}

// Written out here rather than taken from the core, so a decoding fault in either shows.
quint32 expectedRepeatSeed(QDate date, const QString &keyword)
{
    quint32 sum = quint32(date.month() + date.day() + date.year());
    for (const QChar c : keyword)
        sum += c.unicode();
    return sum;
}

// Reads from a pty master until needle shows up or time runs out.
QByteArray readPty(int fd, const QByteArray &needle, int timeoutMs = 10000)
{
    QByteArray seen;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && !seen.contains(needle)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        seen.append(chunk, n);
    }
    return seen;
}

struct PtyChild
{
    pid_t pid = -1;
    int master = -1;
    int slave = -1; // our own handle, so the terminal's mode outlives the child
};

PtyChild startOnPty(const QStringList &arguments)
{
    QList<QByteArray> storage{QFile::encodeName(cliPath)};
    for (const QString &argument : arguments)
        storage.append(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    PtyChild child;
    child.pid = ::forkpty(&child.master, nullptr, nullptr, nullptr);
    if (child.pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child.pid > 0)
        child.slave = ::open(::ptsname(child.master), O_RDWR | O_NOCTTY);
    return child;
}

bool echoOn(int fd)
{
    termios mode{};
    return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

int waitStatus(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        QTest::qWait(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

} // namespace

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
    void invalidUtf8();
    void terminalPromptHidesKeyword();
    void terminalRestoredOnSignal();
    void randomPasswords();
    void countStreams();
    void closedPipeEndsQuietly();
    void outputFailures_data();
    void outputFailures();
    void helpAndVersion();
};

void TestCli::sameAsCore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Options>("options");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<quint32>("count");

    Options special16;
    special16.special = true;
    special16.length = 16;
    special16.exclusions.clear();
    Options lower;
    lower.letterCase = LetterCase::Lower;
    Options upperNoDigits;
    upperNoDigits.letterCase = LetterCase::Upper;
    upperNoDigits.digits = false;
    Options q8Override = preset(8);
    q8Override.special = false;
    q8Override.length = 20;
    Options lengthBeforeQuality = preset(8);
    lengthBeforeQuality.length = 20;
    Options noDigits;
    noDigits.digits = false;
    Options onlyDigits;
    onlyDigits.letters = false;
    Options pattern;
    pattern.pattern = u"aa11AA@1a"_s;
    Options unicodePattern;
    unicodePattern.pattern = u"ü A1@✓"_s;
    unicodePattern.exclusions = u"äabcXYZ"_s;
    Options longest;
    longest.length = 999;
    longest.special = true;
    Options compact = special16;
    compact.length = 12;
    compact.exclusions = Options().exclusions;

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
    QTest::newRow("bulk benchmark options")
        << QStringList{u"-l"_s, u"16"_s, u"-s"_s, u"-x"_s, u""_s, u"--seed"_s, u"3"_s} << special16
        << 3u << 1u;
    QTest::newRow("empty exclusions with =")
        << QStringList{u"--length=16"_s, u"--special"_s, u"--exclude="_s, u"--seed=3"_s}
        << special16 << 3u << 1u;
    QTest::newRow("compacted short options")
        << QStringList{u"-sd"_s, u"-l12"_s, u"--seed"_s, u"5"_s} << compact << 5u << 1u;
    QTest::newRow("lower case") << QStringList{u"-c"_s, u"lower"_s, u"--seed"_s, u"11"_s} << lower
                                << 11u << 1u;
    QTest::newRow("upper case, no digits")
        << QStringList{u"--case"_s, u"upper"_s, u"--no-digits"_s, u"--seed"_s, u"11"_s}
        << upperNoDigits << 11u << 1u;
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
    QTest::newRow("length 999") << QStringList{u"-l"_s, u"999"_s, u"-s"_s, u"--seed"_s, u"1"_s}
                                << longest << 1u << 1u;
    QTest::newRow("count gives consecutive seeds")
        << QStringList{u"-n"_s, u"5"_s, u"--seed"_s, u"1000"_s} << Options() << 1000u << 5u;
    QTest::newRow("seeds wrap at 2^32")
        << QStringList{u"-n"_s, u"4"_s, u"--seed"_s, u"4294967294"_s} << Options() << 4294967294u
        << 4u;
}

void TestCli::sameAsCore()
{
    QFETCH(QStringList, arguments);
    QFETCH(Options, options);
    QFETCH(quint32, seed);
    QFETCH(quint32, count);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, corePasswords(options, seed, count));
}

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
    QTest::newRow("empty keyword")
        << QStringList{u"-r"_s, u"--date"_s, u"2024-02-29"_s, u"-k"_s, u""_s} << Options()
        << QDate(2024, 2, 29) << QString();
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

void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("refusal");

    QTest::newRow("no kind") << QStringList{u"--no-letters"_s, u"--no-digits"_s}
                             << int(Refusal::NoKind);
    QTest::newRow("no kind, with a pattern")
        << QStringList{u"--no-letters"_s, u"--no-digits"_s, u"-p"_s, u"a1"_s}
        << int(Refusal::NoKind);
    QTest::newRow("no kind in Repeat mode")
        << QStringList{u"-r"_s, u"-k"_s, u"x"_s, u"--no-letters"_s, u"--no-digits"_s}
        << int(Refusal::NoKind);
    QTest::newRow("digits all excluded")
        << QStringList{u"--no-letters"_s, u"-x"_s, numericSymbols} << int(Refusal::NoDigits);
    QTest::newRow("pattern digit all excluded")
        << QStringList{u"-p"_s, u"a1"_s, u"-x"_s, numericSymbols} << int(Refusal::NoDigits);
    QTest::newRow("lower case all excluded")
        << QStringList{u"-c"_s, u"lower"_s, u"-x"_s, lowerCaseSymbols} << int(Refusal::NoLowerCase);
    QTest::newRow("upper case all excluded")
        << QStringList{u"-c"_s, u"upper"_s, u"-x"_s, upperCaseSymbols} << int(Refusal::NoUpperCase);
    QTest::newRow("special all excluded")
        << QStringList{u"-s"_s, u"-x"_s, specialSymbols} << int(Refusal::NoSpecial);
}

void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, refusal);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QByteArray text = refusalText(Refusal(refusal));
    QVERIFY(!text.isEmpty());
    QCOMPARE(run.err, "zimbrelpass-cli: " + text + '\n');
    if (Refusal(refusal) == Refusal::NoKind)
        QCOMPARE(text, "Symbol pattern is empty!");
}

void TestCli::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const auto range = [](const char *what, const char *value, const char *high) {
        return u"Invalid %1 '%2': expected a whole number from %3."_s.arg(
            QLatin1StringView(what), QLatin1StringView(value), QLatin1StringView(high));
    };

    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << u"Unknown option 'bogus'."_s;
    QTest::newRow("unknown short option") << QStringList{u"-Z"_s} << u"Unknown option 'Z'."_s;
    QTest::newRow("missing value") << QStringList{u"-l"_s} << u"Missing value after '-l'."_s;
    QTest::newRow("stray argument")
        << QStringList{u"--seed"_s, u"1"_s, u"extra"_s} << u"Unexpected argument 'extra'."_s;
    QTest::newRow("length not a number")
        << QStringList{u"-l"_s, u"abc"_s} << range("length", "abc", "1 to 999");
    QTest::newRow("length 0") << QStringList{u"-l"_s, u"0"_s} << range("length", "0", "1 to 999");
    QTest::newRow("length 1000") << QStringList{u"--length"_s, u"1000"_s}
                                 << range("length", "1000", "1 to 999");
    QTest::newRow("length negative")
        << QStringList{u"--length=-5"_s} << range("length", "-5", "1 to 999");
    QTest::newRow("length with blank")
        << QStringList{u"-l"_s, u" 8"_s} << range("length", " 8", "1 to 999");
    QTest::newRow("count 0") << QStringList{u"-n"_s, u"0"_s}
                             << range("count", "0", "1 to 4294967295");
    QTest::newRow("count too large")
        << QStringList{u"-n"_s, u"4294967296"_s} << range("count", "4294967296", "1 to 4294967295");
    QTest::newRow("quality 9") << QStringList{u"-q"_s, u"9"_s} << range("quality", "9", "0 to 8");
    QTest::newRow("seed too large") << QStringList{u"--seed"_s, u"4294967296"_s}
                                    << range("seed", "4294967296", "0 to 4294967295");
    QTest::newRow("seed hex") << QStringList{u"--seed"_s, u"0x10"_s}
                              << range("seed", "0x10", "0 to 4294967295");
    QTest::newRow("seed huge") << QStringList{u"--seed"_s, u"99999999999999999999999"_s}
                               << range("seed", "99999999999999999999999", "0 to 4294967295");
    QTest::newRow("bad case") << QStringList{u"-c"_s, u"mixed"_s}
                              << u"Invalid case 'mixed': expected all, lower or upper."_s;
    QTest::newRow("30 February") << QStringList{
        u"-r"_s, u"--date"_s, u"2026-02-30"_s, u"-k"_s,
        u"a"_s} << u"Invalid date '2026-02-30': expected a real date as YYYY-MM-DD."_s;
    QTest::newRow("date without leading zeros")
        << QStringList{u"-r"_s, u"--date"_s, u"2026-2-3"_s, u"-k"_s, u"a"_s}
        << u"Invalid date '2026-2-3': expected a real date as YYYY-MM-DD."_s;
    QTest::newRow("date in another order")
        << QStringList{u"-r"_s, u"--date"_s, u"03.02.2026"_s, u"-k"_s, u"a"_s}
        << u"Invalid date '03.02.2026': expected a real date as YYYY-MM-DD."_s;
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
}

void TestCli::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err), u"zimbrelpass-cli: "_s + message + u'\n');
}

void TestCli::keywordFromStdin_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("keyword");

    QTest::newRow("line") << QByteArray("secret\n") << u"secret"_s;
    QTest::newRow("no final line feed") << QByteArray("secret") << u"secret"_s;
    QTest::newRow("CR LF") << QByteArray("secret\r\n") << u"secret"_s;
    QTest::newRow("only the first line") << QByteArray("first\nsecond\n") << u"first"_s;
    QTest::newRow("blanks kept") << QByteArray(" spaced \n") << u" spaced "_s;
    QTest::newRow("empty line") << QByteArray("\n") << QString();
    QTest::newRow("non-ASCII") << u"Grüße✓\n"_s.toUtf8() << u"Grüße✓"_s;
    QTest::newRow("surrogate pair") << u"😀 key\n"_s.toUtf8() << u"😀 key"_s;
}

void TestCli::keywordFromStdin()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, keyword);

    const QStringList common{u"-r"_s, u"--date"_s, u"2025-11-30"_s, u"-s"_s};
    const CliRun piped = runCli(common, input);
    QCOMPARE(piped.err, QByteArray());
    QCOMPARE(piped.exitCode, 0);
    const CliRun given = runCli(common + QStringList{u"--keyword"_s, keyword});
    QCOMPARE(piped.out, given.out);

    Options options;
    options.special = true;
    QCOMPARE(piped.out, corePasswords(options, expectedRepeatSeed({2025, 11, 30}, keyword), 1));

    // Nothing at all is not an empty keyword.
    const CliRun none = runCli(common, QByteArray());
    QCOMPARE(none.exitCode, 2);
    QCOMPARE(none.out, QByteArray());
    QCOMPARE(none.err, "zimbrelpass-cli: No keyword on standard input.\n");
}

void TestCli::invalidUtf8()
{
    const CliRun piped = runCli({u"-r"_s}, QByteArray("ab\xff\n"));
    QCOMPARE(piped.exitCode, 2);
    QCOMPARE(piped.out, QByteArray());
    QCOMPARE(piped.err, "zimbrelpass-cli: The keyword on standard input is not valid UTF-8.\n");

    // QProcess can only pass valid text, so let the shell make the stray byte.
    QProcess shell;
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" -r -k \"$(printf 'ab\\377')\""_s, cliPath});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 2);
    QCOMPARE(shell.readAllStandardOutput(), QByteArray());
    QCOMPARE(shell.readAllStandardError(), "zimbrelpass-cli: Argument 3 is not valid UTF-8.\n");
}

void TestCli::terminalPromptHidesKeyword()
{
    const QStringList common{u"-r"_s, u"--date"_s, u"2024-05-06"_s};
    const QByteArray keyword = u"Grüße✓"_s.toUtf8();
    const CliRun given = runCli(common + QStringList{u"-k"_s, QString::fromUtf8(keyword)});
    QCOMPARE(given.exitCode, 0);
    // The terminal turns each line feed into CR LF.
    const QByteArray expected = given.out.chopped(1) + "\r\n";

    PtyChild child = startOnPty(common);
    QVERIFY(child.pid > 0);
    QVERIFY(child.slave >= 0);
    QVERIFY(readPty(child.master, "Keyword: ").endsWith("Keyword: "));
    QVERIFY(!echoOn(child.slave));
    QCOMPARE(::write(child.master, keyword.constData(), size_t(keyword.size())),
             ssize_t(keyword.size()));
    QCOMPARE(::write(child.master, "\r", 1), ssize_t(1)); // the Return key
    const QByteArray shown = readPty(child.master, expected);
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

    QVERIFY(readPty(child.master, "Keyword: ").endsWith("Keyword: "));
    QVERIFY(!echoOn(child.slave));
    QCOMPARE(::write(child.master, "half", 4), ssize_t(4));
    QCOMPARE(::write(child.master, "\x03", 1), ssize_t(1)); // Ctrl+C
    const int status = waitStatus(child.pid);
    const bool restored = echoOn(child.slave);
    ::close(child.slave);
    ::close(child.master);

    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGINT);
    QVERIFY(restored);
}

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
    for (const QByteArray &line : lines.first(500)) {
        QCOMPARE(line.size(), 12);
        for (const char c : line) {
            QVERIFY(allowed.contains(QLatin1Char(c)));
            QVERIFY2(!Options().exclusions.contains(QLatin1Char(c)), line.constData());
        }
        distinct.insert(line);
    }
    // Anything but a fresh random source would repeat itself.
    QCOMPARE(distinct.size(), 500);
}

void TestCli::countStreams()
{
    constexpr quint32 count = 200000;
    const CliRun run = runCli({u"-n"_s, QString::number(count), u"--seed"_s, u"77"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count('\n'), qsizetype(count));
    QVERIFY(run.out.startsWith(corePasswords(Options(), 77, 3)));
    QVERIFY(run.out.endsWith(corePasswords(Options(), 77 + count - 2, 2)));
}

void TestCli::closedPipeEndsQuietly()
{
    // 10,000,000 passwords are far more than the pipe holds, so writes go on after head left.
    QProcess shell;
    shell.start(u"/bin/bash"_s,
                {u"-c"_s, u"\"$0\" -n 10000000 | head -n 1; exit ${PIPESTATUS[0]}"_s, cliPath});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(shell.readAllStandardOutput().size(), 9);
}

void TestCli::outputFailures_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("disk full") << u">/dev/full"_s
                               << QByteArray("zimbrelpass-cli: Cannot write the passwords: ");
    // Else the passwords would go into whatever descriptor Qt opens next.
    QTest::newRow("stdout closed")
        << u">&-"_s << QByteArray("zimbrelpass-cli: Standard output is closed.\n");
}

void TestCli::outputFailures()
{
    QFETCH(QString, redirection);
    QFETCH(QByteArray, message);

    QProcess shell;
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" -n 100000 "_s + redirection, cliPath});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitCode(), 1);
    const QByteArray err = shell.readAllStandardError();
    QVERIFY2(err.startsWith(message), err.constData());
    QCOMPARE(err.count('\n'), 1);
}

void TestCli::helpAndVersion()
{
    for (const QString &flag : {u"-h"_s, u"--help"_s}) {
        const CliRun run = runCli({flag});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QString help = QString::fromUtf8(run.out).simplified();
        QVERIFY(help.contains(u"Usage: zimbrelpass-cli [options]"_s));
        QVERIFY(help.contains(u"stays in the shell history"_s));
        QVERIFY(help.contains(u"process list"_s));
        for (const QString &option :
             {u"--length"_s, u"--case"_s, u"--no-letters"_s, u"--no-digits"_s, u"--no-special"_s,
              u"--exclude"_s, u"--pattern"_s, u"--quality"_s, u"--count"_s, u"--repeat"_s,
              u"--date"_s, u"--keyword"_s, u"--seed"_s, u"--version"_s})
            QVERIFY2(help.contains(option), qPrintable(option));
    }
    for (const QString &flag : {u"-v"_s, u"--version"_s}) {
        const CliRun run = runCli({flag});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("zimbrelpass-cli " ZIMBREL_VERSION "\n"));
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
