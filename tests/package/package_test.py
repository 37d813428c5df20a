#!/usr/bin/env python3
"""Makes the packages of a build with cpack, into a folder of the test's own, and checks them as a
user gets them: each, and the tree `cmake --install` makes, holds exactly the shipped programs the
build has and what goes with them (the README with the docs it links to, the licence, the
third-party notices; man pages and Debian's copyright file on Linux, a text on running console
programs in the Windows .zip); unpacked (the .deb packages with dpkg-deb -x, never installed on
this machine), pi_serial and pi_exact print their report lines and the man pages render; each .deb
says what it holds and depends on what its programs link: the OpenMP runtime, and Open MPI for
pibench-cluster alone; the documents' links resolve where they ship."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "docs"))
import links  # noqa: E402
from program_case import ProgramCase, add_runner_options  # noqa: E402

# Copied from the source tree byte for byte, beside the programs' documents.
SOURCE_DOCUMENTS = ["README.md", "LICENSE"]
NOTICES = "THIRD-PARTY-NOTICES.txt"
WINDOWS_TEXT = "README-Windows.txt"
# Run from every unpacked tree that has them. The other programs are run from the build tree by
# the end-to-end tests; here it is enough that the packaged copies start and compute.
RUN = ["pi_serial", "pi_exact"]
CLUSTER = "pi_cluster"
MAN_PAGES = ["pi_exact", "pi_cluster"]
# The files a cluster's users copy, from the source tree into the cluster package's examples.
CLUSTER_EXAMPLES = {"openmpi-mca-params.conf": "cluster/openmpi-mca-params.conf",
                    "pi_cluster.sbatch": "tools/pi_cluster.sbatch"}
# Debian's records of the code the programs carry, where this machine has them.
CLI11_COPYRIGHT = "/usr/share/doc/libcli11-dev/copyright"
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
# pi_cluster run alone, for its --help: nothing leaves the machine. Under AddressSanitizer, Open MPI
# leaves allocations of its own at finalize (as tests/cluster/CMakeLists.txt says).
MPI_ENVIRONMENT = {"OMPI_MCA_btl": "self", "OMPI_MCA_oob_tcp_if_include": "lo",
                   "ASAN_OPTIONS": "detect_leaks=0"}


def strict_pi_text(n):
    """The report's pi text of n intervals by the strict loop, in Python's own IEEE doubles."""
    width = 1.0 / n
    total = 0.0
    for i in range(n):
        x = (i + 0.5) * width
        total += 4.0 / (1.0 + x * x)
    return "%.12f" % (total * width)


def files_under(root):
    """Every file below root, as paths relative to it with / between the parts."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def checked_run(command, env=None):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    if run.returncode != 0:
        raise AssertionError(f"{' '.join(command)}: status {run.returncode}\n"
                             f"{run.stdout.decode(errors='replace')}")
    return run.stdout.decode()


def plain(text):
    """A licence text with its layout taken out: the words, one space between them."""
    return " ".join(text.split())


