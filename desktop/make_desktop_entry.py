#!/usr/bin/env python3
"""Writes the program's menu entry, with the wizard of every boot medium, the
removal and the restart into the boot medium as its desktop actions.

    make_desktop_entry.py GERMAN ENGLISH OUTPUT

GERMAN and ENGLISH are the catalogue sources; the texts are the install
manifest's shortcut texts, whose %s is the product name (entry 785), as the
manifest fills them; the media wizard's name is the program's own, with its
English beside it. Name and Comment are German, as the program speaks in
every locale; the [en] keys, where the texts differ, only name the entry in
an English menu.
"""
import re
import sys

PRODUCT_NAME = 785
ENTRY = re.compile(r'^(\d+) (?:8bit )?"(.*)"$')

# key, name entry, comment entry, argument, icon
WIZARD = ('volmobld', 906, 206, '', 'volmobld')
ACTIONS = (
    ('media', ('Startmedium erstellen (Diskette, CD, USB-Stick)',
               'Create a boot medium (diskette, CD, USB stick)'), None, '--media', 'volmobld'),
    ('reboot', 207, None, '-reboot', 'volmobld-reboot'),
    ('uninstall', 912, None, '-uninstall', 'volmobld-uninstall'),
)
# The class of the program's windows, so that a desktop matches them to the entry.
WINDOW_CLASS = 'volmobld'


def catalogue(path):
    texts = {}
    with open(path, encoding='utf-8') as source:
        for line in source:
            match = ENTRY.match(line.rstrip('\n'))
            if match:
                texts[int(match.group(1))] = re.sub(
                    r'\\(.)', lambda m: '\n' if m.group(1) == 'n' else m.group(1), match.group(2))
    return texts


def text(texts, index):
    return texts[index].replace('%s', texts[PRODUCT_NAME]).strip()


def translated(key, index, de, en):
    """index: a catalogue entry, or the German and English of an own text."""
    german, english = index if isinstance(index, tuple) else (text(de, index), text(en, index))
    lines = [key + '=' + german]
    if english != german:
        lines.append(key + '[en]=' + english)
    return lines


def command(argument):
    return 'volmobld' + (' ' + argument if argument else '')


def main(german, english, output):
    de, en = catalogue(german), catalogue(english)
    _, name, comment, argument, icon = WIZARD
    lines = ['[Desktop Entry]', 'Type=Application', 'Version=1.0']
    lines += translated('Name', name, de, en) + translated('Comment', comment, de, en)
    lines += [
        'Exec=' + command(argument),
        'TryExec=volmobld',
        'Icon=' + icon,
        'Terminal=false',
        'Categories=System;',
        'Keywords=floppy;diskette;boot;CD;ISO;USB;Volumora;',
        'StartupWMClass=' + WINDOW_CLASS,
        'Actions=' + ''.join(action[0] + ';' for action in ACTIONS),
    ]
    for key, name, _, argument, icon in ACTIONS:
        lines += ['', '[Desktop Action ' + key + ']']
        lines += translated('Name', name, de, en)
        lines += ['Exec=' + command(argument), 'Icon=' + icon]
    with open(output, 'w', encoding='utf-8') as entry:
        entry.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:])
