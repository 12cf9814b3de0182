#!/usr/bin/env python3
"""Whole runs of ztshell beside their floor, as pairs of processes run in turn.

Each case starts from a copy of one prepared prefix: the program's run (A) and the floor's (B)
each get a fresh copy, made before the clock starts, and run one after the other, A B A B ...;
the ratio is taken pair by pair, so a drift of the machine's speed moves both sides alike.

  package   ztshell -i PACKAGE.ztp -s, a package of 300 keyboards, on a prefix with the product
  keyboard  ztshell -i ONE.ztx -s among 1,000 installed keyboards
  uninstall ztshell -pru -s with 300 keyboards installed

The floor reaches the same prefix with unzip, cp and rm and one sqlite3 transaction: the files
the program makes are unpacked straight into their folder (or copied from the file that was
installed, or, for what the program writes of its own, from a copy made beforehand), what it
removes is removed with one rm, and the registry rows it adds, changes and removes are written
in one transaction. The floor is made from one run of the program and checked once to leave
exactly that run's files (names, bytes and modes) and registry rows.

Usage: whole_process_bench.py [--bin FOLDER] [--runs N] [CASE ...]
FOLDER holds the built ztshell (default: build-release/bin of this checkout). ZT_KEEP=1 keeps
the work folder (the prefixes, the floors' scripts and SQL) for a look afterwards.
"""

import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REGISTRY = "registry.db"


def environment(prefix):
    env = dict(os.environ)
    env["ZENTYP_PREFIX"] = prefix
    env["QT_QPA_PLATFORM"] = "offscreen"
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    return env


def run(command, prefix):
    result = subprocess.run(command, env=environment(prefix), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                         result.stderr.decode(errors="replace")))


def write_package(path, count, keyboard):
    """A package of `count` keyboards, each a copy of the keyboard file under its own name."""
    names = ["bench%04d.ztx" % i for i in range(count)]
    inf = '[Package]\r\nVersion=6.0\r\n\r\n[Info]\r\nName="Bench %d",""\r\n' % count
    inf += 'Version="1.0",""\r\n\r\n[Files]\r\n'
    for i, name in enumerate(names):
        inf += '%d="%s","%s",0\r\n' % (i, name, name)
    inf += '%d="Package information","ztp.inf",0\r\n' % count
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in names:
            archive.writestr(name, keyboard)
        archive.writestr("ztp.inf", inf)


def files(prefix):
    """Every file and folder below the prefix but the registry's, with modes and bytes."""
    found = {}
    for folder, dirs, names in os.walk(prefix):
        for name in dirs + names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, prefix)
            if rel.startswith(REGISTRY):
                continue
            st = os.lstat(path)
            data = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    data = f.read()
            found[rel] = (st.st_mode, data)
    return found


def rows(prefix):
    db = sqlite3.connect(os.path.join(prefix, REGISTRY))
    try:
        keys = {r[0]: r for r in db.execute("SELECT id, parent, name, fold FROM reg_keys")}
        values = {r[0]: r for r in db.execute(
            "SELECT id, key_id, name, fold, type, data FROM reg_values")}
    finally:
        db.close()
    return keys, values


def literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, bytes):
        return "X'%s'" % value.hex()
    return "'%s'" % value.replace("'", "''")


def registry_sql(before, after):
    """One transaction taking the registry rows from `before` to `after`, as durable as the
    program's own (the store commits with synchronous=NORMAL). The sqlite3 shell leaves foreign
    keys off, so nothing cascades: every row that goes is named."""
    sql = ["PRAGMA synchronous=NORMAL;", "BEGIN;"]
    for table, old, new in (("reg_values", before[1], after[1]),
                            ("reg_keys", before[0], after[0])):
        gone = sorted(set(old) - set(new))
        if gone:
            sql.append("DELETE FROM %s WHERE id IN (%s);" % (table, ",".join(map(str, gone))))
    for table, old, new in (("reg_keys", before[0], after[0]),
                            ("reg_values", before[1], after[1])):
        made = [new[i] for i in sorted(new) if old.get(i) != new[i]]
        for start in range(0, len(made), 500):
            sql.append("INSERT OR REPLACE INTO %s VALUES %s;" % (table, ",".join(
                "(%s)" % ",".join(literal(v) for v in row) for row in made[start:start + 500])))
    sql.append("COMMIT;")
    return "\n".join(sql) + "\n"


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


class Case:
    def __init__(self, name, command, archive=None, sources=()):
        self.name = name
        self.command = command  # the program's arguments after ztshell
        self.archive = archive  # a package whose entries the program unpacks
        self.sources = sources  # files the program copies as they are


