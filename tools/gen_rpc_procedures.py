#!/usr/bin/env python3
"""Generates src/middleware/rpc/procedures/procedures.def, the table of the server's procedures,
from the procedure tables of the interface description (a Markdown document).

The document holds one section per group of procedures, titled "... Login interface
procedures", "... Globals interface procedures" or "... Reche interface procedures: ...",
each with a table

    | No. | Procedure | In-arguments, in order | Out-arguments, in order | Purpose |

and a line "No other part of the system calls ..." naming the procedures (by name or
by number) that the system does not call.

Every argument is transcribed as it stands: its kind (u32, i32, u16, i16, bool, text
or a wire type), whether a record or list travels "by value", and the role that its
note gives it (session id, search id, the application name "RAROVOVED", the
application key). The wire types are named by their wire table names: the list
template `_TX<...>` becomes `_CX`, matched against wire_types.def without regard to
case. Anything that cannot be read stops the script with a message.

Run from the repository root:
    python3 tools/gen_rpc_procedures.py INTERFACE-DOCUMENT.md
"""
import re
import sys

OUTPUT = "src/middleware/rpc/procedures/procedures.def"
WIRE_TABLE = "src/middleware/rpc/wire/wire_types.def"
INTERFACES = ("Login", "Globals", "Reche")
EXPECTED_COUNTS = {"Login": 17, "Globals": 11, "Reche": 194}
SCALARS = {"u32": "U32", "i32": "I32", "u16": "U16", "i16": "I16", "bool": "Bool"}

SECTION = re.compile(r"^# [^:]*: (Login|Globals|Reche) interface procedures")
ROW = re.compile(r"^\|\s*(\d+)\s*\|\s*`(r_\w+)`\s*\|(.*)\|(.*)\|(.*)\|\s*$")
UNCALLED = re.compile(r"^- No other part of the system calls (.*?);")


def fail(message):
    sys.exit("gen_rpc_procedures: " + message)


