// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: turns the arguments into one generation request.
// Reading the flags is kept apart from mapping them: the preset first, then explicit choices.
#include "commandline.h"

#include "process.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr quint64 maxCliCount = 0xFFFFFFFFu; // a stream, unlike the dialog's batch
constexpr quint64 maxSeed = 0xFFFFFFFFu;

// Every flag of the program, in the order --help lists them.
struct Flags
{
    QCommandLineOption length{
        {u"l"_s, u"length"_s},
        u"Password length, 1 to %1 (default %2)."_s.arg(maxLength).arg(Options{}.length),
        u"N"_s};
    QCommandLineOption letterCase{
        {u"c"_s, u"case"_s}, u"Letter case: all, lower or upper (default all)."_s, u"CASE"_s};
    QCommandLineOption letters{u"letters"_s, u"Use letters (default)."_s};
    QCommandLineOption noLetters{u"no-letters"_s, u"Use no letters."_s};
    QCommandLineOption digits{{u"d"_s, u"digits"_s}, u"Use digits (default)."_s};
    QCommandLineOption noDigits{u"no-digits"_s, u"Use no digits."_s};
    QCommandLineOption special{{u"s"_s, u"special"_s}, u"Use special symbols."_s};
    QCommandLineOption noSpecial{u"no-special"_s, u"Use no special symbols (default)."_s};
    QCommandLineOption exclude{
        {u"x"_s, u"exclude"_s},
        u"Symbols to leave out; may be empty (default \"%1\")."_s.arg(defaultExclusions),
        u"TEXT"_s};
    QCommandLineOption pattern{
        {u"p"_s, u"pattern"_s},
        u"Pattern, one symbol per character: a lower case, A upper case, 1 digit, @ special;"
        " any other character gives a lower-case letter. Overrides length, case and kinds."_s,
        u"TEXT"_s};
    QCommandLineOption quality{
        {u"q"_s, u"quality"_s},
        u"Strength preset 0 to %1, as the dialog's slider."_s.arg(lastPreset),
        u"0..%1"_s.arg(lastPreset)};
    QCommandLineOption count{
        {u"n"_s, u"count"_s}, u"Number of passwords, one per line (default 1)."_s, u"N"_s};
    QCommandLineOption repeat{
        {u"r"_s, u"repeat"_s},
        u"Repeatable password from --date and the keyword: the seed of the generator is"
        " month + day + year + the sum of the keyword's UTF-16 code units. So for one date"
        " and one set of options there are only a few thousand such passwords (a keyword of"
        " up to 20 ASCII characters sums to at most 2,540), and anyone who knows the settings"
        " can try them all in a moment. Use it to make the same password again, not to protect"
        " anything valuable: Random mode (the default) is for that."_s};
    QCommandLineOption date{u"date"_s, u"Date for --repeat (default today)."_s, u"YYYY-MM-DD"_s};
    QCommandLineOption keyword{
        {u"k"_s, u"keyword"_s},
        u"Keyword for --repeat. Unsafe: it stays in the shell history and the process list;"
        " leave it out to type it at the prompt or pipe it on standard input."_s,
        u"TEXT"_s};
    QCommandLineOption seed{
        u"seed"_s,
        u"Use the repeatable generator seeded with N (0 to 4294967295); further passwords"
        " use N+1, N+2, ..."_s,
        u"N"_s};
    QCommandLineOption entropy{
        u"entropy"_s,
        u"Make no password: print the strength of the options, the Shannon entropy of one"
        " password in bits with two decimals. In Random mode, log2 of the number of passwords"
        " the options allow, each equally likely; with --repeat, what is left to guess for someone"
        " who knows the date and the options, at most 11.3 bits (no keyword is read)."_s};
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Show the version."_s};

    QList<QCommandLineOption> all() const
    {
        return {length,    letterCase, letters, noLetters, digits, noDigits, special,
                noSpecial, exclude,    pattern, quality,   count,  repeat,   date,
                keyword,   seed,       entropy, help,      version};
    }
};