def make_floor(case, prepared, reference, work):
    """The floor's script for `case`, from the prepared prefix and one run of the program."""
    old, new = files(prepared), files(reference)
    gone = {p for p in old if p not in new}
    removed = sorted(p for p in gone if os.path.dirname(p) not in gone)
    made = [p for p in sorted(new) if new[p] != old.get(p)]
    made_files = [p for p in made if new[p][1] is not None]
    made_dirs = [p for p in made if new[p][1] is None and p not in old]
    steps = []
    entries = {}
    if case.archive:
        with zipfile.ZipFile(case.archive) as archive:
            entries = {os.path.basename(i.filename): archive.read(i) for i in archive.infolist()}
    # The folder that received the whole package is unpacked into at once.
    unpacked = set()
    if entries:
        folders = {}
        for p in made_files:
            name = os.path.basename(p)
            if entries.get(name) == new[p][1]:
                folders.setdefault(os.path.dirname(p), set()).add(name)
        for folder, names in folders.items():
            if names == set(entries):
                steps.append("unzip -q -o -j %s -d \"$P\"/%s" % (shell_quote(case.archive),
                                                              shell_quote(folder)))
                unpacked |= {os.path.join(folder, n) for n in names}
    stash = os.path.join(work, "stash-" + case.name)
    leaves = [d for d in made_dirs if not any(e.startswith(d + "/") for e in made_dirs)]
    if leaves:
        steps.insert(0, "mkdir -p " + " ".join("\"$P\"/" + shell_quote(d) for d in leaves))
    for p in made_files:
        if p in unpacked:
            continue
        source = next((s for s in case.sources if open(s, "rb").read() == new[p][1]), None)
        if source is None:
            source = os.path.join(stash, p)
            os.makedirs(os.path.dirname(source), exist_ok=True)
            shutil.copy2(os.path.join(reference, p), source)
        steps.append("cp %s \"$P\"/%s" % (shell_quote(source), shell_quote(p)))
    if removed:
        steps.append("rm -rf " + " ".join("\"$P\"/" + shell_quote(p) for p in removed))
    sql = os.path.join(work, case.name + ".sql")
    with open(sql, "w") as f:
        f.write(registry_sql(rows(prepared), rows(reference)))
    steps.append("sqlite3 \"$P\"/%s < %s" % (REGISTRY, shell_quote(sql)))
    script = os.path.join(work, case.name + ".sh")
    # A file whose mode unzip or cp does not give as the program does gets it by chmod.
    trial = os.path.join(work, case.name + "-trial")
    while True:
        with open(script, "w") as f:
            f.write("set -e\nP=\"$1\"\n" + "\n".join(steps) + "\n")
        copy_prefix(prepared, trial)
        subprocess.run(["sh", script, trial], check=True)
        got = files(trial)
        chmods = ["chmod %o \"$P\"/%s" % (new[p][0] & 0o7777, shell_quote(p))
                  for p in made_files if p in got and got[p][0] != new[p][0]]
        if not chmods or any(c in steps for c in chmods):
            break
        steps += chmods
    shutil.rmtree(trial)
    return script


def copy_prefix(prepared, target):
    if os.path.exists(target):
        shutil.rmtree(target)
    subprocess.run(["cp", "-a", prepared, target], check=True)


def measure(case, ztshell, prepared, work, runs):
    reference = os.path.join(work, case.name + "-reference")
    copy_prefix(prepared, reference)
    run([ztshell] + case.command, reference)
    floor = make_floor(case, prepared, reference, work)
    target = os.path.join(work, case.name + "-run")
    copy_prefix(prepared, target)
    subprocess.run(["sh", floor, target], check=True)
    if files(target) != files(reference) or rows(target) != rows(reference):
        sys.exit("%s: the floor does not leave the program's prefix" % case.name)
    program, direct = [], []
    for _ in range(runs + 1):  # the first pair warms the caches and is not counted
        for command, times in (([ztshell] + case.command, program), (["sh", floor], direct)):
            copy_prefix(prepared, target)
            argv = command + [target] if command[0] == "sh" else command
            start = time.perf_counter()
            subprocess.run(argv, env=environment(target), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - start)
    program, direct = program[1:], direct[1:]
    ratios = [a / b for a, b in zip(program, direct)]
    print("%-10s program %8.1f ms   floor %8.1f ms   ratio %5.2f (pairs %d, ratios %.2f-%.2f)"
          % (case.name, statistics.median(program) * 1e3, statistics.median(direct) * 1e3,
             statistics.median(ratios), runs, min(ratios), max(ratios)), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build-release", "bin"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("cases", nargs="*", default=["package", "keyboard", "uninstall"])
    args = parser.parse_args()
    ztshell = os.path.join(os.path.abspath(args.bin), "ztshell")
    for tool in ("unzip", "sqlite3"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing: scripts/deps.sh installs it" % tool)
    work = tempfile.mkdtemp(prefix="zt-whole-")
    try:
        with zipfile.ZipFile(os.path.join(ROOT, "samples", "zentyp-sample.ztp")) as sample:
            keyboard = sample.read("samplelatin.ztx")
        one = os.path.join(work, "one.ztx")
        with open(one, "wb") as f:
            f.write(keyboard)
        packages = {}
        for count in (300, 1000):
            packages[count] = os.path.join(work, "bench%d.ztp" % count)
            write_package(packages[count], count, keyboard)
        # The prepared prefixes: the product registered, and then the keyboards installed.
        base = os.path.join(work, "base")
        run([ztshell, "-ra"], base)
        prepared = {"package": base}
        for count, name in ((1000, "keyboard"), (300, "uninstall")):
            prepared[name] = os.path.join(work, "with%d" % count)
            copy_prefix(base, prepared[name])
            run([ztshell, "-i", packages[count], "-s"], prepared[name])
        cases = {
            "package": Case("package", ["-i", packages[300], "-s"], archive=packages[300]),
            "keyboard": Case("keyboard", ["-i", one, "-s"], sources=[one]),
            "uninstall": Case("uninstall", ["-pru", "-s"]),
        }
        for name in args.cases:
            measure(cases[name], ztshell, prepared[name], work, args.runs)
    finally:
        if not os.environ.get("ZT_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
