#!/usr/bin/env python3
"""Parameter sweeps: one parameter file per row of a table, and the runs' CSVs
gathered into one table afterwards. Standard library only.

  python3 scripts/sweep.py make TABLE.csv OUTDIR [--base FILE] [--edition simulator|legacy]
  python3 scripts/sweep.py gather OUTDIR GATHERED.csv

make: TABLE.csv has a header of dotted parameter names (Core.Tcell.maxAge is
<Core><Tcell maxAge="..."> in the file) and one row per parameter set; a first
column named "set" names each set's folder (default set001, set002, ...).
Each set gets OUTDIR/<set>/params.xml: the base file (default
simulation/params.xml) with the row's values. The names and ranges are the
program's parameter table (model/params/paramtable.def). Since the program
skips elements it does not know, a misspelt name would run the default
unnoticed: a name that is no parameter of the edition's table, a value that
is not a number of the row's type, or one outside the row's range is refused
with the row named, and nothing is written.

gather: reads every OUTDIR/<set>/seed<k>/seed<k>.csv and writes one CSV with
the columns "set" and "seed" before the program's own, without the empty
last column every line of the program's file ends with.
"""

import argparse
import csv
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

from deftable import edition_value, in_edition, rows as table_rows

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(TOP, "model", "params", "paramtable.def")


def fail(text):
    print("sweep: " + text, file=sys.stderr)
    sys.exit(1)


def read_table(edition):
    """The edition's parameters: dotted name -> (type, min, max)."""
    rows = {}
    for args in table_rows(TABLE, "YB_PARAM"):
        row_edition, kind, group, name, _default, low, high = args[:7]
        if not in_edition(row_edition, edition):
            continue
        dotted = ".".join([p for p in group.split("_") if p] + [name])
        if kind == "bool":
            rows[dotted] = (kind, 0.0, 0.0)
        else:
            rows[dotted] = (kind, float(edition_value(low, edition)), float(edition_value(high, edition)))
    return rows


def checked_value(text, kind, low, high):
    """The value as the file will hold it, or the reason it is refused."""
    text = text.strip()
    if kind == "bool":
        if text not in ("0", "1", "true", "false"):
            return None, "is not 0, 1, true or false"
        return text, None
    try:
        value = int(text) if kind in ("int", "unsigned") else float(text)
    except ValueError:
        return None, "is not " + ("a whole number" if kind in ("int", "unsigned") else "a number")
    if not math.isfinite(value):
        return None, "is not a finite number"
    if kind == "unsigned" and value < 0:
        return None, "is negative"
    # min == max: the row has no range.
    if low != high and not low <= value <= high:
        return None, "is outside its range [%g, %g]" % (low, high)
    return text, None


def set_value(root, dotted, value):
    """Sets the attribute of the element the dotted name ends in, making the
    elements the base file leaves out."""
    *path, attribute = dotted.split(".")
    element = root
    for tag in path:
        child = element.find(tag)
        if child is None:
            child = ET.SubElement(element, tag)
        element = child
    element.set(attribute, value)


def make(args):
    rows = read_table(args.edition)
    with open(args.table, newline="", encoding="utf-8") as f:
        table = list(csv.reader(f))
    if not table:
        fail("'%s' is empty: it needs a header of parameter names" % args.table)
    header = [h.strip() for h in table[0]]
    named = header[:1] == ["set"]
    names = header[1:] if named else header
    if len(set(names)) != len(names):
        fail("'%s' names a parameter twice" % args.table)
    for name in names:
        if name not in rows:
            fail("'%s' names %s, which is no parameter of the %s's table" % (args.table, name, args.edition))
    sets = []
    for number, row in enumerate(table[1:], 1):
        if not any(cell.strip() for cell in row):
            continue
        if len(row) != len(header):
            fail("row %d of '%s' has %d values for %d columns" % (number, args.table, len(row), len(header)))
        label = row[0].strip() if named else "set%03d" % number
        if not re.fullmatch(r"[A-Za-z0-9_.-]+", label) or label in (".", ".."):
            fail("row %d of '%s': the set name '%s' is not a plain folder name" % (number, args.table, label))
        values = []
        for name, cell in zip(names, row[1:] if named else row):
            value, why = checked_value(cell, *rows[name])
            if why:
                fail("row %d (%s) of '%s': %s = '%s' %s" % (number, label, args.table, name, cell.strip(), why))
            values.append((name, value))
        sets.append((label, values))
    labels = [label for label, _ in sets]
    if len(set(labels)) != len(labels):
        fail("'%s' names a set twice" % args.table)
    # Comments are kept, so each file still says what its base said.
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))
    try:
        base = ET.parse(args.base, parser)
    except (OSError, ET.ParseError) as e:
        fail("cannot read the base file '%s': %s" % (args.base, e))
    for label, values in sets:
        root = ET.fromstring(ET.tostring(base.getroot()), ET.XMLParser(target=ET.TreeBuilder(insert_comments=True)))
        for name, value in values:
            set_value(root, name, value)
        folder = os.path.join(args.outdir, label)
        os.makedirs(folder, exist_ok=True)
        ET.ElementTree(root).write(os.path.join(folder, "params.xml"), encoding="utf-8", xml_declaration=True)
        print(os.path.join(folder, "params.xml"))


def gather(args):
    header, rows, runs = None, [], 0
    for label in sorted(os.listdir(args.outdir)):
        set_dir = os.path.join(args.outdir, label)
        if not os.path.isdir(set_dir):
            continue
        for run in sorted(os.listdir(set_dir)):
            m = re.fullmatch(r"seed(\d+)", run)
            path = os.path.join(set_dir, run, run + ".csv")
            if not m or not os.path.isfile(path):
                continue
            with open(path, newline="", encoding="utf-8") as f:
                lines = list(csv.reader(f))
            if not lines:
                fail("'%s' is empty" % path)
            # Every line ends with a comma: drop the empty last column.
            lines = [line[:-1] if line and line[-1] == "" else line for line in lines]
            if header is None:
                header = lines[0]
            elif lines[0] != header:
                fail("'%s' has other columns than the first file gathered" % path)
            rows += [[label, m.group(1)] + line for line in lines[1:]]
            runs += 1
    if header is None:
        fail("no OUTDIR/<set>/seed<k>/seed<k>.csv in '%s'" % args.outdir)
    with open(args.gathered, "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f)
        out.writerow(["set", "seed"] + header)
        out.writerows(rows)
    print("%d runs, %d rows in %s" % (runs, len(rows), args.gathered))


def main():
    parser = argparse.ArgumentParser(description="Parameter sweeps: one parameter file per row of a table.")
    commands = parser.add_subparsers(dest="command", required=True)
    m = commands.add_parser("make", help="one parameter file per row of TABLE.csv")
    m.add_argument("table")
    m.add_argument("outdir")
    m.add_argument("--base", default=os.path.join(TOP, "simulation", "params.xml"))
    m.add_argument("--edition", choices=["simulator", "legacy"], default="simulator")
    g = commands.add_parser("gather", help="every run's CSV in one table")
    g.add_argument("outdir")
    g.add_argument("gathered")
    args = parser.parse_args()
    make(args) if args.command == "make" else gather(args)


if __name__ == "__main__":
    main()
