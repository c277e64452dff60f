// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the dialog's generator for scripts and terminals.
// Same options record, same core, so the same options give the dialog's password.
#include "cli/commandline.h"
#include "cli/keywordinput.h"
#include "cli/passwordwriter.h"
#include "cli/process.h"
#include "cli/secrettext.h"
#include "generator/generator.h"
#include "generator/processmemory.h"
#include "generator/randomsource.h"
#include "generator/strength.h"
#include "generator/version.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr int exitFailure = 1; // a refusal of the generator, or output that cannot be written
constexpr int exitUsage = 2;

int fail(int code, const QString &message)
{
    writeStandardError(u"zimbrelpass-cli: %1\n"_s.arg(message));
    return code;
}

// A mistake on the command line: the conventional pointer to the help follows.
int usageFail(const QString &message)
{
    return fail(exitUsage, message + u"\nTry 'zimbrelpass-cli --help' for more information."_s);
}

// what: the text that could not be written, as "the passwords".
int writeFailed(const WriteResult &result, const QString &what)
{
    // The reader went away (| head -1): it has what it wanted, so that is no failure.
    if (result.outcome == WriteOutcome::ReaderGone)
        return 0;
    return fail(exitFailure, u"Cannot write %1: %2"_s.arg(what, result.reason));
}

template<typename NextSeed>
int generateAll(const CliRequest &request, RandomSource &random, NextSeed seedNext)
{
    PasswordWriter writer;
    // count is at most 2^32 - 1, so the index cannot wrap before the end.
    generatePassword(
        request.options, random, request.count,
        [&writer](const QString &password) { return writer.add(password); }, seedNext);
    if (writer.result().outcome != WriteOutcome::Written || !writer.flush())
        return writeFailed(writer.result(), u"the passwords"_s);
    return 0;
}

// A buffer of our own, so that wiping the arguments cannot reach it.
void unshare(QString &text)
{
    text = QString(text.constData(), text.size());
}

// The seed is all that generation needs, so every copy of the keyword goes as soon as it is
// made: the keyword itself, the decoded arguments and what the system keeps of argv.
void forgetKeyword(CliRequest &request, QStringList &arguments, int argc, char *argv[])
{
    unshare(request.options.pattern);
    unshare(request.options.exclusions);
    wipe(*request.keyword);
    request.keyword.reset();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        wipe(arguments[i]);
    wipeCommandLine(argc, argv);
}

int run(CliRequest &request, QStringList &arguments, int argc, char *argv[])
{
    // Refuse before anything is read or written, so a failed run leaves stdout empty.
    if (const Refusal refusal = checkOptions(request.options); refusal != Refusal::None) {
        QString message = QString::fromUtf8(refusalText(refusal));
        if (refusal == Refusal::NoKind)
            message += u"\nChoose a kind of symbol: --letters, --digits (-d) or --special (-s)."_s;
        return fail(exitFailure, message);
    }

    if (request.entropy) {
        const double bits = request.source == SeedSource::Repeat
                                ? repeatModeBits(request.options, request.date)
                                : randomModeBits(request.options);
        const QByteArray line = QByteArray::number(bits, 'f', 2) + " bits\n";
        const WriteResult written = writeStandardOutput(line.constData(), line.size());
        return written.outcome == WriteOutcome::Failed
                   ? writeFailed(written, u"the strength figure"_s)
                   : 0;
    }

    switch (request.source) {
    case SeedSource::System: {
        SystemRandom random;
        return generateAll(request, random, [](quint32) {});
    }
    case SeedSource::Seed: {
        CrtRandom random;
        // Unsigned arithmetic: seeds wrap from 4294967295 to 0.
        return generateAll(request, random, [&](quint32 i) { random.srand(request.seed + i); });
    }
    case SeedSource::Repeat: {
        if (!request.keyword) {
            KeywordInput input = readKeyword();
            if (!input.keyword)
                return fail(exitUsage, input.error);
            request.keyword = std::move(input.keyword);
        }
        request.seed = repeatSeed(request.date, *request.keyword);
        forgetKeyword(request, arguments, argc, argv);
        CrtRandom random(request.seed);
        return generateAll(request, random, [](quint32) {});
    }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A keyword may sit in the arguments from the first instruction on.
    protectProcessMemory();
    bool stdoutClosed = false;
    if (!prepareStandardStreams(stdoutClosed))
        return exitFailure;

    QString error;
    auto arguments = commandLineArguments(argc, argv, error);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"zimbrelpass-cli"_s);
    QCoreApplication::setApplicationVersion(versionString);
    if (!arguments)
        return usageFail(error);

    if (stdoutClosed)
        return fail(exitFailure, u"Standard output is closed."_s);

    ParsedCommandLine parsed = parseCommandLine(*arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
    case ParsedCommandLine::Action::Version: {
        const QByteArray text = parsed.text.toUtf8();
        const WriteResult written = writeStandardOutput(text.constData(), text.size());
        const QString what = parsed.action == ParsedCommandLine::Action::Help ? u"the help text"_s
                                                                              : u"the version"_s;
        return written.outcome == WriteOutcome::Failed ? writeFailed(written, what) : 0;
    }
    case ParsedCommandLine::Action::UsageError:
        return usageFail(parsed.text);
    case ParsedCommandLine::Action::Generate:
        break;
    }
    return run(parsed.request, *arguments, argc, argv);
}
