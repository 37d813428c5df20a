"""Every relative link and #anchor of README.md and docs/*.md leads somewhere in the source tree (the
packages, where the same documents ship, are checked by tests/package); and the check itself, on
small documents of its own: GitHub's anchors of headings, and each kind of link that leads nowhere
found, those in code left alone."""

import os
import tempfile
import textwrap
import unittest

import links

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)


class SourceTree(unittest.TestCase):
    def test_every_link_of_the_readme_and_the_docs_resolves(self):
        documents = links.documents_of(ROOT)
        self.assertIn("README.md", documents)
        self.assertIn("docs/building.md", documents)
        self.assertEqual(links.broken(ROOT, documents), [])


class Anchors(unittest.TestCase):
    CASES = [  # heading, GitHub's anchor
        ("Reference result", "reference-result"),
        ("What Wine shows, and what only Windows can", "what-wine-shows-and-what-only-windows-can"),
        ("The sum by runs on the development machine (2026-12-22, 11:34 UTC)",
         "the-sum-by-runs-on-the-development-machine-2026-12-22-1134-utc"),
        ("pi_exact and pi_cluster", "pi_exact-and-pi_cluster"),
        ("`pi_exact --details`: the details", "pi_exact---details-the-details"),
        ("`_start` and *emphasis* and [a link](x.md)", "_start-and-emphasis-and-a-link"),
        ("|π_N − π| at 10¹² intervals", "π_n--π-at-10¹²-intervals"),
        ("Speed: terms in vector registers", "speed-terms-in-vector-registers"),
    ]

    def test_headings(self):
        for heading, expected in self.CASES:
            with self.subTest(heading=heading):
                self.assertEqual(links.anchor(heading), expected)

    def test_repeated_headings_are_numbered(self):
        text = "# Notes\n\n## Runs\n\n## Runs\n\n### Runs\n\n    # Runs, in code\n"
        self.assertEqual(links.anchors(text), {"notes", "runs", "runs-1", "runs-2"})


class Check(unittest.TestCase):
    """A tree of two documents, a picture and a folder, and links of every kind into it."""
    TARGET = textwrap.dedent("""\
        # Target

        ## A section

        <a id="by-hand"></a>
        """)
    CASES = [  # the link's Markdown, what the check says of it (None: it resolves)
        ("[target](target.md)", None),
        ("[section](target.md#a-section)", None),
        ("[by hand](target.md#by-hand)", None),
        ("[here](#source)", None),
        ("![picture](picture.png)", None),
        ("[folder](sub/)", None),
        ('[titled](target.md "the target")', None),
        ("[spaced](<target.md>)", None),
        ("[on the\nnext line](target.md#a-section)", None),
        ('<a href="target.md#by-hand"><img src="picture.png"></a>', None),
        ("[reference][r]\n\n[r]: target.md", None),
        ("[a URL](https://example.invalid/missing.md)", None),
        ("[mail](mailto:someone@example.invalid)", None),
        ("`[in code](missing.md)`", None),
        ("\n\n```\n[in a fence](missing.md)\n```\n", None),
        ("\n\n    [indented code](missing.md)\n", None),
        ("[missing](missing.md)", "3: missing.md: no such file"),
        ("[missing section](target.md#no-section)", "3: target.md#no-section: no heading or anchor #no-section in target.md"),
        ("[missing here](#nowhere)", "3: #nowhere: no heading or anchor #nowhere in source.md"),
        ("![missing picture](missing.png)", "3: missing.png: no such file"),
        ("[on the\nnext line](missing.md)", "4: missing.md: no such file"),
        ('<a href="target.md#gone">gone</a>', "3: target.md#gone: no heading or anchor #gone in target.md"),
        ('<img src="gone.png">', "3: gone.png: no such file"),
        ("[reference][r]\n\n[r]: missing.md", "5: missing.md: no such file"),
        ("[outside](../elsewhere.md)", "3: ../elsewhere.md: outside the tree"),
    ]

    def test_each_kind_of_link(self):
        for markdown, says in self.CASES:
            with self.subTest(markdown=markdown):
                with tempfile.TemporaryDirectory() as folder:
                    tree = os.path.join(folder, "tree")
                    os.makedirs(os.path.join(tree, "sub"))
                    with open(os.path.join(tree, "target.md"), "w") as file:
                        file.write(self.TARGET)
                    with open(os.path.join(tree, "picture.png"), "wb"):
                        pass
                    with open(os.path.join(folder, "elsewhere.md"), "w"):
                        pass  # there, but not in the tree
                    with open(os.path.join(tree, "source.md"), "w") as file:
                        file.write(f"# Source\n\nSee {markdown} and so on.\n")
                    self.assertEqual(links.broken(tree, ["source.md"]), [] if says is None else [f"source.md:{says}"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
