#!/usr/bin/env python3
"""Keeps a fuzz corpus within a byte budget, choosing inputs by what they reach.

    corpus_budget.py CONTROL_FILE CORPUS_DIR BUDGET_BYTES

CONTROL_FILE is what `fuzz_<target> -merge=1 -merge_control_file=CONTROL_FILE NAMED POOL`
left behind, where NAMED holds the corpus inputs that carry a name (seeds written by the
programs' writers, inputs that once showed a fault: always kept) and POOL every other
candidate (the corpus's own hashed inputs and what a run found). libFuzzer credits each
input with the features no input before it reached, the named ones first, then the
pool smallest first. The pool inputs are taken by features per byte while the corpus
stays within the budget; CORPUS_DIR then holds its named inputs and the chosen ones,
each hashed input named by the SHA-1 of its bytes as libFuzzer names them.
"""
import hashlib
import os
import re
import shutil
import sys

HASHED = re.compile(r"^[0-9a-f]{40}$")


def read_control(path):
    """The input paths and the number of features each was credited with."""
    with open(path, encoding="utf-8", errors="surrogateescape") as control:
        lines = control.read().splitlines()
    count = int(lines[0])
    paths = lines[2 : 2 + count]
    features = [0] * count
    for line in lines[2 + count :]:
        fields = line.split()
        if fields and fields[0] == "FT":
            features[int(fields[1])] = len(fields) - 2
    return paths, features


def main(control_path, corpus, budget):
    paths, features = read_control(control_path)
    named = [n for n in os.listdir(corpus) if not HASHED.match(n)]
    used = sum(os.path.getsize(os.path.join(corpus, n)) for n in named)
    pool = {}
    for path, gain in zip(paths, features):
        if HASHED.match(os.path.basename(path)) and gain > 0:
            pool[path] = (gain, os.path.getsize(path))
    chosen = {}
    for path, (gain, size) in sorted(pool.items(), key=lambda p: -p[1][0] / max(p[1][1], 1)):
        if used + size > budget:
            continue
        with open(path, "rb") as data:
            chosen[hashlib.sha1(data.read()).hexdigest()] = path
        used += size
    for name in os.listdir(corpus):
        if HASHED.match(name) and name not in chosen:
            os.remove(os.path.join(corpus, name))
    for name, path in chosen.items():
        target = os.path.join(corpus, name)
        if not os.path.exists(target):
            shutil.copyfile(path, target)
    print(f"{corpus}: {len(named)} named and {len(chosen)} found inputs, {used} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
