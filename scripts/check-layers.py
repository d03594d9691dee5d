#!/usr/bin/env python3
"""Checks the include rules of the source folders.

  scripts/check-layers.py [SOURCE_ROOT]

1. A GUI-free file (vantrel/core, vantrel/vtlsl, the engine folders of ztools, zodbc, a plug-in's
   folder outside its gui/) includes no widget or GUI header: no QtWidgets, QtGui, QtPrintSupport or
   QScintilla header, nothing of ztools/ui, vantrel/gui or a plug-in's gui/.
2. No include circle between the program's folders (vantrel, zodbc, plugins): their includes form no
   cycle. The engine, config and plugins folders of ztools still include one another; they are one
   library, and are left out until they are untangled.
3. A quoted include names one file: no two include roots hold the same path.

Exit status 0 when every rule holds, 1 with one message per fault, 2 when it cannot check.
"""

import os
import re
import subprocess
import sys

# Source folders that are checked; tests, benchmarks and fuzzers may mix layers.
SCANNED = ("vantrel", "ztools", "zodbc", "plugins")
# Where a quoted include is looked for after the including file's own folder, in the compiler's order.
INCLUDE_ROOTS = ("vantrel/core", "vantrel/gui", "vantrel", "ztools", "zodbc")
GUI_FREE = ("vantrel/core", "vantrel/vtlsl", "ztools/engine", "ztools/odbc", "ztools/config", "ztools/plugins",
            "zodbc", "plugins")
# Inside the GUI-free folders above, these hold widgets: a plug-in's dialogs live in its gui/ folder.
WIDGET_FOLDER = re.compile(r"^(vantrel/gui|ztools/ui|plugins/[^/]+/gui)(/|$)")
GUI_MODULES = ("QtWidgets", "QtGui", "QtPrintSupport", "QtOpenGLWidgets", "Qsci")
CIRCLE_FREE = ("vantrel", "zodbc", "plugins")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def is_widget_folder(folder):
    return bool(WIDGET_FOLDER.match(folder))


def is_gui_free(folder):
    if is_widget_folder(folder):
        return False
    return any(folder == f or folder.startswith(f + "/") for f in GUI_FREE)


def is_circle_free(folder):
    return folder.split("/", 1)[0] in CIRCLE_FREE


def qt_header_dir():
    configured = os.environ.get("VTL_QT_HEADERS")
    if configured:
        return configured
    try:
        answer = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_HEADERS"], capture_output=True, text=True,
                                timeout=30)
        if answer.returncode == 0 and os.path.isdir(answer.stdout.strip()):
            return answer.stdout.strip()
    except (OSError, subprocess.SubprocessError):
        pass
    fallback = "/usr/include/x86_64-linux-gnu/qt6"
    return fallback if os.path.isdir(fallback) else None


class GuiHeaders:
    """Tells a system include of a GUI module: <QtWidgets/QLabel>, <Qsci/…>, or a bare <QLabel>."""

    def __init__(self, qt_dir):
        self.qt_dir = qt_dir
        self.cache = {}

    def module_of(self, name):
        first = name.split("/", 1)[0]
        if first in GUI_MODULES:
            return first
        if "/" in name or not name.startswith("Q"):
            return None
        if name not in self.cache:
            self.cache[name] = next(
                (m for m in GUI_MODULES if os.path.isfile(os.path.join(self.qt_dir, m, name))), None)
        return self.cache[name]


def source_files(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def include_roots(path):
    roots = list(INCLUDE_ROOTS)
    parts = path.split("/")
    if parts[0] == "plugins" and len(parts) > 2:
        roots.append("plugins/" + parts[1])
    return roots


def resolve(root, path, name, quoted=True):
    """The project file an include names, and every other root that holds the same path."""
    own = os.path.normpath(os.path.join(os.path.dirname(path), name))
    if quoted and os.path.isfile(os.path.join(root, own)):
        return own, []
    found = [r + "/" + name for r in include_roots(path) if os.path.isfile(os.path.join(root, r, name))]
    return (found[0], found[1:]) if found else (None, [])


def cycles(edges):
    """The strongly connected folder groups of more than one folder (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def check(root, gui_headers):
    faults = []
    edges = {}  # (folder, folder) -> first include that makes the edge, as "file:line includes "x""
    for path in source_files(root):
        folder = os.path.dirname(path)
        gui_free = is_gui_free(folder)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            lines = source.read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            where = f"{path}:{number}"
            shown = f'"{name}"' if quote == '"' else f"<{name}>"
            target, others = resolve(root, path, name, quote == '"')
            if quote == '"' and others:
                faults.append(f"{where}: {shown} names more than one file ({', '.join([target] + others)}); "
                              "rename one of them")
            if target:
                target_folder = os.path.dirname(target)
                if gui_free and is_widget_folder(target_folder):
                    faults.append(f"{where}: the GUI-free file includes {shown}, a widget file ({target}); "
                                  "move the rule into a GUI-free class or the file into a widget folder")
                if target_folder != folder and is_circle_free(folder) and is_circle_free(target_folder):
                    edges.setdefault((folder, target_folder), f"{where} includes {shown}")
            elif gui_free and gui_headers.module_of(name):
                faults.append(f"{where}: the GUI-free file includes {shown} of {gui_headers.module_of(name)}; "
                              "widgets belong in a widget folder (vantrel/gui, ztools/ui, a plug-in's gui/)")
    for group in cycles(edges):
        members = set(group)
        lines = [f"include circle between the folders {', '.join(group)}:"]
        lines += [f"    {a} -> {b}: {why}" for (a, b), why in sorted(edges.items()) if a in members and b in members]
        faults.append("\n".join(lines))
    return faults


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    qt_dir = qt_header_dir()
    if not qt_dir:
        print("check-layers: Qt's headers were not found; set VTL_QT_HEADERS", file=sys.stderr)
        return 2
    faults = check(root, GuiHeaders(qt_dir))
    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) in the include rules of the folders; see ARCHITECTURE.md "
              "(Layout)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
