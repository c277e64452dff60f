// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: no clipboard markers beyond the ones secretMimeData sets everywhere.
#include "dialogs/secretclipboard_platform.h"

void addPlatformPrivacyFormats(QMimeData *) {}
