// Zimbrel Passwords command line: turns the arguments into one generation request.
// Flags are applied in the dialog's order: the strength preset first, then explicit choices.
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr quint64 maxCount = 0xFFFFFFFFu;
constexpr quint64 maxSeed = 0xFFFFFFFFu;

// Plain decimal digits only: no sign, no blanks, no hex, so that "-1" or "1e3" are not
// silently read as something else.
std::optional<quint64> parseWhole(const QString &text, quint64 maximum)
{
    // 19 digits always fit in 64 bits, so the range check below cannot be fooled by a wrap.
    if (text.isEmpty() || text.size() > 19)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > maximum)
        return std::nullopt;
    return value;
}

QString rangeError(const QString &what, const QString &value, quint64 low, quint64 high)
{
    return u"Invalid %1 '%2': expected a whole number from %3 to %4."_s.arg(what, value)
        .arg(low)
        .arg(high);
}

// Strictly YYYY-MM-DD, and a day the calendar has (2026-02-30 is refused, not moved on).
std::optional<QDate> parseDate(const QString &text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const auto year = parseWhole(text.mid(0, 4), 9999);
    const auto month = parseWhole(text.mid(5, 2), 99);
    const auto day = parseWhole(text.mid(8, 2), 99);
    if (!year || !month || !day)
        return std::nullopt;
    const QDate date{int(*year), int(*month), int(*day)};
    if (!date.isValid())
        return std::nullopt;
    return date;
}

