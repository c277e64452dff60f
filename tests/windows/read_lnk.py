#!/usr/bin/python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the target and the working directory of a Windows shortcut (.lnk), one per line."""
import struct
import sys

data = open(sys.argv[1], 'rb').read()
assert struct.unpack_from('<I', data, 0)[0] == 0x4C, 'not a shell link'
flags = struct.unpack_from('<I', data, 0x14)[0]
pos = 0x4C
if flags & 0x1:  # HasLinkTargetIDList
    pos += 2 + struct.unpack_from('<H', data, pos)[0]
target = ''
if flags & 0x2:  # HasLinkInfo
    size, header, info_flags, _, base, _, suffix = struct.unpack_from('<7I', data, pos)
    def ansi(at):
        end = data.index(b'\0', at)
        return data[at:end].decode('mbcs' if sys.platform == 'win32' else 'latin-1')
    if info_flags & 1:
        target = ansi(pos + base) + ansi(pos + suffix)
        if header >= 0x24:
            ubase = struct.unpack_from('<I', data, pos + 0x1C)[0]
            end = pos + ubase
            while data[end:end + 2] != b'\0\0':
                end += 2
            target = data[pos + ubase:end].decode('utf-16-le')
    pos += size
unicode = bool(flags & 0x80)
strings = {}
for bit, name in ((0x4, 'name'), (0x8, 'relative'), (0x10, 'workdir'), (0x20, 'args'),
                  (0x40, 'icon')):
    if flags & bit:
        count = struct.unpack_from('<H', data, pos)[0]
        pos += 2
        width = 2 if unicode else 1
        raw = data[pos:pos + count * width]
        strings[name] = raw.decode('utf-16-le' if unicode else 'latin-1')
        pos += count * width
print(target)
print(strings.get('workdir', ''))
