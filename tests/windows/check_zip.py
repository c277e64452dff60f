#!/usr/bin/python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The portable zip: exactly the files a Windows user needs, each program in its subsystem, and
every exe and DLL importing only DLLs of the zip or of Windows itself.

check_zip.py ZIP OBJDUMP BUILT-CATALOGUE...
"""
import os
import subprocess
import sys
import tempfile
import zipfile

# DLLs that every Windows 10 and 11 installation has in System32 (Qt 6 needs Windows 10).
WINDOWS_DLLS = {
    'advapi32.dll', 'authz.dll', 'comdlg32.dll', 'd3d11.dll', 'd3d9.dll', 'dwmapi.dll',
    'dwrite.dll', 'dxgi.dll', 'gdi32.dll', 'imm32.dll', 'kernel32.dll', 'mpr.dll',
    'msvcrt.dll', 'netapi32.dll', 'ole32.dll', 'oleaut32.dll', 'shcore.dll', 'shell32.dll',
    'shlwapi.dll', 'user32.dll', 'userenv.dll', 'uxtheme.dll', 'version.dll', 'winmm.dll',
    'ws2_32.dll', 'wtsapi32.dll',
    # API sets: names the Windows loader resolves itself.
    'api-ms-win-core-synch-l1-2-0.dll', 'api-ms-win-core-winrt-l1-1-0.dll',
    'api-ms-win-core-winrt-string-l1-1-0.dll',
}

EXPECTED = {
    'zimbrelpass.exe', 'zimbrelpass-cli.exe',
    'Qt6Core.dll', 'Qt6Gui.dll', 'Qt6Widgets.dll',
    'platforms/qwindows.dll', 'styles/qwindowsvistastyle.dll',
    'libstdc++-6.dll', 'libgcc_s_seh-1.dll', 'libwinpthread-1.dll',
    'LICENSE.txt', 'licenses/NOTICE.txt', 'licenses/Qt-LGPL-3.0.txt', 'licenses/Qt-copyright.txt',
    'licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt', 'licenses/GCC-copyright.txt',
    'licenses/MinGW-w64-copyright.txt',
}

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')

# Each licence text and a line that only the right text holds.
LICENCE_TEXTS = {
    'LICENSE.txt': 'GNU GENERAL PUBLIC LICENSE',
    'licenses/Qt-LGPL-3.0.txt': 'GNU LESSER GENERAL PUBLIC LICENSE',
    'licenses/Qt-copyright.txt': 'Upstream-Name: qtbase',
    'licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt': 'GCC RUNTIME LIBRARY EXCEPTION',
    'licenses/GCC-copyright.txt': 'GCC RUNTIME LIBRARY EXCEPTION',
    'licenses/MinGW-w64-copyright.txt': 'mingw-w64-libraries/winpthreads/*',
}

SUBSYSTEMS = {'zimbrelpass.exe': 'Windows GUI', 'zimbrelpass-cli.exe': 'Windows CUI'}


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def pe_info(objdump, path):
    out = subprocess.run([objdump, '-p', path], check=True, capture_output=True,
                         text=True).stdout
    imports = [line.split(':', 1)[1].strip() for line in out.splitlines()
               if line.strip().startswith('DLL Name:')]
    subsystem = next((line.split('(', 1)[1].rstrip(')') for line in out.splitlines()
                      if line.startswith('Subsystem')), None)
    return imports, subsystem


def check_licences(root):
    """The licence texts, in Windows line ends, and a Qt notice that quotes how Qt was built."""
    texts = {}
    for name, marker in LICENCE_TEXTS.items():
        with open(os.path.join(root, name), 'rb') as f:
            data = f.read()
        if data.count(b'\n') != data.count(b'\r\n'):
            fail(f'{name} does not end its lines with CR LF')
        texts[name] = data.decode('utf-8').replace('\r\n', '\n')
        if marker not in texts[name]:
            fail(f'{name} lacks "{marker}"')
    with open(os.path.join(SOURCE, 'LICENSE'), encoding='utf-8') as f:
        if texts['LICENSE.txt'] != f.read():
            fail('LICENSE.txt is not the program\'s LICENSE')
    with open(os.path.join(root, 'licenses/NOTICE.txt'), 'rb') as f:
        notice = f.read().decode('utf-8').replace('\r\n', '\n')
    described = subprocess.run(['bash', os.path.join(SOURCE, 'tools/windows/build-qt.sh'),
                                '--describe'], check=True, capture_output=True,
                               text=True).stdout.split()
    source_version, settings = described[0], described[1:]
    lines = {line.strip() for line in notice.splitlines()}
    missing = [s for s in settings if s not in lines]
    if missing:
        fail(f'NOTICE.txt lacks the Qt configure options {missing}')
    qt_version = source_version.split('+')[0]
    for needed in (f'Qt {qt_version}', "built unchanged from Debian's qt6-base source package", source_version,
                   'tools/windows/build-qt.sh', 'Qt-LGPL-3.0.txt', 'GCC-RUNTIME-LIBRARY-EXCEPTION.txt',
                   'MinGW-w64-copyright.txt'):
        if needed not in notice:
            fail(f'NOTICE.txt does not say "{needed}"')


def main():
    zip_path, objdump, *catalogues = sys.argv[1:]
    if not catalogues:
        fail('no built catalogues given')
    # Every catalogue of the build lies beside the program, where start-up finds it.
    expected = set(EXPECTED) | {os.path.basename(c) for c in catalogues}
    if not os.path.isfile(zip_path):
        fail(f'{zip_path} is missing: make the packages first (cpack in the build folder)')

    with zipfile.ZipFile(zip_path) as archive, tempfile.TemporaryDirectory() as tmp:
        names = [n for n in archive.namelist() if not n.endswith('/')]
        # One top folder named after the zip, so that unpacking gives a folder of its own.
        top = os.path.basename(zip_path)[:-len('.zip')] + '/'
        outside = [n for n in names if not n.startswith(top)]
        if outside:
            fail(f'files outside {top}: {outside}')
        files = {n[len(top):] for n in names}
        if files != expected:
            fail(f'missing {sorted(expected - files)}, unexpected {sorted(files - expected)}')
        archive.extractall(tmp)
        root = os.path.join(tmp, top)

        for catalogue in catalogues:
            name = os.path.basename(catalogue)
            with open(os.path.join(root, name), 'rb') as a, open(catalogue, 'rb') as b:
                if a.read() != b.read():
                    fail(f'{name} is not the catalogue of the build')

        check_licences(root)

        # Windows finds the DLLs in the program's folder; the plugins' imports are loaded by then.
        local = {f.lower() for f in files if '/' not in f and f.endswith('.dll')}
        problems = []
        for name in sorted(f for f in files if f.endswith(('.dll', '.exe'))):
            imports, subsystem = pe_info(objdump, os.path.join(root, name))
            if not imports:
                problems.append(f'{name}: no import table found')
            for dll in imports:
                if dll.lower() not in local and dll.lower() not in WINDOWS_DLLS:
                    problems.append(f'{name} imports {dll}, which is neither in the zip nor part of Windows')
            if name in SUBSYSTEMS and subsystem != SUBSYSTEMS[name]:
                problems.append(f'{name}: subsystem {subsystem}, expected {SUBSYSTEMS[name]}')
            print(f'{name}: {", ".join(imports)}')
        if problems:
            fail('\n  '.join(problems))
    print(f'OK: {len(files)} files, every import resolved')


if __name__ == '__main__':
    main()
