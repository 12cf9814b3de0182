#!/usr/bin/python3
"""Reads an exported keyboard page as a browser would and checks its structure.

Prints the text of every key cell's glyph, one per line (UTF-8, escaped with repr), and exits
non-zero with a reason when the page does not parse cleanly, a keyboard row does not span the 60
columns, or a link does not resolve to a file of the export.
"""
import os
import pathlib
import re
import sys
import urllib.parse

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def text_of(element):
    return "".join(element.itertext())


def main(page_path):
    data = pathlib.Path(page_path).read_bytes()
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=True)
    tree = parser.parse(data, transport_encoding="utf-8")
    # The page keeps its old doctype; that is the only complaint a parser may have.
    errors = [e for e in parser.errors if "doctype" not in e[1].lower()]
    if errors:
        fail("parse errors: %r" % (errors[:5],))

    base = pathlib.Path(page_path).resolve().as_uri()
    links = []
    for element in tree.iter():
        for attribute in ("href", "src"):
            if element.get(attribute):
                links.append(element.get(attribute))
        style = element.get("style") or ""
        links += re.findall(r"url\('([^']*)'\)", style)
    for link in links:
        target = urllib.parse.urlparse(urllib.parse.urljoin(base, link))
        path = urllib.parse.unquote(target.path)
        if target.scheme != "file" or not os.path.isfile(path):
            fail("link %r does not resolve to a file (%s)" % (link, path))

    tables = [t for t in tree.iter(NS + "table") if t.get("class") == "keyboard"]
    if not tables:
        fail("no keyboard table")
    for table in tables:
        body_rows = []
        for row in table.iter(NS + "tr"):
            cells = [c for c in row if c.tag == NS + "td"]
            if any(c.get("class") == "keycap" for c in cells):
                continue  # a key's own inner table
            body_rows.append(cells)
        spacers = body_rows[0]
        if len(spacers) != 60 or any(c.get("class") != "spacer" for c in spacers):
            fail("first row is not 60 spacer cells")
        for cells in body_rows[1:]:
            span = sum(int(c.get("colspan", "1")) for c in cells)
            if span != 60:
                fail("a keyboard row spans %d columns" % span)
            for cell in cells:
                glyph = [g for g in cell.iter(NS + "td") if (g.get("class") or "").startswith("keyglyph")]
                text = text_of(glyph[0]) if glyph else text_of(cell)
                print(repr(text.strip("\u00a0")))


if __name__ == "__main__":
    main(sys.argv[1])