const QString description
    = u"Generates passwords as Zimbrel Passwords does, one per line on standard output.\n"
      "The defaults are the dialog's starting state (quality 4). --quality is applied first;\n"
      "the other options then change its choices. Of a pair such as --digits and\n"
      "--no-digits, the one given last wins.\n"
      "\n"
      "Output is UTF-8, and every password ends with a single line feed (\"\\n\", never\n"
      "CR LF, also on Windows), so the output pipes the same on every system.\n"
      "\n"
      "With --repeat, the password depends only on the date, the keyword and the options,\n"
      "and equals the dialog's Repeat-mode password. Without --keyword, the keyword is read\n"
      "as one line from standard input (at a terminal or console, with a prompt and\n"
      "without echo). A keyword, pattern or exclusion text is UTF-8 of at most 32,767\n"
      "UTF-16 code units, the most the dialog's fields take.\n"
      "Repeat mode is for making the same password again, not for secrets: see --repeat.\n"
      "Warning: a keyword given with --keyword stays in the shell history and is visible\n"
      "to other users in the process list.\n"
      "\n"
      "Exit status: 0 on success (also when the reader closes the pipe early), 1 when the\n"
      "options leave nothing to draw from or the output cannot be written, 2 on a usage error."_s;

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

ParsedCommandLine finished(ParsedCommandLine::Action action, const QString &text)
{
    ParsedCommandLine result;
    result.action = action;
    result.text = text;
    return result;
}

ParsedCommandLine usageError(const QString &message)
{
    return finished(ParsedCommandLine::Action::UsageError, message);
}

