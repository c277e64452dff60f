// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: strict decoding of outside text, and wiping of secrets.
// The keyword passes through here, so nothing of it is left behind once the seed is made.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <optional>

// The whole text in one pass: a sequence cut off at the end is refused like any other bad
// byte, and a leading U+FEFF is kept as a character, as the dialog's fields keep it.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

// Overwrites memory in a way the compiler cannot drop as a dead store.
void wipeMemory(void *data, std::size_t size);
// Overwrites the text in place, in every copy that shares its buffer, then empties it.
void wipe(QString &text);
void wipe(QByteArray &bytes);
