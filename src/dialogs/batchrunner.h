// Zimbrel Passwords: making a batch of passwords without freezing the window.
#pragma once

#include "generator/options.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Makes `count` passwords, each from the system's CSPRNG. Keeps the event loop turning while it
// works, takes no user input meanwhile, and shows a progress dialog with Cancel once the batch
// runs longer than about half a second. Returns nothing when the user cancels.
// `meanwhile` runs once on the calling thread while the workers make the first passwords.
// The options must have passed checkOptions().
std::optional<QList<QString>> runBatch(const Options &options, int count, QWidget *parent,
                                       const std::function<void()> &meanwhile = {});