// Edits between two names, a swap of neighbours counting as one (optimal string alignment).
int editDistance(const QString &a, const QString &b)
{
    // Three rows of the optimal string alignment table are enough.
    const qsizetype n = b.size();
    std::vector<int> before(size_t(n + 1)), previous(size_t(n + 1)), current(size_t(n + 1));
    for (qsizetype j = 0; j <= n; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= n; ++j) {
            const size_t k = size_t(j);
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[k] = std::min({previous[k] + 1, current[k - 1] + 1, previous[k - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[k] = std::min(current[k], before[k - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[size_t(n)];
}

// The nearest long option to a mistyped one, one or two edits away; empty when none is.
QString nearestLongOption(const QString &typed, const Flags &flags)
{
    QString best;
    int bestDistance = 3;
    for (const QCommandLineOption &option : flags.all()) {
        for (const QString &name : option.names()) {
            if (name.size() < 2)
                continue;
            const int distance = editDistance(typed, name);
            if (distance > 0 && distance < bestDistance) {
                best = name;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// A hint for the first unknown option that was typed as a long one (--name or --name=value).
QString suggestion(const QCommandLineParser &parser, const Flags &flags,
                   const QStringList &arguments)
{
    for (const QString &unknown : parser.unknownOptionNames()) {
        const QString longForm = u"--"_s + unknown;
        const bool typedLong
            = std::any_of(arguments.cbegin() + 1, arguments.cend(), [&](const QString &a) {
                  return a == longForm || a.startsWith(longForm + u'=');
              });
        if (!typedLong)
            continue;
        if (const QString near = nearestLongOption(unknown, flags); !near.isEmpty())
            return u"Did you mean '--%1'?"_s.arg(near);
    }
    return {};
}

// Whether the option of this name, without its dashes, takes a value.
bool takesValue(const QList<QCommandLineOption> &all, const QString &name)
{
    return std::any_of(all.cbegin(), all.cend(), [&](const QCommandLineOption &o) {
        return !o.valueName().isEmpty() && o.names().contains(name);
    });
}

// Whether `argument` leaves the next one to be its option's value: "--exclude", "-x", or short
// options run together whose first one that takes a value comes last ("-sx").
bool wantsValue(const QString &argument, const QList<QCommandLineOption> &all)
{
    if (argument.startsWith(u"--"))
        return !argument.contains(u'=') && takesValue(all, argument.sliced(2));
    if (argument.size() < 2 || argument[0] != u'-')
        return false;
    for (qsizetype k = 1; k < argument.size(); ++k) {
        if (takesValue(all, QString(argument[k])))
            return k == argument.size() - 1;
    }
    return false;
}

// "--keyword=X" becomes "--keyword" "X" for every option that takes a value. Qt's parser
// copies the tail of every "--" argument into a temporary it frees without wiping, while a
// value in an argument of its own is only shared; so the keyword leaves no copy behind.
// The system's help switch ("/?" on Windows) becomes "--help", unless it is an option's value,
// as in "-x /?".
QStringList splitAssignments(const QStringList &arguments, const Flags &flags)
{
    const QList<QCommandLineOption> all = flags.all();
    const QString helpSwitch = platformHelpSwitch();
    QStringList split;
    split.reserve(arguments.size() * 2);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (i > 0 && argument == u"--") {
            split.append(arguments.mid(i));
            break;
        }
        if (i > 0 && !helpSwitch.isEmpty() && argument == helpSwitch
            && !(i > 1 && wantsValue(arguments[i - 1], all))) {
            split.append(u"--help"_s);
            continue;
        }
        const qsizetype assign = argument.indexOf(u'=');
        if (i > 0 && argument.startsWith(u"--") && assign > 2) {
            if (takesValue(all, argument.sliced(2, assign - 2))) {
                split.append(argument.first(assign));
                split.append(argument.sliced(assign + 1));
                continue;
            }
        }
        split.append(argument);
    }
    return split;
}

// Reading: the flags themselves, help and version; nothing when generation is asked for.
std::optional<ParsedCommandLine> readFlags(QCommandLineParser &parser, const Flags &flags,
                                           const QStringList &arguments)
{
    parser.setApplicationDescription(description);
    parser.addOptions(flags.all());
    if (!parser.parse(splitAssignments(arguments, flags))) {
        QString message = parser.errorText();
        if (const QString hint = suggestion(parser, flags, arguments); !hint.isEmpty())
            message += u'\n' + hint;
        return usageError(message);
    }
    if (parser.isSet(flags.help)) {
        QString text = parser.helpText();
        // Qt names the program as it was invoked, which may be a long path.
        text.replace(0, text.indexOf(u'\n'), u"Usage: zimbrelpass-cli [options]"_s);
        return finished(ParsedCommandLine::Action::Help, text);
    }
    if (parser.isSet(flags.version))
        return finished(ParsedCommandLine::Action::Version,
                        u"zimbrelpass-cli %1\n"_s.arg(QCoreApplication::applicationVersion()));
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return usageError(u"Unexpected argument '%1'."_s.arg(extra.constFirst()));
    return std::nullopt;
}

// Mapping, part one: the options record, in the dialog's order. Returns an error message.
std::optional<QString> mapOptions(const QCommandLineParser &parser, const Flags &flags,
                                  Options &options)
{
    if (parser.isSet(flags.quality)) {
        const QString text = parser.value(flags.quality);
        const auto value = parseWhole(text, lastPreset);
        if (!value)
            return rangeError(u"quality"_s, text, 0, lastPreset);
        applyQualityPreset(options, int(*value));
    }
    if (parser.isSet(flags.length)) {
        const QString text = parser.value(flags.length);
        const auto value = parseWhole(text, maxLength);
        if (!value || *value < 1)
            return rangeError(u"length"_s, text, 1, maxLength);
        options.length = int(*value);
    }
    if (parser.isSet(flags.letterCase)) {
        const QString text = parser.value(flags.letterCase);
        if (text == u"all")
            options.letterCase = LetterCase::Both;
        else if (text == u"lower")
            options.letterCase = LetterCase::Lower;
        else if (text == u"upper")
            options.letterCase = LetterCase::Upper;
        else
            return u"Invalid case '%1': expected all, lower or upper."_s.arg(text);
    }

    struct Switch
    {
        const QCommandLineOption &on;
        const QCommandLineOption &off;
        bool Options::*field;
    };
    const Switch switches[] = {{flags.letters, flags.noLetters, &Options::letters},
                               {flags.digits, flags.noDigits, &Options::digits},
                               {flags.special, flags.noSpecial, &Options::special}};
    // optionNames() keeps the order of the command line, so the last of a pair decides.
    for (const QString &name : parser.optionNames()) {
        for (const Switch &s : switches) {
            if (s.on.names().contains(name))
                options.*s.field = true;
            else if (s.off.names().contains(name))
                options.*s.field = false;
        }
    }

    if (parser.isSet(flags.exclude)) {
        options.exclusions = parser.value(flags.exclude);
        if (options.exclusions.size() > maxFieldLength)
            return tooLongText(u"The exclusion text"_s);
    }
    if (parser.isSet(flags.pattern)) {
        options.pattern = parser.value(flags.pattern);
        if (options.pattern.size() > maxFieldLength)
            return tooLongText(u"The pattern"_s);
    }
    return std::nullopt;
}

// Mapping, part two: how many passwords and where their randomness comes from.
std::optional<QString> mapSource(const QCommandLineParser &parser, const Flags &flags,
                                 CliRequest &request)
{
    if (parser.isSet(flags.count)) {
        const QString text = parser.value(flags.count);
        const auto value = parseWhole(text, maxCliCount);
        if (!value || *value < 1)
            return rangeError(u"count"_s, text, 1, maxCliCount);
        request.count = quint32(*value);
    }
    if (parser.isSet(flags.seed)) {
        const QString text = parser.value(flags.seed);
        const auto value = parseWhole(text, maxSeed);
        if (!value)
            return rangeError(u"seed"_s, text, 0, maxSeed);
        request.source = SeedSource::Seed;
        request.seed = quint32(*value);
    }

    request.entropy = parser.isSet(flags.entropy);
    // A seed's passwords are as guessable as the seed, which is given: the figure would mislead.
    if (request.entropy && request.source == SeedSource::Seed)
        return u"--entropy and --seed cannot be used together."_s;
    if (request.entropy && parser.isSet(flags.keyword))
        return u"--entropy reads no keyword: leave out --keyword."_s;

    if (!parser.isSet(flags.repeat)) {
        // Without --repeat these would be ignored and give a random password the user might
        // take for a repeatable one.
        if (parser.isSet(flags.date))
            return u"--date needs --repeat."_s;
        if (parser.isSet(flags.keyword))
            return u"--keyword needs --repeat."_s;
        return std::nullopt;
    }
    if (request.source == SeedSource::Seed)
        return u"--repeat and --seed cannot be used together."_s;
    // Each further password would come from the same seed and be the same password.
    if (request.count > 1)
        return u"--repeat makes one password; a count above 1 is refused."_s;
    request.source = SeedSource::Repeat;
    request.date = QDate::currentDate();
    if (parser.isSet(flags.date)) {
        const QString text = parser.value(flags.date);
        const auto value = parseDate(text);
        if (!value)
            return u"Invalid date '%1': expected a real date as YYYY-MM-DD."_s.arg(text);
        request.date = *value;
    }
    if (parser.isSet(flags.keyword)) {
        // Shares its buffer with the parser's copy, so wiping it later wipes both.
        request.keyword = parser.value(flags.keyword);
        if (request.keyword->size() > maxFieldLength)
            return tooLongText(u"The keyword"_s);
    }
    return std::nullopt;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    const Flags flags;
    QCommandLineParser parser;
    if (auto done = readFlags(parser, flags, arguments))
        return *std::move(done);

    ParsedCommandLine result;
    if (auto error = mapOptions(parser, flags, result.request.options))
        return usageError(*error);
    if (auto error = mapSource(parser, flags, result.request))
        return usageError(*error);
    result.action = ParsedCommandLine::Action::Generate;
    return result;
}

QString tooLongText(const QString &what)
{
    return u"%1 is longer than %2 UTF-16 code units, the most the dialog's fields take."_s.arg(
        what, QString::number(maxFieldLength));
}
