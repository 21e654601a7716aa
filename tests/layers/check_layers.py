#!/usr/bin/env python3
"""Fails where a folder of the product includes what its library does not link, as the
linker would refuse it: a header of a folder whose library is not among those it links
(directly or through the libraries it links), a header of the tests, peers, tools or
benchmarks, or a header of a Qt module that none of them links. It also fails when a
folder's library links a library of a higher folder, of the other program or outside the
product, and when a folder that is Qt Core only links a Qt module above Core. The tools
(tools/) are held to what their own targets link.

What each library links is what CMake itself ran when it configured the build folder (see
code_model): variables, target_link_libraries calls outside a folder's zuk_folder_library
list and the libraries a linked one brings along all count. Each fault of a link is told
once, at the line of the CMakeLists.txt that made it: a folder that reaches a higher folder
or a Qt module only through a lower library that links it wrongly is not blamed again. A Qt
module counts as linked when its include directory is among the library's.

Every file of C or C++ below the product's folders and tools/ is read (.inl and the like
too), and so is any other file of the project an include names. An include is taken as the
compiler finds it: "..." first beside the including file (so "../ui/Form.h" is the header
it reaches), then from the source root, as <...> is; a header of the project is checked
whichever form names it.

Usage: check_layers.py <source dir> <Qt include dir> <build dir> <cmake>
"""
import os
import re
import sys

import code_model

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
# The files read for their includes wherever they lie; any other file is read when an
# include names it.
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp", ".c", ".cc", ".cpp",
                   ".cxx")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

def read_code_model(build_dir, qt_dir, cmake=None):
    """The compiled targets CMake configured in build_dir, by name (see code_model)."""
    return code_model.read(build_dir, qt_dir, cmake)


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


def folder_libraries(model, folders):
    """Each product folder's library: the library its own CMakeLists.txt makes."""
    return {t.folder: t for t in model.values()
            if t.folder in folders and t.kind in code_model.LIBRARY_KINDS}


def link_faults(libraries, model):
    """What the product folders' libraries link that the layer order refuses, each fault
    once: at the link that makes it, not again in each folder that links through it."""
    folder_of = {t.name: folder for folder, t in libraries.items()}
    faults = []
    for folder, library in sorted(libraries.items()):
        core_only = folder in CORE_ONLY
        # The Qt modules the folder's own links account for, right or wrong.
        accounted = set(CORE_MODULES)
        for name, where in library.links.items():
            target = folder_of.get(name)
            module = code_model.qt_module_of_target(name)
            if name in model:
                accounted |= set(model[name].qt)
            if target is None and name in model:
                faults.append(f"{where}: {folder} links {name} of {model[name].folder}, no "
                              "product library")
            elif target is not None and target not in chain_below(folder):
                faults.append(f"{where}: {folder} links {name} of the higher folder {target}")
            elif target is not None and core_only and target not in CORE_ONLY:
                above = sorted(set(model[name].qt) - CORE_MODULES)
                if above:
                    faults.append(f"{where}: the Qt Core only folder {folder} links {name} of "
                                  f"{target}, which links {', '.join(above)}")
            elif module and core_only and module not in CORE_MODULES:
                faults.append(f"{where}: the Qt Core only folder {folder} links {module}")
                # What the module brings along (Qt Gui with Qt Widgets) is this fault too.
                accounted |= set(library.qt)
        if core_only:
            for module in sorted(set(library.qt) - accounted):
                faults.append(f"{library.qt[module]}: the Qt Core only folder {folder} links "
                              f"{module}")
    return faults


def is_tool(target):
    return target.folder.split("/")[0] == TOOLS


def linked(target, libraries, model):
    """What a target reaches: the product folders and Qt modules it links and, for a tool,
    the files of the tool targets it is made of and links."""
    folder_of = {t.name: folder for folder, t in libraries.items()}
    folders = {folder_of[n] for n in target.reach if n in folder_of}
    folders |= {target.folder} & set(libraries)
    tools = [t for t in [target] + [model[n] for n in target.reach] if is_tool(t)]
    return folders, set(target.qt), {f for t in tools for f in t.files}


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
    """The includes of one file that its owner (a product folder or a tool target) does not
    link, and the project files it includes; links holds the product folders and Qt modules
    it links and, for a tool, the files of the tool targets it links."""
    linked_folders, linked_qt, own_files = links
    faults, included = [], []
    with open(os.path.join(source_dir, relative_path), encoding="utf-8",
              errors="replace") as source:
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
            if os.path.isfile(os.path.join(source_dir, path)):
                included.append(path)
            named = written if path == header else f"{written} ({path})"
            target = nearest_folder(os.path.dirname(path), folders)
            if target and target not in linked_folders:
                faults.append(f"{where}: includes {named} of {target}, which {owner} does not "
                              "link")
            elif target is None and path not in own_files:
                holder = "no product library" if not own_files else f"no library {owner} links"
                faults.append(f"{where}: includes {named}, which {holder} holds")
    return faults, included


def source_files(source_dir, roots):
    """Every file of C or C++ below the roots, by its path below the source root."""
    files = []
    for root in roots:
        for directory, _, names in os.walk(os.path.join(source_dir, root)):
            relative = os.path.relpath(directory, source_dir)
            files += [os.path.join(relative, n) for n in sorted(names)
                      if n.endswith(SOURCE_SUFFIXES)]
    return files


def check(source_dir, qt_dir, model):
    folders = {f for chain in CHAINS for f in chain}
    qt_modules = {}
    for module in os.listdir(qt_dir):
        path = os.path.join(qt_dir, module)
        if os.path.isdir(path) and module.startswith("Qt"):
            qt_modules[module] = set(os.listdir(path))
    libraries = folder_libraries(model, folders)
    faults = link_faults(libraries, model)
    tools = {t.name: t for t in model.values() if is_tool(t)}
    tool_of = {f: t.name for t in tools.values() for f in t.files}
    reaches = {f: linked(t, libraries, model) for f, t in libraries.items()}
    reaches.update({name: linked(t, libraries, model) for name, t in tools.items()})

    def owner_of(path):
        """The folder or tool target a file's includes are held to, or the fault of a file
        that has none."""
        if path.split("/")[0] == TOOLS:
            return (tool_of[path], None) if path in tool_of else (
                None, f"{path}: in no target of {TOOLS}/CMakeLists.txt")
        folder = nearest_folder(os.path.dirname(path), folders)
        if folder is None:
            return None, f"{path}: in no folder of the layer order"
        if folder not in libraries:
            return None, f"{path}: {folder} has no library in CMake's code model"
        return folder, None

    roots = sorted({f.split("/")[0] for f in folders}) + [TOOLS]
    pending = source_files(source_dir, roots)
    read = set(pending)
    while pending:
        path = pending.pop(0)
        owner, fault = owner_of(path)
        if owner is None:
            if fault:
                faults.append(fault)
            continue
        more_faults, included = include_faults(source_dir, path, folders, qt_modules, owner,
                                               reaches[owner])
        faults += more_faults
        for other in included:
            if other not in read and other.split("/")[0] in roots:
                read.add(other)
                pending.append(other)
    return read, folders, faults


def main():
    source_dir, qt_dir, build_dir, cmake = sys.argv[1:5]
    read, folders, faults = check(source_dir, qt_dir, read_code_model(build_dir, qt_dir, cmake))
    for fault in faults:
        print(fault)
    print(f"{len(read)} files in {len(folders)} folders checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
