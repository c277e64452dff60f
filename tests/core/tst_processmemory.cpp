// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: both programs' first call turns core dumps off. This test process makes
// the call itself; the real dialog is checked from outside in tests/e2e/coredump_e2e.sh.
#include "generator/processmemory.h"

#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

class TestProcessMemory final : public QObject
{
    Q_OBJECT

private slots:
    void coreDumpsOff()
    {
#ifdef Q_OS_UNIX
        // Allowed before, as after "ulimit -c unlimited", where the hard limit lets it.
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &limit), 0);
        limit.rlim_cur = limit.rlim_max;
        QCOMPARE(::setrlimit(RLIMIT_CORE, &limit), 0);
#endif
#ifdef Q_OS_LINUX
        QCOMPARE(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
#endif
        protectProcessMemory();
#ifdef Q_OS_UNIX
        QCOMPARE(::getrlimit(RLIMIT_CORE, &limit), 0);
        QCOMPARE(limit.rlim_cur, rlim_t(0));
        QCOMPARE(limit.rlim_max, rlim_t(0));
#endif
#ifdef Q_OS_LINUX
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
#endif
    }
};

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "tst_processmemory.moc"
