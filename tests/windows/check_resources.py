#!/usr/bin/python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows resources of the built zimbrelpass.exe, read back from the program file with
wrestool: the icon group IDI_ICON1 is the project's icon, and the version block holds its values.

check_resources.py EXE ICO VENDOR
"""
import struct
import subprocess
import sys
import tempfile

FIXED = {
    'signature': 0xFEEF04BD,
    'file version': (1, 1, 2, 0),
    'product version': (1, 1, 2, 0),
    'flags mask': 0x3F,
    'flags': 0,
    'os': 0x4,         # VOS__WINDOWS32
    'type': 0x1,       # VFT_APP
    'subtype': 0,
    'date': (0, 0),
}
# The maker's name comes from the build, which states it once.
STRINGS = [
    ('Comments', 'Zimbrel Passwords'),
    ('CompanyName', '{vendor}'),
    ('FileDescription', 'Random passwords generation software'),
    ('FileVersion', '1.1.2'),
    ('InternalName', 'Zimbrel Passwords'),
    ('LegalCopyright', '\u00a9 2009-2026 {vendor}'),
    ('OriginalFilename', 'zimbrelpass.exe'),
    ('ProductName', 'Zimbrel Passwords'),
    ('ProductVersion', '1.1.2'),
]

problems = []


def check(what, actual, expected):
    if actual != expected:
        problems.append(f'{what}: {actual!r}, expected {expected!r}')


def wrestool(*args):
    return subprocess.run(['wrestool', *args], check=True, capture_output=True).stdout


def parse_block(data, offset):
    """One version block: (key, value bytes, value length, type, children, end offset)."""
    length, value_length, kind = struct.unpack_from('<HHH', data, offset)
    end = offset + length
    pos = offset + 6
    key_end = pos
    while data[key_end:key_end + 2] != b'\0\0':
        key_end += 2
    key = data[pos:key_end].decode('utf-16-le')
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child = parse_block(data, pos)
        children.append(child)
        pos = (child[-1] + 3) & ~3
    return key, value, kind, children, end


def main():
    exe, ico, vendor = sys.argv[1:4]
    listing = wrestool('-l', exe).decode()
    print(listing, end='')
    check('icon group', "--type=14 --name='IDI_ICON1' --language=1033" in listing, True)
    check('version block', '--type=16 --name=1 --language=1033' in listing, True)

    # The group's one entry and its image against the .ico file's one entry and image.
    with open(ico, 'rb') as f:
        icon_file = f.read()
    _, _, count = struct.unpack_from('<HHH', icon_file, 0)
    check('images in the .ico file', count, 1)
    entry = icon_file[6:6 + 12]
    size, offset = struct.unpack_from('<II', icon_file, 6 + 8)
    group = wrestool('-x', '--raw', '--type=14', '--name=IDI_ICON1', exe)
    check('group header', struct.unpack_from('<HHH', group, 0), (0, 1, 1))
    check('group entry (size, colours, planes, bits, bytes)', group[6:6 + 12], entry)
    image_id = struct.unpack_from('<H', group, 6 + 12)[0]
    image = wrestool('-x', '--raw', '--type=3', f'--name={image_id}', exe)
    check('icon image equals the image of images/zimbrelpass.ico',
          image == icon_file[offset:offset + size], True)

    data = wrestool('-x', '--raw', '--type=16', '--name=1', exe)
    key, value, _, children, _ = parse_block(data, 0)
    check('root key', key, 'VS_VERSION_INFO')
    words = struct.unpack('<13I', value)

    def version(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    fixed = {
        'signature': words[0], 'file version': version(words[2], words[3]),
        'product version': version(words[4], words[5]), 'flags mask': words[6],
        'flags': words[7], 'os': words[8], 'type': words[9], 'subtype': words[10],
        'date': (words[11], words[12]),
    }
    for name, expected in FIXED.items():
        check(name, fixed[name], expected)

    check('blocks', [c[0] for c in children], ['StringFileInfo', 'VarFileInfo'])
    tables = children[0][3]
    check('string tables', [t[0] for t in tables], ['040904B0'])
    strings = [(s[0], s[1].decode('utf-16-le').rstrip('\0')) for s in tables[0][3]]
    check('strings in order', strings,
          [(key, value.format(vendor=vendor)) for key, value in STRINGS])
    translation = children[1][3][0]
    check('translation key', translation[0], 'Translation')
    check('translation', struct.unpack('<HH', translation[1]), (0x0409, 1200))

    if problems:
        print('FAIL:\n  ' + '\n  '.join(problems), file=sys.stderr)
        sys.exit(1)
    print('OK: icon group and version block as expected')


if __name__ == '__main__':
    main()
