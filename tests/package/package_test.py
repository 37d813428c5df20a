#!/usr/bin/env python3
"""Makes the packages of a build with cpack, into a folder of the test's own, and checks them as a
user gets them: each, and the tree `cmake --install` makes, holds exactly the shipped programs the
build has, the README and the licence; unpacked (the .deb with dpkg-deb -x, never installed on
this machine), pi_serial and pi_exact print their report lines; the .deb depends on the OpenMP
runtime that its programs link."""

import argparse
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
from program_case import ProgramCase, add_runner_options  # noqa: E402

DOCUMENTS = ["README.md", "LICENSE"]
# Run from every unpacked tree that has them. The other programs are run from the build tree by
# the end-to-end tests; here it is enough that the packaged copies start and compute.
RUN = ["pi_serial", "pi_exact"]


def files_under(root):
    """Every file below root, as paths relative to it with / between the parts."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def checked_run(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        raise AssertionError(f"{' '.join(command)}: status {run.returncode}\n"
                             f"{run.stdout.decode(errors='replace')}")
    return run.stdout.decode()


class Packages(ProgramCase):
    """One tree per way a user gets the programs: name -> (root, program folder, document folder),
    the folders relative to the root."""
    trees = {}

    @classmethod
    def setUpClass(cls):
        a = cls.args
        cls.work = tempfile.mkdtemp(prefix="pibench-packages-")
        out = os.path.join(cls.work, "packages")
        checked_run([a.cpack, "--config", os.path.join(a.build, "CPackConfig.cmake"), "-B", out])
        cls.made = {name for name in os.listdir(out) if name != "_CPack_Packages"}

        install = os.path.join(cls.work, "install")
        checked_run([a.cmake, "--install", a.build, "--prefix", install])
        if a.system == "Windows":
            top = f"pibench-{a.version}-windows-x86_64"
            cls.expected_packages = {top + ".zip"}
            cls.trees["install"] = (install, ".", ".")
            if top + ".zip" in cls.made:
                with zipfile.ZipFile(os.path.join(out, top + ".zip")) as archive:
                    archive.extractall(os.path.join(cls.work, "zip"))
                cls.trees["zip"] = (os.path.join(cls.work, "zip", top), ".", ".")
        else:
            top = f"pibench-{a.version}-linux-x86_64"
            cls.deb = os.path.join(out, f"pibench_{a.version}_amd64.deb")
            cls.expected_packages = {top + ".tar.gz", os.path.basename(cls.deb)}
            unix = ("bin", "share/doc/pibench")
            cls.trees["install"] = (install,) + unix
            if top + ".tar.gz" in cls.made:
                with tarfile.open(os.path.join(out, top + ".tar.gz")) as archive:
                    archive.extractall(os.path.join(cls.work, "tgz"))
                cls.trees["tar.gz"] = (os.path.join(cls.work, "tgz", top),) + unix
            if os.path.basename(cls.deb) in cls.made:
                checked_run(["dpkg-deb", "-x", cls.deb, os.path.join(cls.work, "deb")])
                cls.trees["deb"] = (os.path.join(cls.work, "deb", "usr"),) + unix

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def program_file(self, name):
        return name + (".exe" if self.args.system == "Windows" else "")

    def test_packages_are_named_for_the_version_and_the_architecture(self):
        self.assertEqual(self.made, self.expected_packages)

    def test_each_tree_holds_exactly_the_shipped_programs_and_the_documents(self):
        for tree, (root, programs, documents) in self.trees.items():
            with self.subTest(tree=tree):
                expected = {os.path.normpath(os.path.join(programs, self.program_file(p)))
                            for p in self.args.programs}
                expected |= {os.path.normpath(os.path.join(documents, d)) for d in DOCUMENTS}
                self.assertEqual(files_under(root), expected)
                for document in DOCUMENTS:
                    with open(os.path.join(root, documents, document), "rb") as packaged, \
                            open(os.path.join(self.args.source, document), "rb") as source:
                        self.assertEqual(packaged.read(), source.read(), document)

    def test_unpacked_programs_print_their_report_lines(self):
        for tree, (root, programs, _) in self.trees.items():
            for program in (p for p in RUN if p in self.args.programs):
                with self.subTest(tree=tree, program=program):
                    run = self.run_program(os.path.join(root, programs, self.program_file(program)))
                    self.assertEqual(self.report(run), "3.141592653590")

    def test_deb_depends_on_the_openmp_runtime_its_programs_link(self):
        if self.args.system == "Windows":
            self.skipTest("the Windows programs carry their OpenMP runtime inside")
        fields = checked_run(["dpkg-deb", "--field", self.deb, "Package", "Version",
                              "Architecture", "Depends"])
        control = dict(line.split(": ", 1) for line in fields.splitlines())
        self.assertEqual((control["Package"], control["Version"], control["Architecture"]),
                         ("pibench", self.args.version, "amd64"))
        depends = {alternative.split()[0] for entry in control.get("Depends", "").split(",")
                   for alternative in entry.split("|") if alternative.strip()}

        # The runtime the packaged pi_parallel needs, by its soname, and the package that has it.
        root, programs, _ = self.trees["deb"]
        dynamic = checked_run(["readelf", "--dynamic", os.path.join(root, programs, "pi_parallel")])
        needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines()
                  if "(NEEDED)" in line]
        runtimes = [soname for soname in needed if "omp" in soname]
        self.assertEqual(len(runtimes), 1, f"pi_parallel needs {needed}")
        owners = {line.split(":", 1)[0] for line in
                  checked_run(["dpkg-query", "--search", "*/" + runtimes[0]]).splitlines()}
        self.assertTrue(owners & depends,
                        f"Depends: {control.get('Depends')}; {runtimes[0]} comes with {owners}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True, help="the build tree to package")
    parser.add_argument("--source", required=True, help="the source tree, for the documents")
    parser.add_argument("--system", required=True, help="CMAKE_SYSTEM_NAME of the build")
    parser.add_argument("--version", required=True)
    parser.add_argument("--programs", required=True, type=lambda s: [p for p in s.split(",") if p],
                        help="the shipped programs the build has, comma-separated")
    add_runner_options(parser)
    Packages.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
