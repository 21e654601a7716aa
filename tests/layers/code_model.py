"""What CMake configured in a build folder, read for the layer check: each compiled target's
own link list, each link with the line of the CMakeLists.txt that made it, the targets it
reaches through them, the Qt modules whose include directories it compiles with and its
sources.

The code model of CMake's file API (.cmake/api/v1/reply) holds the targets, their sources
and include directories, but not a static library's own link list: its build-order
dependencies hold all it links, directly or through other libraries, each with the line of
the direct link that brought it, and where libraries link each other in a cycle CMake
rewires them into a chain, with no line. So the link lists come from CMake's trace of the
configure run that wrote the reply: each target_link_libraries call as CMake ran it
(variables expanded, from a function or beside a folder's list), placed at the line of the
CMakeLists.txt it was made from. A dependency no traced link explains still counts as a
link, at its own line.

The build folder is configured again (with the trace) when it has no reply, when the trace
is not of the run that wrote the reply, or when a file CMake read (a CMakeLists.txt, a
.cmake file) is newer than the reply: a list edited since is read as it is now.
"""
import fcntl
import glob
import json
import os
import re
import subprocess
from collections import namedtuple

LIBRARY_KINDS = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY",
                 "INTERFACE_LIBRARY"}
COMPILED_KINDS = LIBRARY_KINDS | {"EXECUTABLE"}
QUERIES = ("codemodel-v2", "cmakeFiles-v1")
# The words of target_link_libraries that name no library.
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                 "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"}
QT_TARGET = re.compile(r"^Qt6?::(\w+)$")

# One compiled target. folder: its CMakeLists.txt's folder below the source root; files: its
# sources below the source root; links: what its own link list names (targets, Qt targets,
# other libraries), each with where the link was made, in the order made; reach: the
# compiled targets it links directly or through others; qt: the Qt modules whose include
# directories it compiles with, each with where they came from.
Target = namedtuple("Target", "name kind folder files links reach qt")


def api_dir(build_dir):
    return os.path.join(build_dir, ".cmake/api/v1")


def trace_path(build_dir):
    return os.path.join(api_dir(build_dir), "layers-trace.json")


def reply_index(build_dir):
    indexes = sorted(glob.glob(os.path.join(api_dir(build_dir), "reply/index-*.json")))
    return indexes[-1] if indexes else None


def read_reply(index_path, kind):
    """The object of a kind the reply holds, or None."""
    with open(index_path, encoding="utf-8") as index_file:
        entry = json.load(index_file)["reply"].get(kind)
    if not entry or "jsonFile" not in entry:
        return None
    with open(os.path.join(os.path.dirname(index_path), entry["jsonFile"]),
              encoding="utf-8") as reply:
        return json.load(reply)


def newer_input(index_path):
    """A file CMake read while configuring that is gone or newer than the reply, or None."""
    files = read_reply(index_path, "cmakeFiles-v1")
    if files is None:
        return "the list of CMake's input files"
    written = os.stat(index_path).st_mtime_ns
    for entry in files["inputs"]:
        if entry.get("isGenerated"):
            continue
        path = os.path.join(files["paths"]["source"], entry["path"])
        if not os.path.exists(path) or os.stat(path).st_mtime_ns > written:
            return path
    return None


def is_current(build_dir):
    index = reply_index(build_dir)
    if index is None or not os.path.exists(trace_path(build_dir) + ".index"):
        return False
    with open(trace_path(build_dir) + ".index", encoding="utf-8") as stamp:
        if stamp.read() != os.path.basename(index):
            return False
    return newer_input(index) is None


