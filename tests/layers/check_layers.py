#!/usr/bin/env python3
"""Fails where a folder of the product includes what its library does not link, as the
linker would refuse it: a header of a folder whose library is not among those it builds on
(its CMakeLists.txt's zuk_folder_library list and theirs, in turn), a header of the tests,
peers, tools or benchmarks, or a header of a Qt module that none of them links. It also
fails when a folder's list names a library of a higher folder, or of the other program, and
when a folder that is Qt Core only links a Qt module above Core. The tools (tools/) are
held to what their own targets link (tools/CMakeLists.txt).

An include is taken as the compiler finds it: "..." first beside the including file (so
"../ui/Form.h" is the header it reaches), then from the source root, as <...> is; a header
of the project is checked whichever form names it.

Usage: check_layers.py <source dir> <Qt include dir>
"""
import os
import re
import sys

# Lower folders first. A folder may build on the folders before it in its chain; the two
# programs' chains share the base and never meet.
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
# The programs a user runs besides the two: each target may include what it links.
TOOLS = "tools"
# The Qt modules a linked module brings with it.
QT_BRINGS = {"QtGui": {"QtCore"}, "QtWidgets": {"QtGui"}, "QtNetwork": {"QtCore"},
             "QtMultimedia": {"QtGui", "QtNetwork"}, "QtPrintSupport": {"QtWidgets"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY = re.compile(r"zuk_folder_library\(([^)]*)\)")


def chain_below(folder):
    """The folders a folder may build on by the layer order, itself included."""
    allowed = set()
    for chain in CHAINS:
        if folder in chain:
            allowed.update(chain[: chain.index(folder) + 1])
    return allowed


def nearest_folder(path, folders):
    """The product folder a source or header path belongs to (link/ui/app is link/ui)."""
    return max((f for f in folders if path == f or path.startswith(f + "/")), key=len,
               default=None)


def read_libraries(source_dir, folders):
    """Each folder's library name and the names its zuk_folder_library call links."""
    libraries = {}
    for folder in folders:
        path = os.path.join(source_dir, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as cmake:
            text = re.sub(r"#[^\n]*", "", cmake.read())
        match = LIBRARY.search(text)
        if match:
            name, *links = match.group(1).split()
            libraries[folder] = (name, links)
    return libraries


def qt_closure(modules):
    result = set()
    pending = list(modules)
    while pending:
        module = pending.pop()
        if module not in result:
            result.add(module)
            pending += QT_BRINGS.get(module, ())
    return result


def link_closures(libraries):
    """For each folder: the folders and the Qt modules it links, directly or through the
    libraries it links; and the faults of its list."""
    folder_of = {name: folder for folder, (name, _) in libraries.items()}
    closures, faults = {}, []
    for folder, (_, links) in libraries.items():
        for link in links:
            target = folder_of.get(link)
            if link.startswith("zuk_") and target is None:
                faults.append(f"{folder}/CMakeLists.txt: links {link}, no folder's library")
            elif target and target not in chain_below(folder):
                faults.append(f"{folder}/CMakeLists.txt: links {link} of the higher folder "
                              f"{target}")
    for folder in libraries:
        reached, qt, pending = {folder}, set(), [folder]
        while pending:
            for link in libraries[pending.pop()][1]:
                if link.startswith("Qt6::"):
                    qt.add("Qt" + link[len("Qt6::"):])
                target = folder_of.get(link)
                if target and target not in reached:
                    reached.add(target)
                    pending.append(target)
        closures[folder] = (reached, qt_closure(qt))
    for folder in CORE_ONLY:
        above = sorted(closures.get(folder, (set(), set()))[1] - CORE_MODULES)
        if above:
            faults.append(f"{folder}/CMakeLists.txt: a Qt Core only folder links {', '.join(above)}")
    return closures, faults


def qt_module_of(name, qt_modules):
    for module, headers in qt_modules.items():
        if name in headers:
            return module
    return None


def project_path(source_dir, relative_path, kind, header):
    """The path below the source root of the project header an include names, or None for a
    header from outside the project. "..." is looked for beside the including file first."""
    bases = [os.path.dirname(relative_path)] if kind == '"' else []
    candidates = [os.path.normpath(os.path.join(base, header)) for base in bases + [""]]
    candidates = [c for c in candidates if not c.startswith("..") and not os.path.isabs(c)]
    for candidate in candidates:
        if os.path.isfile(os.path.join(source_dir, candidate)):
            return candidate
    # A header not written yet still belongs to the project folder its path names.
    for candidate in reversed(candidates):
        top = candidate.split(os.sep)[0]
        if os.sep in candidate and os.path.isdir(os.path.join(source_dir, top)):
            return candidate
    return None


def include_faults(source_dir, relative_path, folders, qt_modules, owner, links):
    """The includes of one source that its owner (a product folder or a tool target) does
    not link; links holds the product folders and Qt modules it links and, for a tool, the
    files of the tool targets it links."""
    linked_folders, linked_qt, own_files = links
    faults = []
    with open(os.path.join(source_dir, relative_path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{relative_path}:{number}"
            written = f"<{header}>" if kind == "<" else header
            path = project_path(source_dir, relative_path, kind, header)
            if path is None:
                module = (header.split("/")[0] if "/" in header else
                          qt_module_of(header, qt_modules))
                if module and module.startswith("Qt") and module not in linked_qt:
                    faults.append(f"{where}: includes {written} of {module}, which {owner} "
                                  "does not link")
                continue
            named = written if path == header else f"{written} ({path})"
            target = nearest_folder(os.path.dirname(path), folders)
            if target and target not in linked_folders:
                faults.append(f"{where}: includes {named} of {target}, which {owner} does not "
                              "link")
            elif target is None and path not in own_files:
                holder = "no product library" if not own_files else f"no library {owner} links"
                faults.append(f"{where}: includes {named}, which {holder} holds")
    return faults


def product_sources(source_dir, folders):
    """Every source below the product's roots, with the folder it belongs to."""
    sources = []
    for root in sorted({f.split("/")[0] for f in folders}):
        for directory, _, names in os.walk(os.path.join(source_dir, root)):
            relative = os.path.relpath(directory, source_dir)
            owner = nearest_folder(relative, folders)
            sources += [(owner, os.path.join(relative, n)) for n in sorted(names)
                        if n.endswith((".cpp", ".h"))]
    return sources


TOOL_TARGET = re.compile(r"add_(?:executable|library)\(\s*([\w-]+)([^)]*)\)")
TOOL_LINKS = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)")


def tool_targets(source_dir):
    """The targets of tools/CMakeLists.txt: each one's sources and the names it links."""
    path = os.path.join(source_dir, TOOLS, "CMakeLists.txt")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as cmake:
        text = re.sub(r"#[^\n]*", "", cmake.read())
    targets = {}
    for name, rest in TOOL_TARGET.findall(text):
        files = {os.path.normpath(os.path.join(TOOLS, f)) for f in rest.split()
                 if f.endswith((".cpp", ".h"))}
        targets[name] = (files, [])
    for name, rest in TOOL_LINKS.findall(text):
        if name in targets:
            targets[name][1].extend(w for w in rest.split()
                                    if w not in ("PRIVATE", "PUBLIC", "INTERFACE"))
    return targets


def tool_links(targets, libraries, closures):
    """For each tool target: the product folders, Qt modules and tool files it reaches."""
    folder_of = {name: folder for folder, (name, _) in libraries.items()}
    result = {}
    for name in targets:
        folders, qt, files = set(), set(), set()
        reached, pending = {name}, [name]
        while pending:
            own_files, links = targets[pending.pop()]
            files |= own_files
            for link in links:
                if link in targets and link not in reached:
                    reached.add(link)
                    pending.append(link)
                elif link in folder_of:
                    folders |= closures[folder_of[link]][0]
                    qt |= closures[folder_of[link]][1]
                elif link.startswith("Qt6::"):
                    qt.add("Qt" + link[len("Qt6::"):])
        result[name] = (folders, qt_closure(qt), files)
    return result


def tool_sources(source_dir, targets):
    """Every source below tools/, with the tool target that compiles it (None: none does)."""
    target_of = {f: name for name, (files, _) in targets.items() for f in files}
    sources = []
    for directory, _, names in os.walk(os.path.join(source_dir, TOOLS)):
        relative = os.path.relpath(directory, source_dir)
        for n in sorted(names):
            if n.endswith((".cpp", ".h")):
                path = os.path.join(relative, n)
                sources.append((target_of.get(path), path))
    return sources


def check(source_dir, qt_dir):
    folders = {f for chain in CHAINS for f in chain}
    qt_modules = {}
    for module in os.listdir(qt_dir):
        path = os.path.join(qt_dir, module)
        if os.path.isdir(path) and module.startswith("Qt"):
            qt_modules[module] = set(os.listdir(path))
    libraries = read_libraries(source_dir, folders)
    closures, faults = link_closures(libraries)
    sources = product_sources(source_dir, folders)
    for folder, relative_path in sources:
        if folder is None:
            faults.append(f"{relative_path}: in no folder of the layer order")
        elif folder not in closures:
            faults.append(f"{relative_path}: {folder} has no zuk_folder_library list")
        else:
            reached, qt = closures[folder]
            faults += include_faults(source_dir, relative_path, folders, qt_modules, folder,
                                     (reached, qt, frozenset()))
    targets = tool_targets(source_dir)
    links = tool_links(targets, libraries, closures)
    tools = tool_sources(source_dir, targets)
    for target, relative_path in tools:
        if target is None:
            faults.append(f"{relative_path}: in no target of {TOOLS}/CMakeLists.txt")
        else:
            faults += include_faults(source_dir, relative_path, folders, qt_modules, target,
                                     links[target])
    return sources + tools, folders, faults


def main():
    sources, folders, faults = check(sys.argv[1], sys.argv[2])
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files in {len(folders)} folders checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
