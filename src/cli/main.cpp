// Zimbrel Passwords command line: the dialog's generator for scripts and terminals.
// Same options record, same core, so the same options give the dialog's password.
#include "cli/commandline.h"
#include "cli/keywordinput.h"
#include "cli/passwordwriter.h"
#include "generator/generator.h"
#include "generator/randomsource.h"
#include "generator/version.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int exitFailure = 1; // a refusal of the generator, or output that cannot be written
constexpr int exitUsage = 2;

void writeText(FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fflush(stream);
}

int fail(int code, const QString &message)
{
    writeText(stderr, u"zimbrelpass-cli: %1\n"_s.arg(message));
    return code;
}

// Arguments are UTF-8 whatever the locale says; a keyword in another encoding would
// silently give another password, so it is refused instead.
std::optional<QStringList> decodeArguments(int argc, char *argv[], QString &error)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder(QByteArrayView(argv[i]));
        if (decoder.hasError()) {
            error = u"Argument %1 is not valid UTF-8."_s.arg(i);
            return std::nullopt;
        }
        arguments.append(std::move(text));
    }
    return arguments;
}

int writeFailed(const PasswordWriter &writer)
{
    // The reader went away (| head -1): it has what it wanted, so that is no failure.
    if (writer.error() == EPIPE)
        return 0;
    return fail(exitFailure, u"Cannot write the passwords: %1"_s.arg(
                                 QString::fromLocal8Bit(std::strerror(writer.error()))));
}

template<typename NextSeed>
int generateAll(const CliRequest &request, RandomSource &random, NextSeed seedNext)
{
    PasswordGenerator generator(request.options, random);
    PasswordWriter writer(STDOUT_FILENO);
    // count is at most 2^32 - 1, so the index cannot wrap before the end.
    for (quint32 i = 0; i < request.count; ++i) {
        seedNext(i);
        if (!writer.add(generator.generate()))
            return writeFailed(writer);
    }
    if (!writer.flush())
        return writeFailed(writer);
    return 0;
}

int run(CliRequest &request)
{
    // Refuse before anything is read or written, so a failed run leaves stdout empty.
    if (const Refusal refusal = checkOptions(request.options); refusal != Refusal::None)
        return fail(exitFailure, QString::fromUtf8(refusalText(refusal)));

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
            const KeywordInput input = readKeyword();
            if (!input.line)
                return fail(exitUsage, input.error);
            QStringDecoder decoder(QStringDecoder::Utf8);
            request.keyword = decoder(*input.line);
            if (decoder.hasError())
                return fail(exitUsage, u"The keyword on standard input is not valid UTF-8."_s);
        }
        CrtRandom random(repeatSeed(request.date, *request.keyword));
        return generateAll(request, random, [](quint32) {});
    }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed pipe must show up as EPIPE from write(), not kill us with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A closed standard descriptor would be reused by the next open(), and the passwords would
    // go into whatever Qt opened there; /dev/null holds the place instead.
    bool stdoutClosed = false;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            stdoutClosed = stdoutClosed || fd == STDOUT_FILENO;
            if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
                return exitFailure;
        }
    }

    QString error;
    const auto arguments = decodeArguments(argc, argv, error);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"zimbrelpass-cli"_s);
    QCoreApplication::setApplicationVersion(versionString);
    if (!arguments)
        return fail(exitUsage, error);

    if (stdoutClosed)
        return fail(exitFailure, u"Standard output is closed."_s);

    ParsedCommandLine parsed = parseCommandLine(*arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
    case ParsedCommandLine::Action::Version:
        writeText(stdout, parsed.text);
        return 0;
    case ParsedCommandLine::Action::UsageError:
        return fail(exitUsage, parsed.text);
    case ParsedCommandLine::Action::Generate:
        break;
    }
    return run(parsed.request);
}