def wire_types():
    names = {}
    access = {}
    with open(WIRE_TABLE, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^WIRE_TYPE\((\w+), (\w+), (\w+)\)", line)
            if m:
                names[m.group(1).lower()] = m.group(1)
                access[m.group(1)] = m.group(3)
    return names, access


def split_top_level(text):
    """Splits at commas outside <...>, (...) and quotes."""
    parts, depth, quoted, current = [], 0, False, ""
    for ch in text:
        if ch == '"':
            quoted = not quoted
        elif not quoted and ch in "<(":
            depth += 1
        elif not quoted and ch in ">)":
            depth -= 1
        if ch == "," and depth == 0 and not quoted:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def wire_name(cls, names):
    m = re.fullmatch(r"_T(\w+)<.*>", cls)
    base = "_C" + m.group(1) if m else cls
    found = names.get(base.lower())
    if not found:
        fail("no wire type for " + cls)
    return found


def role_of(note):
    note = note.lower()
    if "session id" in note:
        return "SessionId"
    if "search id" in note:
        return "SearchId"
    if '"rarovoved"' in note:
        return "AppName"
    if "application key" in note:
        return "AppKey"
    return "None"


def parse_argument(item, direction, names, access, where):
    m = re.fullmatch(r"(?:`([^`]+)`|(text))\s*(.*)", item)
    if not m:
        fail(f"{where}: cannot read argument {item!r}")
    token = m.group(1) or m.group(2)
    note = m.group(3).strip()
    by_value = note.startswith("by value")
    if by_value:
        note = note[len("by value"):].strip()
    role = role_of(note)
    if token in SCALARS:
        kind, passing = SCALARS[token], "ByValue"
    elif token == "text":
        kind, passing = "Text", "ByPointer"
    else:
        kind = wire_name(token, names)
        passing = "ByValue" if by_value else "ByPointer"
        if access[kind] == "ByValue" and passing != "ByValue":
            fail(f"{where}: {kind} travels by value only")
        if direction == "Out" and by_value:
            fail(f"{where}: an out-argument by value")
    if by_value and kind in SCALARS.values():
        fail(f"{where}: a scalar marked by value")
    return (direction, kind, passing, role)


def uncalled_set(text, numbers_by_name):
    names = re.findall(r"`(r_\w+)`", text)
    if names:
        return set(names)
    result = set()
    listed = re.sub(r"^procedures?\s+", "", text.strip())
    for item in re.split(r",|\band\b", listed):
        item = item.strip()
        if not item:
            continue
        r = re.fullmatch(r"(\d+) to (\d+)", item)
        lo, hi = (int(r.group(1)), int(r.group(2))) if r else (int(item), int(item))
        for name, number in numbers_by_name.items():
            if lo <= number <= hi:
                result.add(name)
    return result


def leading_key_texts(interface, arguments):
    """The Login and Globals calls open with the application name and key; where the
    table leaves those two texts unmarked (procedures the connection does not call,
    and r_GetTopBegriffe), they are marked all the same, so the key is masked in any
    trace of them."""
    if interface == "Reche" or not arguments or arguments[0][1] != "Text":
        return arguments
    if len(arguments) < 2 or arguments[1][1] != "Text" or arguments[1][0] != "In":
        return arguments
    first, second = arguments[0], arguments[1]
    if first[3] not in ("None", "AppName") or second[3] not in ("None", "AppKey"):
        fail("unexpected roles of the leading texts")
    return [first[:3] + ("AppName",), second[:3] + ("AppKey",)] + arguments[2:]


def read_document(path, names, access):
    procedures = {i: [] for i in INTERFACES}
    uncalled = {i: set() for i in INTERFACES}
    interface = None
    pending_uncalled = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith("# "):
            m = SECTION.match(line)
            interface = m.group(1) if m else None
            continue
        if interface is None:
            continue
        m = ROW.match(line)
        if m:
            number, name = int(m.group(1)), m.group(2)
            where = f"{interface} {number} {name}"
            ins = [parse_argument(a, "In", names, access, where) for a in split_top_level(m.group(3).strip())]
            outs = [parse_argument(a, "Out", names, access, where) for a in split_top_level(m.group(4).strip())]
            procedures[interface].append((number, name, leading_key_texts(interface, ins + outs)))
            continue
        m = UNCALLED.match(line)
        if m:
            pending_uncalled.append((interface, m.group(1)))
    for interface, text in pending_uncalled:
        numbers = {name: number for number, name, _ in procedures[interface]}
        found = uncalled_set(text, numbers)
        if not found:
            fail(f"{interface}: cannot read the uncalled procedures in {text!r}")
        unknown = found - set(numbers)
        if unknown:
            fail(f"{interface}: unknown uncalled procedures {sorted(unknown)}")
        uncalled[interface] |= found
    return procedures, uncalled


def check(procedures):
    for interface in INTERFACES:
        rows = sorted(procedures[interface])
        numbers = [n for n, _, _ in rows]
        if numbers != list(range(1, EXPECTED_COUNTS[interface] + 1)):
            fail(f"{interface}: procedure numbers are not 1..{EXPECTED_COUNTS[interface]}")
        for number, name, arguments in rows:
            if arguments[-1] != ("Out", "_CErrorStatus", "ByPointer", "None"):
                fail(f"{name}: the error status is not the last argument")
            directions = [a[0] for a in arguments]
            if directions != sorted(directions, key=lambda d: d != "In"):
                fail(f"{name}: an in-argument after an out-argument")


HEADER = """\
// The procedures of the server's three interfaces, each described once.
//
// Generated by tools/gen_rpc_procedures.py from the interface description and read
// against it by hand; regenerate rather than edit. The client proxies, the server's
// dispatch and the call trace are all derived from this list.
//
//   PROCEDURE(Interface, Number, Name, Called, Param...)
//     Interface  Login | Globals | Reche
//     Number     the wire procedure number: the place in the interface, from 1
//     Called     Called | Uncalled (whether this system ever makes the call)
//     Param      (Direction, Kind, Passing, Role), in declaration order:
//       Direction  In | Out (no argument is both)
//       Kind       U32 I32 U16 I16 Bool Text, or a wire type of wire_types.def
//       Passing    ByValue: inline, without a marker (every scalar, and records or
//                  lists marked so); ByPointer: texts, and records or lists behind
//                  a presence marker (null allowed)
//       Role       None | SessionId | SearchId | AppName | AppKey
//
// All in-arguments come before all out-arguments; the error status is the last.
"""


def write(procedures, uncalled):
    out = [HEADER]
    for interface in INTERFACES:
        out.append(f"\n// ---- {interface} ----\n")
        for number, name, arguments in sorted(procedures[interface]):
            called = "Uncalled" if name in uncalled[interface] else "Called"
            params = ",\n".join("          (" + ", ".join(a) + ")" for a in arguments)
            out.append(f"PROCEDURE({interface}, {number}, {name}, {called},\n{params})\n")
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write("".join(out))


def main():
    if len(sys.argv) != 2:
        fail("usage: gen_rpc_procedures.py INTERFACE-DOCUMENT.md")
    names, access = wire_types()
    procedures, uncalled = read_document(sys.argv[1], names, access)
    check(procedures)
    write(procedures, uncalled)
    counts = {i: len(procedures[i]) for i in INTERFACES}
    longest = max(len(a) for i in INTERFACES for _, _, a in procedures[i])
    print(f"wrote {OUTPUT}: {counts}, at most {longest} arguments")


if __name__ == "__main__":
    main()
