// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: runs the catalogue fuzz target over files, for builds without libFuzzer.
//   zimbrel-catalogue-replay FILE|DIR...   reads each file (a folder's files in name order)
// through the program's file reader, as start-up does, and hands its bytes to the target.
#include "app/catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern int cataloguesLoaded;

int main(int argc, char **argv)
{
    int inputs = 0, unreadable = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        QStringList files{arg};
        if (QFileInfo(arg).isDir()) {
            files.clear();
            for (const QString &name : QDir(arg).entryList(QDir::Files, QDir::Name))
                files << QDir(arg).filePath(name);
        }
        for (const QString &file : files) {
            const std::optional<QByteArray> bytes = readCatalogueFile(file);
            if (!bytes) {
                ++unreadable;
                continue;
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes->constData()),
                                   size_t(bytes->size()));
            ++inputs;
        }
    }
    std::printf("%d inputs run (%d loaded), %d unreadable\n", inputs, cataloguesLoaded, unreadable);
    return inputs > 0 ? 0 : 1;
}