def dep5_paragraphs(text):
    """The paragraphs of a Debian copyright file, each a dict of its fields; a field's value is
    its first line and its continuation lines, un-indented, with " ." as an empty line."""
    paragraphs = []
    for block in re.split(r"\n\s*\n(?=\S)", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + ("" if line.strip() == "." else line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def licence_texts(copyright_text):
    """{licence name: its text} from the paragraphs of a Debian copyright file that hold one."""
    texts = {}
    for paragraph in dep5_paragraphs(copyright_text):
        name, _, body = paragraph.get("License", "").partition("\n")
        if body.strip():
            texts[name] = body
    return texts


class Packages(ProgramCase):
    """One tree per way a user gets the programs: name -> (root, components), the components of
    cmake/install.cmake it holds."""
    trees = {}

    @classmethod
    def setUpClass(cls):
        a = cls.args
        cls.windows = a.system == "Windows"
        cls.cluster = CLUSTER in a.programs
        cls.work = tempfile.mkdtemp(prefix="pibench-packages-")
        out = os.path.join(cls.work, "packages")
        checked_run([a.cpack, "--config", os.path.join(a.build, "CPackConfig.cmake"), "-B", out])
        cls.made = {name for name in os.listdir(out) if name != "_CPack_Packages"}

        install = os.path.join(cls.work, "install")
        checked_run([a.cmake, "--install", a.build, "--prefix", install])
        everything = {"programs", "cluster"}
        cls.trees["install"] = (install, everything)
        if cls.windows:
            top = f"pibench-{a.version}-windows-x86_64"
            cls.expected_packages = {top + ".zip"}
            if top + ".zip" in cls.made:
                with zipfile.ZipFile(os.path.join(out, top + ".zip")) as archive:
                    archive.extractall(os.path.join(cls.work, "zip"))
                cls.trees["zip"] = (os.path.join(cls.work, "zip", top), everything)
            return
        top = f"pibench-{a.version}-linux-{a.processor}"
        deb_arch = a.deb_architecture
        cls.debs = {"programs": os.path.join(out, f"pibench_{a.version}_{deb_arch}.deb")}
        if cls.cluster:
            cls.debs["cluster"] = os.path.join(out, f"pibench-cluster_{a.version}_{deb_arch}.deb")
        cls.expected_packages = {top + ".tar.gz"} | {os.path.basename(d) for d in cls.debs.values()}
        if top + ".tar.gz" in cls.made:
            with tarfile.open(os.path.join(out, top + ".tar.gz")) as archive:
                archive.extractall(os.path.join(cls.work, "tgz"))
            cls.trees["tar.gz"] = (os.path.join(cls.work, "tgz", top), everything)
        for component, deb in cls.debs.items():
            if os.path.basename(deb) in cls.made:
                unpacked = os.path.join(cls.work, "deb-" + component)
                checked_run(["dpkg-deb", "-x", deb, unpacked])
                cls.trees[os.path.basename(deb)] = (os.path.join(unpacked, "usr"), {component})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    # Where things are in a tree.
    def program_path(self, name):
        return name + ".exe" if self.windows else "bin/" + name

    def doc_folder(self, component="programs"):
        if self.windows:
            return "."
        return "share/doc/pibench" + ("-cluster" if component == "cluster" else "")

    def doc_path(self, name, component="programs"):
        return os.path.normpath(os.path.join(self.doc_folder(component), name)).replace(os.sep, "/")

    def man_path(self, program):
        return f"share/man/man1/{program}.1.gz"

    def source_docs(self):
        return sorted("docs/" + name for name in files_under(os.path.join(self.args.source, "docs")))

    def expected_files(self, components):
        expected = set()
        for program in self.args.programs:
            component = "cluster" if program == CLUSTER else "programs"
            if component in components:
                expected.add(self.program_path(program))
                if not self.windows and program in MAN_PAGES:
                    expected.add(self.man_path(program))
        if "programs" in components:
            names = SOURCE_DOCUMENTS + self.source_docs() + [NOTICES]
            names.append(WINDOWS_TEXT if self.windows else "copyright")
            expected |= {self.doc_path(name) for name in names}
        if "cluster" in components and self.cluster:
            expected |= {self.doc_path(name, "cluster") for name in ("copyright", NOTICES)}
            expected |= {self.doc_path("examples/" + name, "cluster") for name in CLUSTER_EXAMPLES}
        return expected

    def read(self, root, path):
        with open(os.path.join(root, path), "rb") as file:
            return file.read().decode()

    def folders_with(self, name):
        """(tree, root, path) of every copy of a document of that name in the trees."""
        for tree, (root, components) in self.trees.items():
            for component in ("programs", "cluster"):
                path = self.doc_path(name, component)
                if path in self.expected_files(components):
                    yield tree, root, path

    def test_packages_are_named_for_the_version_and_the_architecture(self):
        self.assertEqual(self.made, self.expected_packages)

    def test_each_tree_holds_exactly_its_programs_and_documents(self):
        for tree, (root, components) in self.trees.items():
            with self.subTest(tree=tree):
                expected = self.expected_files(components)
                self.assertEqual(files_under(root), expected)
                for document in SOURCE_DOCUMENTS + self.source_docs():
                    path = self.doc_path(document)
                    if path in expected:
                        with open(os.path.join(root, path), "rb") as packaged, \
                                open(os.path.join(self.args.source, document), "rb") as source:
                            self.assertEqual(packaged.read(), source.read(), document)

    def test_the_documents_links_resolve_where_they_ship(self):
        # A link to a file of the source tree that does not ship beside the documents leads nowhere
        # once installed, though it resolves in the source tree.
        for tree, (root, components) in self.trees.items():
            if "programs" not in components:
                continue
            with self.subTest(tree=tree):
                folder = os.path.join(root, self.doc_folder())
                documents = links.documents_of(folder)
                self.assertEqual(documents, ["README.md"] + [d for d in self.source_docs() if d.endswith(".md")])
                self.assertEqual(links.broken(folder, documents), [])

    def test_unpacked_programs_print_their_report_lines(self):
        # Where the full count runs once (under an emulator), pi_exact runs a thousand intervals
        # and pi_serial, which has no other count, starts from the first tree alone: the copies
        # are the same in every tree, and what is tested is that they start and compute.
        once = self.args.full_count_once
        serial_runs = 0
        for tree, (root, components) in self.trees.items():
            for program in (p for p in RUN if p in self.args.programs):
                with self.subTest(tree=tree, program=program):
                    if self.program_path(program) not in self.expected_files(components):
                        continue
                    command = [os.path.join(root, self.program_path(program))]
                    expected = "3.141592653590"
                    if once and program == "pi_exact":
                        command += ["--intervals", "1000"]
                        expected = strict_pi_text(1000)
                    elif once and program == "pi_serial":
                        serial_runs += 1
                        if serial_runs > 1:
                            continue
                    self.assertEqual(self.report(self.run_program(*command)), expected)

    def test_notices_carry_the_licences_of_the_code_linked_in(self):
        with open(os.path.join(self.args.source, "cmake", "package", "cli11-notice.txt")) as file:
            cli11 = file.read()
        wanted = {"CLI11": cli11}
        # The texts as Debian records them, where this machine has the packages.
        if os.path.exists(CLI11_COPYRIGHT):
            with open(CLI11_COPYRIGHT) as file:
                wanted["CLI11 as Debian records it"] = licence_texts(file.read())["BSD-3-clause"]
        if self.windows:
            if not os.path.exists(MINGW_COPYRIGHT):
                self.skipTest(f"no {MINGW_COPYRIGHT} to check the Windows notices against")
            with open(MINGW_COPYRIGHT) as file:
                mingw = file.read()
            # Whole: it names the parts that are linked in (mingw-w64-crt, winpthreads) and their
            # licences.
            wanted["MinGW-w64 runtime and winpthreads"] = mingw
        found = list(self.folders_with(NOTICES))
        self.assertTrue(found)
        for tree, root, path in found:
            text = self.read(root, path)
            for name, licence in wanted.items():
                with self.subTest(tree=tree, path=path, licence=name):
                    self.assertIn(plain(licence), plain(text))
            if self.windows:
                self.assertNotRegex(text, "[^\r]\n", "Windows line ends")
            else:
                self.assertNotIn("mingw", text.lower())

    def test_debian_copyright_file(self):
        if self.windows:
            self.skipTest("a Linux packages' file")
        with open(os.path.join(self.args.source, "LICENSE")) as file:
            licence = file.read()
        holders = re.search(r"Copyright \(c\) (.+)", licence).group(1)
        for tree, root, path in self.folders_with("copyright"):
            with self.subTest(tree=tree, path=path):
                text = self.read(root, path)
                paragraphs = dep5_paragraphs(text)
                self.assertEqual(paragraphs[0]["Format"],
                                 "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
                files = {p["Files"]: p for p in paragraphs if "Files" in p}
                self.assertEqual(set(files), {"*", "CLI/*"})
                own = files["*"]
                self.assertEqual(own["Copyright"], holders)
                name, _, body = own["License"].partition("\n")
                self.assertEqual(name, "Expat")
                self.assertIn(plain(body), plain(licence))
                self.assertIn("Permission is hereby granted", body)
                name, _, body = files["CLI/*"]["License"].partition("\n")
                self.assertEqual(name, "BSD-3-clause")
                self.assertIn("University of Cincinnati", files["CLI/*"]["Copyright"])
                self.assertIn("Neither the name of the University", body)
                if os.path.exists(CLI11_COPYRIGHT):
                    with open(CLI11_COPYRIGHT) as file:
                        debian = licence_texts(file.read())["BSD-3-clause"]
                    self.assertEqual(plain(body), plain(debian))

    def test_cluster_examples_are_the_source_tree_s(self):
        for name, source in CLUSTER_EXAMPLES.items():
            for tree, (root, components) in self.trees.items():
                path = self.doc_path("examples/" + name, "cluster")
                if path not in self.expected_files(components):
                    continue
                with self.subTest(tree=tree, path=path):
                    with open(os.path.join(self.args.source, source)) as file:
                        self.assertEqual(self.read(root, path), file.read())

    def test_man_pages_render_with_every_option_and_the_version(self):
        if self.windows:
            self.skipTest("no man pages on Windows")
        if not shutil.which("man"):
            self.skipTest("no man command (Debian's man-db) on this machine")
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for tree, (root, components) in self.trees.items():
            for program in (p for p in MAN_PAGES if p in self.args.programs):
                page = self.man_path(program)
                if page not in self.expected_files(components):
                    continue
                with self.subTest(tree=tree, page=page):
                    rendered = subprocess.run(["man", "--warnings", "-l", os.path.join(root, page)],
                                              capture_output=True, env=env, timeout=120)
                    self.assertEqual((rendered.returncode, rendered.stderr), (0, b""))
                    # Words the renderer broke at the end of a line, made whole again.
                    text = re.sub(r"\u2010\n\s*", "", rendered.stdout.decode())
                    self.assertRegex(text, rf"NAME\s+{program} - ")
                    self.assertIn(f"pibench {self.args.version}", text)
                    helped = subprocess.run(
                        self.args.emulator + [os.path.join(root, self.program_path(program)),
                                              "--help"],
                        capture_output=True, timeout=120,
                        env=dict(env, **(MPI_ENVIRONMENT if program == CLUSTER else {})))
                    self.assertEqual(helped.returncode, 0, helped.stderr)
                    options = set(re.findall(r"(?m)^\s+(?:-\w,)?(--[a-z-]+)",
                                             helped.stdout.decode()))
                    self.assertIn("--intervals", options)
                    for option in options:
                        self.assertIn(option, text)

    def test_man_finds_each_page_by_name_where_the_deb_installs_it(self):
        """`man pi_exact` after an install of the .deb: the page is where the package puts it under
        /usr, man finds it there by the program's name alone, and that folder is on this system's
        own search path for man pages (so an install needs nothing more). The package is unpacked,
        never installed on the machine."""
        if self.windows:
            self.skipTest("no man pages on Windows")
        if not shutil.which("man") or not shutil.which("manpath"):
            self.skipTest("no man command (Debian's man-db) on this machine")
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        env.pop("MANPATH", None)
        system = subprocess.run(["manpath"], capture_output=True, text=True, env=env, timeout=60)
        self.assertIn("/usr/share/man", system.stdout.strip().split(":"), system.stderr)
        for deb, component in ((d, c) for c, d in self.debs.items()):
            if os.path.basename(deb) not in self.trees:
                continue  # not made: the test of the packages' names says so
            root, _ = self.trees[os.path.basename(deb)]
            for program in (p for p in MAN_PAGES if p in self.args.programs):
                if self.man_path(program) not in self.expected_files({component}):
                    continue
                with self.subTest(deb=os.path.basename(deb), program=program):
                    found = subprocess.run(["man", "--manpath", os.path.join(root, "share", "man"), "-w",
                                            program], capture_output=True, text=True, env=env, timeout=60)
                    self.assertEqual(found.stdout.strip(), os.path.join(root, self.man_path(program)),
                                     found.stderr)
                    shown = subprocess.run(["man", "--manpath", os.path.join(root, "share", "man"), program],
                                           capture_output=True, text=True, env=env, timeout=60)
                    self.assertEqual(shown.returncode, 0, shown.stderr)
                    self.assertRegex(shown.stdout, rf"NAME\s+{program} - ")

    def test_windows_text_says_how_to_run_each_program(self):
        if not self.windows:
            self.skipTest("the .zip's text")
        for tree, root, path in self.folders_with(WINDOWS_TEXT):
            with self.subTest(tree=tree):
                text = self.read(root, path)
                self.assertNotRegex(text, "[^\r]\n", "Windows line ends")
                self.assertIn(f"pibench {self.args.version}", text)
                for words in ("console window", "double-click", "Command Prompt"):
                    self.assertIn(words, text)
                for program in self.args.programs:
                    self.assertIn(f"{program}.exe", text)

    def control(self, component):
        fields = checked_run(["dpkg-deb", "--field", self.debs[component], "Package", "Version",
                              "Architecture", "Depends", "Suggests", "Description"])
        control, name = {}, None
        for line in fields.splitlines():
            if line.startswith(" ") and name:
                control[name] += "\n" + line[1:]
            else:
                name, _, value = line.partition(": ")
                control[name] = value
        return control

    def dependencies(self, control):
        return {alternative.split()[0] for entry in control.get("Depends", "").split(",")
                for alternative in entry.split("|") if alternative.strip()}

    def owners_of_needed(self, component, program, word):
        """The packages that have the libraries of the packaged program whose sonames hold word."""
        root, _ = self.trees[os.path.basename(self.debs[component])]
        dynamic = checked_run(["readelf", "--dynamic", os.path.join(root, "bin", program)])
        needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines()
                  if "(NEEDED)" in line]
        sonames = [soname for soname in needed if word in soname]
        self.assertTrue(sonames, f"{program} needs {needed}")
        return {soname: {line.split(":", 1)[0] for line in
                         checked_run(["dpkg-query", "--search", "*/" + soname]).splitlines()}
                for soname in sonames}

    def test_debs_depend_on_the_runtimes_their_programs_link(self):
        if self.windows:
            self.skipTest("the Windows programs carry their OpenMP runtime inside")
        control = self.control("programs")
        self.assertEqual((control["Package"], control["Version"], control["Architecture"]),
                         ("pibench", self.args.version, self.args.deb_architecture))
        depends = self.dependencies(control)
        (soname, owners), = self.owners_of_needed("programs", "pi_parallel", "omp").items()
        self.assertTrue(owners & depends, f"Depends: {control.get('Depends')}; {soname} comes with "
                                          f"{owners}")
        self.assertNotIn("mpi", control.get("Depends", ""))
        if not self.cluster:
            return
        control = self.control("cluster")
        self.assertEqual((control["Package"], control["Version"], control["Architecture"]),
                         ("pibench-cluster", self.args.version, self.args.deb_architecture))
        self.assertEqual(control.get("Suggests"), "openmpi-bin")
        depends = self.dependencies(control)
        for soname, owners in self.owners_of_needed("cluster", CLUSTER, "mpi").items():
            self.assertTrue(owners & depends, f"Depends: {control.get('Depends')}; {soname} comes "
                                              f"with {owners}")

    def test_deb_descriptions_say_what_is_inside(self):
        if self.windows:
            self.skipTest("a .deb's field")
        inside = {"programs": [p for p in self.args.programs if p != CLUSTER],
                  "cluster": [CLUSTER] if self.cluster else []}
        summaries = set()
        for component, programs in inside.items():
            if component not in self.debs:
                continue
            with self.subTest(package=os.path.basename(self.debs[component])):
                summary, _, body = self.control(component)["Description"].partition("\n")
                summaries.add(summary)
                self.assertNotIn("built using CMake", summary)
                for program in programs:
                    self.assertIn(program, body)
        if self.cluster:
            self.assertEqual(len(summaries), 2, summaries)
            self.assertIn("pibench-cluster", self.control("programs")["Description"])
            self.assertIn("mpirun", self.control("cluster")["Description"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True, help="the build tree to package")
    parser.add_argument("--source", required=True, help="the source tree, for the documents")
    parser.add_argument("--system", required=True, help="CMAKE_SYSTEM_NAME of the build")
    parser.add_argument("--version", required=True)
    parser.add_argument("--processor", default="x86_64",
                        help="CMAKE_SYSTEM_PROCESSOR of the build, in the archive's name")
    parser.add_argument("--deb-architecture", default="amd64",
                        help="Debian's name of the build's processor, in the .deb's name and control")
    parser.add_argument("--programs", required=True, type=lambda s: [p for p in s.split(",") if p],
                        help="the shipped programs the build has, comma-separated")
    add_runner_options(parser)
    Packages.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
