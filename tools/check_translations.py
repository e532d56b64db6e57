#!/usr/bin/env python3
"""Checks that translations/kova_en.ts holds exactly the texts marked in the
sources with QT_TRANSLATE_NOOP(context, ...), so that a new or changed text
cannot reach a user untranslated because lupdate was not run, and that each
text's context is its subsystem: the folder under src/ it lives in, or "kova"
for the command line.

usage: check_translations.py TS_FILE SOURCE_DIR...
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

MARK = re.compile(r'QT_TRANSLATE_NOOP\(\s*"([a-z]*)"\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}


def unescape(body):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def subsystem(path):
    parts = os.path.normpath(path).split(os.sep)
    if 'src' in parts:
        return parts[parts.index('src') + 1]
    return 'kova'


def marked(dirs, problems):
    texts = {}
    for top in dirs:
        for root, _, files in os.walk(top):
            for name in files:
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding='utf-8') as f:
                    for m in MARK.finditer(f.read()):
                        text = ''.join(unescape(b) for b in LITERAL.findall(m.group(2)))
                        if m.group(1) != subsystem(path):
                            problems.append('context "%s", not "%s": %s: %s' % (m.group(1), subsystem(path), path, text))
                        texts.setdefault(text, path)
    return texts


def main():
    ts, dirs = sys.argv[1], sys.argv[2:]
    catalogue = {}
    for message in ET.parse(ts).getroot().iter('message'):
        translation = message.find('translation')
        kind = translation.get('type') if translation is not None else None
        if kind not in ('obsolete', 'vanished'):
            catalogue[message.findtext('source') or ''] = kind != 'unfinished' and bool(translation.text)
    problems = []
    texts = marked(dirs, problems)
    problems += ['not in the catalogue (run lupdate): %s: %s' % (path, text)
                for text, path in sorted(texts.items()) if text not in catalogue]
    problems += ['not translated: %s' % text for text, done in sorted(catalogue.items())
                 if text in texts and not done]
    problems += ['no longer marked (run lupdate): %s' % text for text in sorted(catalogue) if text not in texts]
    for p in problems:
        print(p)
    print('%d marked texts, %d problems' % (len(texts), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
