#!/usr/bin/env python3
"""Writes the menu entry of one of the install manifest's shortcuts.

    make_desktop_entry.py GERMAN ENGLISH TITLE DESCRIPTION ICON OUTPUT [ARGUMENT]

GERMAN and ENGLISH are the catalogue sources; TITLE and DESCRIPTION the
indices of the shortcut's texts, whose %s is the product name (entry 785), as
the manifest fills them. Name and Comment are German, as the program speaks
in every locale but English; Name[en] and Comment[en] are English where
the texts differ.
"""
import re
import sys

PRODUCT_NAME = 785
ENTRY = re.compile(r'^(\d+) (?:8bit )?"(.*)"$')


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


def main(german, english, title, description, icon, output, argument=''):
    de, en = catalogue(german), catalogue(english)
    title, description = int(title), int(description)
    command = 'volmobld' + (' ' + argument if argument else '')
    lines = ['[Desktop Entry]', 'Type=Application', 'Version=1.0']
    for key, index in (('Name', title), ('Comment', description)):
        lines.append(key + '=' + text(de, index))
        if text(en, index) != text(de, index):
            lines.append(key + '[en]=' + text(en, index))
    lines += [
        'Exec=' + command,
        'TryExec=volmobld',
        'Icon=' + icon,
        'Terminal=false',
        'Categories=System;',
        'Keywords=floppy;diskette;boot;Volumora;',
    ]
    with open(output, 'w', encoding='utf-8') as entry:
        entry.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:])
