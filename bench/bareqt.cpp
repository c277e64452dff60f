// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords benchmark baseline: a plain Qt Core program, for start-up and bulk cost.
// One QString per password from buffered system randomness; no options, no generator rules.
// It asks the system source for about as many bytes as its passwords need, never more than a
// block: filling a whole block for one password (RDRAND on some processors) cost more than the
// password itself and made every program beside it look fast.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const long count = argc > 1 ? std::atol(argv[1]) : 1;
    const QString symbols = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                            "~!@#$%^&*()-_=+|/?.>,<[{]}:;"_s;
    const quint32 n = quint32(symbols.size());
    const quint32 acceptBelow = 256 / n * n;

    std::array<quint32, 4096> block{};
    const auto *bytes = reinterpret_cast<const unsigned char *>(block.data());
    std::size_t used = sizeof block;
    std::size_t filled = sizeof block;
    // 16 symbols at 180 of 256 bytes accepted: about 23 bytes a password, and a margin.
    constexpr long bytesPerPassword = 24;
    QByteArray out;
    out.reserve(1 << 16);
    for (long i = 0; i < count; ++i) {
        QString password;
        password.reserve(16);
        while (password.size() < 16) {
            if (used == filled) {
                const long wanted = (count - i) * bytesPerPassword;
                const qsizetype words
                    = qBound<qsizetype>(1, qsizetype((wanted + 3) / 4), qsizetype(block.size()));
                QRandomGenerator::system()->fillRange(block.data(), words);
                filled = std::size_t(words) * sizeof(quint32);
                used = 0;
            }
            const unsigned b = bytes[used++];
            if (b < acceptBelow)
                password.append(symbols.at(qsizetype(b % n)));
        }
        out.append(password.toLatin1());
        out.append('\n');
        if (out.size() > (1 << 16) - 32) {
            std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return 0;
}
