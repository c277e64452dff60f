// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: making a batch of passwords without freezing the window.
#pragma once

#include "generator/batch.h"
#include "generator/options.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct BatchResult
{
    QList<QString> passwords;
    // The largest that `measure` gave them; 0 without one.
    qint64 largestMeasure = 0;
};

// Makes `count` passwords, each from the system's CSPRNG. Keeps the event loop turning while it
// works, takes no user input meanwhile, and shows a progress dialog with Cancel once the batch
// runs longer than about half a second. Returns nothing when the user cancels.
// `meanwhile` runs once on the calling thread while the workers make the first passwords;
// `measure` runs on the workers for each password they make.
// The options must have passed checkOptions().
std::optional<BatchResult> runBatch(const Options &options, int count, QWidget *parent,
                                    const std::function<void()> &meanwhile = {},
                                    PasswordMeasure measure = {});

// For tests, which must not depend on how fast the machine makes passwords. The program leaves
// both alone.
struct BatchTestSeam
{
    // How long a batch runs before its progress dialog comes up: a shorter one opens its list
    // without a progress dialog flashing by.
    int progressDelayMs = 500;
    // While set and true, a batch is not over even when every password is made: its progress
    // dialog stays up and Cancel still works. Asked on the calling thread after every pass of
    // its event loop, whether the batch is over or not.
    std::function<bool()> held;
};
BatchTestSeam &batchTestSeam();
