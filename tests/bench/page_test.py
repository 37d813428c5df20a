"""The page of tools/benchmark --compare --html in a real browser (Debian's Chromium, headless): it
loads the page made from the README's example files, the DOM it built holds every number of the
comparison's table and a chart with a median for every program and result, its screenshot shows
the results' colours, and the page wrote nothing to its console and names no file or address to
load. Fixture pages show that a console error and a blank screenshot are caught."""

import html.parser
import os
import tempfile
import unittest

import browser
from compare_results_test import EVERY, SEVEN, compare
from pibench.compare import comparison, page, reading, tables


class Elements(html.parser.HTMLParser):
    """The rows of each table by its id, every SVG text, and every element's name and attributes."""

    def __init__(self):
        super().__init__()
        self.tables, self.texts, self.elements = {}, [], []
        self.table = self.row = self.cell = None
        self.in_text = False

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))
        if tag == "table":
            self.table = self.tables.setdefault(dict(attrs).get("id"), [])
        elif tag == "tr" and self.table is not None:
            self.row = []
            self.table.append(self.row)
        elif tag in ("td", "th") and self.row is not None:
            self.cell = []
        elif tag == "text":
            self.in_text = True
            self.texts.append("")

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.row.append("".join(self.cell).strip())
            self.cell = None
        elif tag == "table":
            self.table = self.row = None
        elif tag == "text":
            self.in_text = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)
        if self.in_text:
            self.texts[-1] += data


def parsed(text):
    found = Elements()
    found.feed(text)
    return found


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


@unittest.skipIf(browser.chromium() is None, "chromium is not installed (tools/install-deps installs it)")
class PageInBrowser(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def fixture(self, name, body):
        path = os.path.join(self.folder, name)
        with open(path, "w") as file:
            file.write(f'<!DOCTYPE html><html><head><meta charset="utf-8"><title>t</title></head><body>{body}'
                       f'</body></html>')
        return path

    def test_the_comparison_page(self):
        done = compare(EVERY, SEVEN, "--html", "page.html", cwd=self.folder)
        self.assertEqual(done.stderr, "")
        path = os.path.join(self.folder, "page.html")
        with open(path) as file:
            text = file.read()
        # Self-contained: nothing to load, no script.
        loading = [(tag, attrs) for tag, attrs in parsed(text).elements
                   if tag in ("script", "link", "img", "iframe", "object", "embed", "image", "use")
                   or {"src", "href", "xlink:href"} & set(attrs)]
        self.assertEqual(loading, [])
        self.assertNotIn("url(", text)
        self.assertNotIn("@import", text)

        dom, console = browser.look(path, "--dump-dom")
        self.assertEqual(console, [])
        shown = parsed(dom)
        results = [reading.read(EVERY), reading.read(SEVEN)]
        table = comparison.rows(results)
        self.assertEqual(shown.tables["comparison"], [list(tables.HEADER)] + [tables.cells(row) for row in table])
        self.assertEqual([row[:2] for row in shown.tables["results"][1:]],
                         [["A", results[0].label], ["B", results[1].label]])
        medians = [tables.cells(row)[2] for row in table]
        self.assertEqual([t for t in shown.texts if t in medians], medians)
        self.assertIn(comparison.conclusion(table)[1], dom)

        picture = os.path.join(self.folder, "page.png")
        _, console = browser.look(path, f"--screenshot={picture}", "--window-size=900,1300",
                                  "--hide-scrollbars")
        self.assertEqual(console, [])
        width, height, rows = browser.pixels(picture)
        colours = {pixel for row in rows for pixel in row}
        for colour in page.COLOURS[:2]:  # the median lines of A and B
            self.assertIn(hex_colour(colour), colours)
        white = sum(pixel == (255, 255, 255) for row in rows for pixel in row)
        self.assertLess(white, 0.97 * width * height)

    def test_a_console_error_and_a_blank_page_are_caught(self):
        for name, body in (("error.html", '<p>x</p><script>console.error("boom")</script>'),
                           ("thrown.html", "<script>undefinedFunction()</script>")):
            with self.subTest(name):
                _, console = browser.look(self.fixture(name, body), "--dump-dom")
                self.assertEqual(len(console), 1, console)
        picture = os.path.join(self.folder, "blank.png")
        browser.look(self.fixture("blank.html", ""), f"--screenshot={picture}", "--window-size=300,200")
        _, _, rows = browser.pixels(picture)
        self.assertEqual({pixel for row in rows for pixel in row}, {(255, 255, 255)})


if __name__ == "__main__":
    unittest.main(verbosity=2)
