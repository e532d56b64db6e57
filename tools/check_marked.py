#!/usr/bin/env python3
"""Fails on a text a person reads that is not marked for translation.

Every string literal holding a Chinese character must stand inside a
QT_TRANSLATE_NOOP(...) mark, and so must every literal with words in it that
goes to a message box, a widget's text or the command line's output (the
calls listed in SINKS). Comments are no texts; the command line's option
descriptions are its manual, in English, and not checked.

usage: check_marked.py SOURCE_DIR...
       check_marked.py --self-test
"""
import os
import re
import sys

# Calls whose arguments a person reads.
SINKS = re.compile(
    r'\b(?:(?:Report|PrintErr|PrintOut|message|confirm|setWindowTitle|setText|setToolTip|setPlainText|'
    r'showPortPanel|setPanel0|setStatusText|addMenu|QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|'
    r'QAction|QMessageBox)\s*\(|reason\s*=|k(?:Msg|Caption|Title)\w*\s*=|k\w*Text\s*=)')
MARK = re.compile(r'QT_TRANSLATE_NOOP\(\s*"[a-z]+"\s*,')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Ideographs: a full-width colon alone is punctuation, not a text.
CJK = re.compile('[\u3400-\u9fff]')
# Bytes for the printer that happen to hold Chinese (a test label) say so at the line's end.
NOT_SHOWN = '// printer bytes'
WORDS = re.compile(r'[A-Za-z]{2,}[ ,.!?][A-Za-z]|[A-Za-z]{3,}')
# Names, not texts: they read the same in every language.
NAMES = {'kova: ', '\\nkova: ', 'kova', 'SOH', 'STX', 'CR', '<SOH>', '<STX>', '<CR>', 'sss', 'COM1', 'LPT1', 'LPT2',
         'ToolBar1', 'ToolBar3', 'Arial', 'TPH<-->SCAN:', 'Flag1', 'Flag2', 'hh:mm:ss', 'PortSet',
         'dialout', 'lp'}


def strip_comments(text):
    # Preprocessor lines (includes) are no texts either.
    text = re.sub(r'(?m)^[ \t]*#.*$', '', text)
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            end = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, end)) # keeps line numbers true
            i = end
        elif text[i] == '"':
            m = LITERAL.match(text, i)
            if not m:
                out.append(text[i])
                i += 1
                continue
            out.append(m.group(0))
            i = m.end()
        elif text[i] == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def marked_spans(text):
    spans = []
    for m in MARK.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == '"':
                lm = LITERAL.match(text, i)
                i = lm.end() if lm else i + 1
                continue
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        spans.append((m.start(), i))
    return spans


def sink_spans(text):
    spans = []
    for m in SINKS.finditer(text):
        i = m.end()
        if not text[m.end() - 1] == '(':
            # "reason = ..." up to the end of the statement
            j = text.find(';', i)
            spans.append((m.start(), j if j >= 0 else len(text)))
            continue
        depth = 1
        while i < len(text) and depth:
            if text[i] == '"':
                lm = LITERAL.match(text, i)
                i = lm.end() if lm else i + 1
                continue
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        spans.append((m.start(), i))
    return spans


def inside(pos, spans):
    return any(a <= pos < b for a, b in spans)


def check(path, original=None):
    if original is None:
        with open(path, encoding='utf-8') as f:
            original = f.read()
    exempt = {i + 1 for i, line in enumerate(original.split('\n')) if line.rstrip().endswith(NOT_SHOWN)}
    text = strip_comments(original)
    marks = marked_spans(text)
    sinks = sink_spans(text)
    problems = []
    for m in LITERAL.finditer(text):
        if inside(m.start(), marks):
            continue
        body = m.group(1)
        line = text.count('\n', 0, m.start()) + 1
        if line in exempt:
            continue
        if CJK.search(body):
            problems.append('%s:%d: unmarked text "%s"' % (path, line, body))
        elif inside(m.start(), sinks) and WORDS.search(body) and body not in NAMES:
            problems.append('%s:%d: unmarked message "%s"' % (path, line, body))
    return problems


# Each snippet with how many texts the check must find in it.
SELF_TEST = [
    ('const char* a = "打开文件失败";', 1),
    ('label->setText("Port name");', 1),
    ('box.setWindowTitle(QT_TRANSLATE_NOOP("link", "Port name"));', 0),
    ('const char* a = QT_TRANSLATE_NOOP("config", "端口"\n    "名称");', 0),
    ('// 注释\n/* 多行\n注释 */ int x = 1;', 0),
    ('"\\x02" "标签", // printer bytes', 0),
    ('constexpr const char* kMsgGone = "Port gone!";', 1),
    ('name.ends_with("：");', 0),
    ('/* a\nb */\nconst char* a = "中";', 1),
]


def self_test():
    failed = 0
    for snippet, expected in SELF_TEST:
        found = check('snippet', snippet)
        if len(found) != expected:
            print('expected %d, found %s in: %s' % (expected, found, snippet))
            failed += 1
    # Line numbers stay true past a block comment.
    if check('snippet', SELF_TEST[-1][0]) != ['snippet:3: unmarked text "中"']:
        print('wrong line: %s' % check('snippet', SELF_TEST[-1][0]))
        failed += 1
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    problems = []
    for top in sys.argv[1:]:
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    problems += check(os.path.join(root, name))
    for p in problems:
        print(p)
    print('%d unmarked texts' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
