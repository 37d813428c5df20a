"""What the scaling tests share: a way to run the command, and small stand-in programs that print what
a test needs. The stand-ins need only the standard library and start without the site packages
(python -S), whose import is most of a Python start-up."""

import os
import subprocess
import sys
import textwrap

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")

REPORT = "The value of PI is {:15.12f} in {} msec"  # Python's %f layout is printf's


def run_tool(*args, env=None, processors=None):
    """Runs tools/scaling with this interpreter, on the first `processors` of the processors this
    process may use if given; returns the finished process, text decoded."""
    def confine():
        os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:processors])
    return subprocess.run([sys.executable, os.path.join(TOOLS, "scaling"), *args], capture_output=True,
                          text=True, env=env, timeout=300, preexec_fn=confine if processors else None)


def check_flags(test, build, flags, source):
    """That a sweep's record of the flags names the project's own for the program built from
    `source`, read from the build's compile_commands.json, which every preset writes: a record taken
    from the cache's flags instead would hide a build that lost the file."""
    test.assertTrue(os.path.isfile(os.path.join(build, "compile_commands.json")),
                    f"no compile_commands.json in {build}")
    test.assertIn("-ffp-contract=off", flags)
    test.assertIn(f"(for {source})", flags)


def write_program(folder, name, body):
    """A stand-in for a built program: a Python script at folder/name whose `body` sees `threads`, the
    team size it was started with (0 when OMP_NUM_THREADS is unset), `ranks`, the rank count a launcher
    gave it (0 without one), and `previous`, how often it ran before with that layout. Each start is
    recorded in the file that SCALING_TEST_LOG names, if any."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "w") as file:
        file.write(f"#!{sys.executable} -S\n" + textwrap.dedent(f"""\
            import os, sys
            threads = int(os.environ.get("OMP_NUM_THREADS", "0"))
            ranks = int(os.environ.get("OMPI_COMM_WORLD_SIZE", "0"))
            previous = 0
            if "SCALING_TEST_LOG" in os.environ:
                this_run = f"{name} {{threads}}" + (f" on {{ranks}}" if ranks else "")
                if os.path.exists(os.environ["SCALING_TEST_LOG"]):
                    with open(os.environ["SCALING_TEST_LOG"]) as log:
                        previous = log.read().splitlines().count(this_run)
                with open(os.environ["SCALING_TEST_LOG"], "a") as log:
                    log.write(this_run + "\\n")
            REPORT = {REPORT!r}
            """) + textwrap.dedent(body))
    os.chmod(path, 0o755)
    return path


def write_launcher(folder, version="mpirun (Open MPI) 4.1.4"):
    """A stand-in for Open MPI's mpirun at folder/mpirun: it answers --version, records its options and
    the variables it was given (in SCALING_TEST_LOG.launcher, a JSON line per start), and runs the
    program as the one process of every rank, telling it the rank count as Open MPI tells its ranks."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "mpirun")
    with open(path, "w") as file:
        file.write(f"#!{sys.executable} -S\n" + textwrap.dedent(f"""\
            import json, os, sys
            args = sys.argv[1:]
            if args == ["--version"]:
                print({version!r})
                print()
                print("Report bugs to the stand-in")
                sys.exit(0)
            if "SCALING_TEST_LOG" in os.environ:
                seen = {{name: value for name, value in os.environ.items()
                        if name.startswith(("OMP_", "OMPI_"))}}
                with open(os.environ["SCALING_TEST_LOG"] + ".launcher", "a") as log:
                    log.write(json.dumps({{"args": args, "env": seen}}) + "\\n")
            start, ranks = 0, 1
            while args[start].startswith("-"):
                if args[start] == "-np":
                    ranks = int(args[start + 1])
                start += 2 if args[start] in ("-np", "-x", "--bind-to", "--map-by") else 1
            os.execve(args[start], args[start:], dict(os.environ, OMPI_COMM_WORLD_SIZE=str(ranks)))
            """))
    os.chmod(path, 0o755)
    return path
