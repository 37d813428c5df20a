#!/usr/bin/env python3
"""Reads the built Windows programs with MinGW's objdump and checks what a user who copies one .exe to
a Windows machine depends on: a 64-bit console program that imports nothing beyond KERNEL32 and the C
runtime (msvcrt), starts at the wide entry, and takes GetTickCount and vprintf from the system."""

import argparse
import os
import re
import subprocess
import sys
import unittest

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


def private_headers(objdump, path):
    return subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout


def imports(headers):
    """{dll name in lower case: set of imported names} from objdump's import tables."""
    tables = {}
    for block in re.split(r"\n\s*DLL Name: ", headers)[1:]:
        name, _, rest = block.partition("\n")
        entries = re.findall(r"^\s*[0-9a-f]+\s+\d+\s+(\S+)\s*$", rest.split("\n\n")[0], re.M)
        tables.setdefault(name.strip().lower(), set()).update(entries)
    return tables


def symbols(objdump, path):
    return subprocess.run([objdump, "-t", path], check=True, capture_output=True, text=True).stdout


class Executables(unittest.TestCase):
    args = None  # set from the command line below

    def headers(self):
        """(program name, objdump's private headers) for every program."""
        return [(os.path.basename(path), private_headers(self.args.objdump, path))
                for path in self.args.programs]

    def test_pe32_plus_console_programs(self):
        for program, headers in self.headers():
            with self.subTest(program=program):
                self.assertRegex(headers, r"\nMagic\s+020b\s+\(PE32\+\)")
                self.assertRegex(headers, r"\nSubsystem\s+00000003\s+\(Windows CUI\)")

    def test_only_system_dlls_are_imported(self):
        # A MinGW DLL here (libgomp-1, libstdc++-6, libgcc_s_seh-1, libwinpthread-1) would have to
        # be copied along with the program.
        for program, headers in self.headers():
            with self.subTest(program=program):
                tables = imports(headers)
                self.assertIn("kernel32.dll", tables)
                self.assertLessEqual(set(tables), SYSTEM_DLLS)

    def test_system_interfaces_are_the_real_ones(self):
        for program, headers in self.headers():
            with self.subTest(program=program):
                tables = imports(headers)
                self.assertIn("GetTickCount", tables.get("kernel32.dll", set()))
                crt = tables.get("msvcrt.dll", set())
                # runtime_printf forwards to msvcrt's vprintf, not to MinGW's formatter.
                self.assertIn("vprintf", crt, "the report is not the C runtime's vprintf")
                # The runtime's wide start-up hands wmain its arguments; the narrow one means main.
                self.assertIn("__wgetmainargs", crt)
                self.assertNotIn("__getmainargs", crt)

    def test_openmp_runtime_is_linked_only_where_used(self):
        # The runtime is linked in statically, so it shows in the symbol table, not in the imports.
        def has_openmp(path):
            return re.search(r"\bGOMP_parallel\b", symbols(self.args.objdump, path)) is not None

        self.assertTrue(has_openmp(self.args.parallel))
        self.assertFalse(has_openmp(self.args.serial), "pi_serial must not need an OpenMP runtime")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--serial", required=True, help="the program that must not link OpenMP")
    parser.add_argument("--parallel", required=True, help="a program that links OpenMP")
    parser.add_argument("programs", nargs="+", help="every Windows program to check")
    Executables.args, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
