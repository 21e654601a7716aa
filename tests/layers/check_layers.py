#!/usr/bin/env python3
"""Fails when a folder of the product includes a header of a higher folder, when the two
programs include each other, or when a folder that is Qt Core only includes a header of a
Qt module above Core (Gui, Widgets, ...).

Usage: check_layers.py <source dir> <Qt include dir>
"""
import os
import re
import sys

# Lower folders first. A folder may include its own headers and those of the folders before
# it in its chain; the two programs' chains share the base and never meet.
BASE = ["platform", "utils", "utils/gui", "utils/ui", "components/display/data",
        "components/display", "components/scada", "components/scada/ui"]
CHAINS = [
    BASE,
    BASE + ["link/engine", "link/serial", "link/logs", "link/touchmemory", "link/ui"],
    BASE + ["workstation/model", "workstation/poll", "workstation/sound", "workstation/ui"],
]
# Folders that build on Qt Core (and Network) alone.
CORE_ONLY = ["platform", "utils", "components/display/data", "link/engine", "link/touchmemory",
             "workstation/model"]
CORE_MODULES = {"QtCore", "QtNetwork"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed_folders(folder):
    allowed = set()
    for chain in CHAINS:
        if folder in chain:
            allowed.update(chain[: chain.index(folder) + 1])
    return allowed


def owning_folder(header, folders):
    """The product folder a quoted include path names, or None (a system or test header)."""
    directory = os.path.dirname(header)
    return directory if directory in folders else None


def qt_module_of(name, qt_modules):
    for module, headers in qt_modules.items():
        if name in headers:
            return module
    return None


def include_faults(source_dir, folder, relative_path, folders, qt_modules):
    """The includes of one source that break the layer order."""
    allowed = allowed_folders(folder)
    faults = []
    with open(os.path.join(source_dir, relative_path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{relative_path}:{number}"
            if kind == '"':
                target = owning_folder(header, folders)
                if target and target not in allowed:
                    faults.append(f"{where}: includes {header} of the higher folder {target}")
            elif folder in CORE_ONLY:
                module = header.split("/")[0] if "/" in header else qt_module_of(header, qt_modules)
                if module and module.startswith("Qt") and module not in CORE_MODULES:
                    faults.append(f"{where}: includes <{header}> of {module} in a Qt Core only folder")
    return faults


def main():
    source_dir, qt_dir = sys.argv[1], sys.argv[2]
    folders = {f for chain in CHAINS for f in chain}
    qt_modules = {}
    for module in os.listdir(qt_dir):
        path = os.path.join(qt_dir, module)
        if os.path.isdir(path) and module.startswith("Qt"):
            qt_modules[module] = set(os.listdir(path))
    faults = []
    # Every source below the product's roots, taken as part of the nearest listed folder
    # (link/ui/app belongs to link/ui).
    sources = []
    for root in sorted({f.split("/")[0] for f in folders}):
        for directory, _, names in os.walk(os.path.join(source_dir, root)):
            relative = os.path.relpath(directory, source_dir)
            owner = max((f for f in folders if relative == f or relative.startswith(f + "/")),
                        key=len, default=None)
            sources += [(owner, os.path.join(relative, n)) for n in sorted(names)
                        if n.endswith((".cpp", ".h"))]
    for folder, relative_path in sources:
        if folder is None:
            faults.append(f"{relative_path}: in no folder of the layer order")
        else:
            faults += include_faults(source_dir, folder, relative_path, folders, qt_modules)
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files in {len(folders)} folders checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
