// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: keeping the process's memory to itself.
#include "processmemory.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

void protectProcessMemory()
{
#ifdef Q_OS_UNIX
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}