def refresh(build_dir, cmake):
    """Configures build_dir again with CMake's trace unless its reply and trace are current;
    one check at a time, as two may share a build folder."""
    os.makedirs(os.path.join(api_dir(build_dir), "query"), exist_ok=True)
    with open(os.path.join(api_dir(build_dir), "layers.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if is_current(build_dir):
            return
        for query in QUERIES:
            open(os.path.join(api_dir(build_dir), "query", query), "a").close()
        trace = trace_path(build_dir)
        run = subprocess.run([cmake, "--trace-expand", "--trace-format=json-v1",
                              f"--trace-redirect={trace}", build_dir],
                             stdout=subprocess.DEVNULL, check=False)
        if run.returncode != 0:
            raise SystemExit(f"{build_dir}: cmake failed to configure it")
        # The reply this trace belongs to.
        with open(trace + ".index", "w", encoding="utf-8") as stamp:
            stamp.write(os.path.basename(reply_index(build_dir)))


def where_made(backtrace, graph):
    """file:line of the outermost call of a backtrace: the line of a folder's CMakeLists.txt
    that made the link, not the line inside the function it called."""
    place = None
    while backtrace is not None:
        node = graph["nodes"][backtrace]
        if "line" in node:
            place = f"{graph['files'][node['file']]}:{node['line']}"
        backtrace = node.get("parent")
    return place


def traced_links(path, source_dir):
    """What each target_link_libraries call of the trace links, by target: each library it
    names with the line of the CMakeLists.txt (or the file it includes) the call was made
    from, through any functions between."""
    links = {}
    # The latest command run directly in the file at each depth of the call stack.
    outer = {}
    with open(path, encoding="utf-8") as trace:
        for line in trace:
            record = json.loads(line)
            if "cmd" not in record:
                continue
            if record["frame"] == 1:
                outer[record["global_frame"]] = record
            if record["cmd"].lower() != "target_link_libraries":
                continue
            caller = outer.get(record["global_frame"] - record["frame"] + 1, record)
            file = caller["file"]
            if os.path.realpath(file).startswith(os.path.realpath(source_dir) + os.sep):
                file = os.path.relpath(os.path.realpath(file), os.path.realpath(source_dir))
            where = f"{file}:{caller['line']}"
            names = [n for arg in record["args"][1:] for n in arg.split(";")
                     if n and n not in LINK_KEYWORDS]
            own = links.setdefault(record["args"][0], {})
            for name in names:
                own.setdefault(name, where)
    return links


def qt_module_of_directory(path, qt_dir):
    relative = os.path.relpath(os.path.realpath(path), os.path.realpath(qt_dir))
    module = relative.split(os.sep)[0]
    return module if module.startswith("Qt") and os.sep not in relative else None


def qt_module_of_target(name):
    """The Qt module a Qt target of a link list is (Qt6::Gui is QtGui), or None."""
    match = QT_TARGET.match(name)
    return f"Qt{match.group(1)}" if match else None


def reached(name, links):
    """The compiled targets a target links directly or through others."""
    seen, pending = set(), [name]
    while pending:
        for other in links.get(pending.pop(), {}):
            if other in links and other not in seen and other != name:
                seen.add(other)
                pending.append(other)
    return seen


def read(build_dir, qt_dir, cmake=None):
    """The compiled targets CMake configured in build_dir, by name; configures it again first
    (given cmake) where its reply is missing or older than the files it was made from."""
    if cmake:
        refresh(build_dir, cmake)
    elif not is_current(build_dir):
        raise SystemExit(f"{build_dir}: no current code model and trace of CMake")
    index = reply_index(build_dir)
    codemodel = read_reply(index, "codemodel-v2")
    source_dir = codemodel["paths"]["source"]
    raw = {}
    for entry in codemodel["configurations"][0]["targets"]:
        with open(os.path.join(os.path.dirname(index), entry["jsonFile"]),
                  encoding="utf-8") as target_file:
            raw[entry["id"]] = json.load(target_file)
    traced = traced_links(trace_path(build_dir), source_dir)
    compiled = {t["name"]: t for t in raw.values() if t["type"] in COMPILED_KINDS}
    links = {name: dict(traced.get(name, {})) for name in compiled}
    through = {name: reached(name, links) for name in compiled}
    # What CMake resolved that no traced link explains (a link list set another way).
    for name, target in compiled.items():
        graph = target.get("backtraceGraph", {"nodes": [], "files": []})
        for dependency in target.get("dependencies", ()):
            other = raw[dependency["id"]]["name"]
            if other in compiled and other not in through[name]:
                links[name].setdefault(other, where_made(dependency.get("backtrace"), graph)
                                       or where_made(target.get("backtrace"), graph))
    targets = {}
    for name, target in compiled.items():
        graph = target.get("backtraceGraph", {"nodes": [], "files": []})
        qt = {}
        for group in target.get("compileGroups", ()):
            for include in group.get("includes", ()):
                module = qt_module_of_directory(include["path"], qt_dir)
                if module:
                    qt.setdefault(module, where_made(include.get("backtrace"), graph))
        files = {os.path.normpath(s["path"]) for s in target.get("sources", ())
                 if not os.path.isabs(s["path"])}
        folder = os.path.normpath(target["paths"]["source"])
        targets[name] = Target(name, target["type"], folder, files, links[name],
                               reached(name, links), qt)
    return targets
