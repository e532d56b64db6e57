#!/usr/bin/env python3
"""Turns translations/kova_en.ts into a C++ table of {Chinese, English} pairs
sorted by the Chinese bytes, for the Qt-free Tr() in src/platform/Language.cpp.

Fails when a marked text has no finished translation, so that no window or
kova message falls back to Chinese under English unnoticed.

usage: gen_translations.py TS_FILE OUTPUT_INC
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

# One context per subsystem, as the program's kTextContexts lists them.
with open(os.path.join(os.path.dirname(__file__), '..', 'src', 'platform', 'Language.h'), encoding='utf-8') as f:
    CONTEXTS = re.findall(r'"([a-z]+)"', re.search(r'kTextContexts\[\] = \{(.*?)\}', f.read(), re.S).group(1))


def cxx(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif ch == '\n':
            out.append('\\n')
        elif ord(ch) < 0x20:
            out.append('\\%03o' % ord(ch))
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


def main():
    ts, output = sys.argv[1], sys.argv[2]
    table = {}
    problems = []
    for context in ET.parse(ts).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source') or ''
            translation = message.find('translation')
            kind = translation.get('type') if translation is not None else None
            if kind in ('obsolete', 'vanished'):
                continue
            if name not in CONTEXTS:
                problems.append('context %r (not one of %s): %s' % (name, ', '.join(CONTEXTS), source))
                continue
            english = translation.text if translation is not None else None
            if kind == 'unfinished' or not english:
                problems.append('no finished translation: %s' % source)
                continue
            # The table is keyed by the text: the same text reads the same in every context.
            if table.get(source, english) != english:
                problems.append('two translations: %s' % source)
            table[source] = english
    if problems:
        sys.stderr.write('%s:\n  %s\n' % (ts, '\n  '.join(problems)))
        return 1
    lines = ['// Generated from %s by tools/gen_translations.py; do not edit.' % ts.split('/')[-1]]
    for zh in sorted(table, key=lambda s: s.encode('utf-8')):
        lines.append('{%s, %s},' % (cxx(zh), cxx(table[zh])))
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
