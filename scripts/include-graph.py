#!/usr/bin/env python3
"""The include graph of src/Zav, folder by folder, against the layer table of
docs/architecture.md: every include from one feature folder into another
(the features and station tiers), the includers of the application object's
header, the exception rows, and the longest include chain.

    python3 scripts/include-graph.py            # the summary and the arrows
    python3 scripts/include-graph.py --dot      # the folder graph for Graphviz
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "src", "Zav")
APP_HEADER = "app/startup/ZavApp.h"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FEATURE_TIERS = ("features", "station")


def table_rows(text, name):
    """The cells of the rows of the table between <!-- name --> and <!-- /name -->."""
    start = text.find("<!-- %s -->" % name)
    end = text.find("<!-- /%s -->" % name)
    if start < 0 or end < 0:
        return []
    rows = []
    for line in text[start:end].splitlines():
        line = line.strip()
        if line.startswith("|") and not line.startswith("|---"):
            rows.append([cell.strip() for cell in line.strip("|").split("|")])
    return rows


def read_layers(text):
    layer_of = {}
    for row in table_rows(text, "program-layers"):
        if len(row) >= 2 and row[0].isdigit():
            for folder in re.findall(r"`([^`]+)`", row[1]):
                layer_of[folder.rstrip("/")] = int(row[0])
    tiers = {}
    for row in table_rows(text, "program-tiers"):
        match = re.match(r"^(\d+)(?:\s*[\u2013-]\s*(\d+))?$", row[1]) if len(row) >= 2 else None
        if match:
            tiers[row[0]] = (int(match.group(1)), int(match.group(2) or match.group(1)))
    exceptions = [row for row in table_rows(text, "program-layer-exceptions") if row and row[0].startswith("`")]
    return layer_of, tiers, exceptions


def folder_of(path, layer_of):
    best = None
    for folder in layer_of:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def program_files():
    for top, _dirs, names in os.walk(PROGRAM):
        for name in names:
            if name.endswith((".h", ".cpp", ".inc")):
                yield os.path.relpath(os.path.join(top, name), PROGRAM).replace(os.sep, "/")


def resolve(including, written):
    """The program's file an include names: beside the including file first, then from the top."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), written)).replace(os.sep, "/")
    if not beside.startswith("..") and os.path.isfile(os.path.join(PROGRAM, beside)):
        return beside
    if os.path.isfile(os.path.join(PROGRAM, written)):
        return os.path.normpath(written).replace(os.sep, "/")
    return None


def build_graph():
    graph = {}
    for path in program_files():
        edges = []
        with open(os.path.join(PROGRAM, path), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = INCLUDE.match(line)
                if match:
                    target = resolve(path, match.group(1))
                    if target:
                        edges.append(target)
        graph[path] = edges
    return graph


def longest_chain(graph):
    """The longest chain of includes without a repeat, from any file."""
    best_from = {}
    sys.setrecursionlimit(100000)

    def walk(node, on_path):
        if node in best_from:
            return best_from[node]
        on_path.add(node)
        best = [node]
        for target in graph.get(node, ()):
            if target in on_path:
                continue
            chain = walk(target, on_path)
            if len(chain) + 1 > len(best):
                best = [node] + chain
        on_path.discard(node)
        best_from[node] = best
        return best

    longest = []
    for node in sorted(graph):
        chain = walk(node, set())
        if len(chain) > len(longest):
            longest = chain
    return longest


def main():
    with open(os.path.join(ROOT, "docs", "architecture.md"), encoding="utf-8") as doc:
        layer_of, tiers, exceptions = read_layers(doc.read())
    graph = build_graph()

    def in_feature_tiers(folder):
        layer = layer_of.get(folder)
        return layer is not None and any(
            tiers[t][0] <= layer <= tiers[t][1] for t in FEATURE_TIERS if t in tiers)

    arrows = []
    folder_edges = set()
    for path, targets in sorted(graph.items()):
        source = folder_of(path, layer_of)
        for target in targets:
            destination = folder_of(target, layer_of)
            if not source or not destination or source == destination:
                continue
            folder_edges.add((source, destination))
            if in_feature_tiers(source) and in_feature_tiers(destination):
                arrows.append((path, target))
    app_includers = sorted(path for path, targets in graph.items() if APP_HEADER in targets)

    if "--dot" in sys.argv:
        print("digraph zav {")
        for source, destination in sorted(folder_edges):
            style = ' [color=red]' if in_feature_tiers(source) and in_feature_tiers(destination) else ""
            print('  "%s" -> "%s"%s;' % (source, destination, style))
        print("}")
        return

    chain = longest_chain(graph)
    print("exception rows: %d" % len(exceptions))
    print("includers of %s: %d" % (APP_HEADER, len(app_includers)))
    print("feature-to-feature includes: %d" % len(arrows))
    print("longest include chain: %d files" % len(chain))
    print("  " + "\n  -> ".join(chain))
    for path, target in arrows:
        print("%s -> %s" % (path, target))


if __name__ == "__main__":
    main()