ParsedCommandLine usageError(const QString &message)
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::UsageError;
    result.text = message;
    return result;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Generates passwords as Zimbrel Passwords does, one per line on standard output.\n"
        "The defaults are the dialog's starting state (quality 4). --quality is applied first;\n"
        "the other options then change its choices. Of a pair such as --digits and\n"
        "--no-digits, the one given last wins.\n"
        "\n"
        "With --repeat, the password depends only on the date, the keyword and the options,\n"
        "and equals the dialog's Repeat-mode password. Without --keyword, the keyword is read\n"
        "as one line from standard input (at a terminal, with a prompt and without echo).\n"
        "Warning: a keyword given with --keyword stays in the shell history and is visible\n"
        "to other users in the process list.\n"
        "\n"
        "Exit status: 0 on success (also when the reader closes the pipe early), 1 when the\n"
        "options leave nothing to draw from or the output cannot be written, 2 on a usage error."_s);

    const QCommandLineOption length({u"l"_s, u"length"_s},
                                    u"Password length, 1 to 999 (default 8)."_s, u"N"_s);
    const QCommandLineOption letterCase(
        {u"c"_s, u"case"_s}, u"Letter case: all, lower or upper (default all)."_s, u"CASE"_s);
    const QCommandLineOption letters(u"letters"_s, u"Use letters (default)."_s);
    const QCommandLineOption noLetters(u"no-letters"_s, u"Use no letters."_s);
    const QCommandLineOption digits({u"d"_s, u"digits"_s}, u"Use digits (default)."_s);
    const QCommandLineOption noDigits(u"no-digits"_s, u"Use no digits."_s);
    const QCommandLineOption special({u"s"_s, u"special"_s}, u"Use special symbols."_s);
    const QCommandLineOption noSpecial(u"no-special"_s, u"Use no special symbols (default)."_s);
    const QCommandLineOption exclude(
        {u"x"_s, u"exclude"_s},
        u"Symbols to leave out; may be empty (default \"%1\")."_s.arg(defaultExclusions),
        u"TEXT"_s);
    const QCommandLineOption pattern(
        {u"p"_s, u"pattern"_s},
        u"Pattern, one symbol per character: a lower case, A upper case, 1 digit, @ special;"
        " any other character gives a lower-case letter. Overrides length, case and kinds."_s,
        u"TEXT"_s);
    const QCommandLineOption quality(
        {u"q"_s, u"quality"_s}, u"Strength preset 0 to 8, as the dialog's slider."_s, u"0..8"_s);
    const QCommandLineOption count({u"n"_s, u"count"_s},
                                   u"Number of passwords, one per line (default 1)."_s, u"N"_s);
    const QCommandLineOption repeat({u"r"_s, u"repeat"_s},
                                    u"Repeatable password from --date and the keyword."_s);
    const QCommandLineOption date(u"date"_s, u"Date for --repeat (default today)."_s,
                                  u"YYYY-MM-DD"_s);
    const QCommandLineOption keyword(
        {u"k"_s, u"keyword"_s},
        u"Keyword for --repeat. Unsafe: it stays in the shell history and the process list;"
        " leave it out to type it at the prompt or pipe it on standard input."_s,
        u"TEXT"_s);
    const QCommandLineOption seed(
        u"seed"_s,
        u"Use the repeatable generator seeded with N (0 to 4294967295); further passwords"
        " use N+1, N+2, ..."_s,
        u"N"_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Show the version."_s);

    parser.addOptions({length, letterCase, letters, noLetters, digits, noDigits, special, noSpecial,
                       exclude, pattern, quality, count, repeat, date, keyword, seed, help,
                       version});

    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    ParsedCommandLine result;
    if (parser.isSet(help)) {
        result.action = ParsedCommandLine::Action::Help;
        // Qt names the program as it was invoked, which may be a long path.
        result.text = parser.helpText();
        result.text.replace(0, result.text.indexOf(u'\n'), u"Usage: zimbrelpass-cli [options]"_s);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ParsedCommandLine::Action::Version;
        result.text = u"zimbrelpass-cli %1\n"_s.arg(QCoreApplication::applicationVersion());
        return result;
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return usageError(u"Unexpected argument '%1'."_s.arg(extra.constFirst()));

    CliRequest &request = result.request;
    Options &options = request.options;

    if (parser.isSet(quality)) {
        const QString text = parser.value(quality);
        const auto value = parseWhole(text, maxQuality);
        if (!value)
            return usageError(rangeError(u"quality"_s, text, 0, maxQuality));
        applyQualityPreset(options, int(*value));
    }
    if (parser.isSet(length)) {
        const QString text = parser.value(length);
        const auto value = parseWhole(text, 999);
        if (!value || *value < 1)
            return usageError(rangeError(u"length"_s, text, 1, 999));
        options.length = int(*value);
    }
    if (parser.isSet(letterCase)) {
        const QString text = parser.value(letterCase);
        if (text == u"all")
            options.letterCase = LetterCase::Both;
        else if (text == u"lower")
            options.letterCase = LetterCase::Lower;
        else if (text == u"upper")
            options.letterCase = LetterCase::Upper;
        else
            return usageError(u"Invalid case '%1': expected all, lower or upper."_s.arg(text));
    }
    // optionNames() keeps the order of the command line, so the last of a pair decides.
    for (const QString &name : parser.optionNames()) {
        if (name == u"letters")
            options.letters = true;
        else if (name == u"no-letters")
            options.letters = false;
        else if (name == u"d" || name == u"digits")
            options.digits = true;
        else if (name == u"no-digits")
            options.digits = false;
        else if (name == u"s" || name == u"special")
            options.special = true;
        else if (name == u"no-special")
            options.special = false;
    }
    if (parser.isSet(exclude))
        options.exclusions = parser.value(exclude);
    if (parser.isSet(pattern))
        options.pattern = parser.value(pattern);

    if (parser.isSet(count)) {
        const QString text = parser.value(count);
        const auto value = parseWhole(text, maxCount);
        if (!value || *value < 1)
            return usageError(rangeError(u"count"_s, text, 1, maxCount));
        request.count = quint32(*value);
    }

    if (parser.isSet(seed)) {
        const QString text = parser.value(seed);
        const auto value = parseWhole(text, maxSeed);
        if (!value)
            return usageError(rangeError(u"seed"_s, text, 0, maxSeed));
        request.source = SeedSource::Seed;
        request.seed = quint32(*value);
    }

    if (parser.isSet(repeat)) {
        if (request.source == SeedSource::Seed)
            return usageError(u"--repeat and --seed cannot be used together."_s);
        // Each further password would come from the same seed and be the same password.
        if (request.count > 1)
            return usageError(u"--repeat makes one password; a count above 1 is refused."_s);
        request.source = SeedSource::Repeat;
        request.date = QDate::currentDate();
        if (parser.isSet(date)) {
            const QString text = parser.value(date);
            const auto value = parseDate(text);
            if (!value)
                return usageError(
                    u"Invalid date '%1': expected a real date as YYYY-MM-DD."_s.arg(text));
            request.date = *value;
        }
        if (parser.isSet(keyword))
            request.keyword = parser.value(keyword);
    } else {
        // Without --repeat these would be ignored and give a random password the user might
        // take for a repeatable one.
        if (parser.isSet(date))
            return usageError(u"--date needs --repeat."_s);
        if (parser.isSet(keyword))
            return usageError(u"--keyword needs --repeat."_s);
    }

    result.action = ParsedCommandLine::Action::Generate;
    return result;
}
