"""Reads the rows of the project's macro tables (model/params/paramtable.def,
model/stats/stats.def) for the scripts beside this file."""

import re


def split_args(text):
    """Splits a macro's arguments at the commas outside quotes and brackets."""
    parts, depth, quoted, current = [], 0, False, []
    i = 0
    while i < len(text):
        c = text[i]
        if quoted:
            current.append(c)
            if c == "\\" and i + 1 < len(text):
                current.append(text[i + 1])
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            current.append(c)
        elif c == "(":
            depth += 1
            current.append(c)
        elif c == ")":
            depth -= 1
            current.append(c)
        elif c == "," and depth == 0:
            parts.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    parts.append("".join(current).strip())
    return parts


def edition_value(text, edition):
    """A column's value in one edition: YB_EDITIONS(simulator, legacy) or
    YB_EDITION_TOKEN(simulator, legacy) picks one."""
    m = re.fullmatch(r"YB_EDITION(?:S|_TOKEN)\((.*)\)", text)
    if not m:
        return text
    sim, legacy = split_args(m.group(1))
    return sim if edition == "simulator" else legacy


def in_edition(row_edition, edition):
    """Whether a row marked BOTH, SIM or LEGACY belongs to the edition."""
    return row_edition == "BOTH" or row_edition == ("SIM" if edition == "simulator" else "LEGACY")


def rows(path, macro):
    """The argument lists of every line of the file that starts with MACRO(."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith(macro + "("):
                yield split_args(line[len(macro) + 1:-1])


def unquoted(text):
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text
