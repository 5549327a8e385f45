#!/usr/bin/env python3
"""Checks that the code under src/ keeps the tree's two rules.

1. A file's namespace is its folder's: src/capture/snapshot/X.h defines its
   names in `namespace capture::snapshot`. A block that only forward-declares
   another folder's classes may name that folder's namespace. The mains of
   src/launcher/, src/fetcher/ and src/recognizer/ stay global.
2. A file includes only what the table "Which folder may use which" in
   docs/ARCHITECTURE.md allows its folder. The table is read from the
   document, so the document stays the one place the rule is written.

Prints one line for each breach and exits with 1 when there is any.
Usage: check-layout.py [ROOT]   (the repository's top folder by default)
"""

import re
import sys
from pathlib import Path

GLOBAL_FOLDERS = ("launcher", "fetcher", "recognizer")
TABLE_HEADING = "## Which folder may use which"

# Comments, string and character literals: their contents never count.
LITERALS = re.compile(
    r"//[^\n]*|/\*.*?\*/|R\"([^(\s]*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'",
    re.S,
)
TOKENS = re.compile(r"\bnamespace\s+([A-Za-z_][\w:]*)?\s*\{|\{|\}")
FORWARD_DECLARATION = re.compile(
    r"^(?:(?:class|struct|union)|enum(?:\s+class)?)\s+\w+(?:\s*:\s*\w+)?;$"
)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def blank_literals(text):
    """The text with comments and literals blanked out, lines kept."""

    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))

    return LITERALS.sub(blank, text)


def folder_of(relative):
    """'capture/snapshot/X.h' -> 'capture/snapshot'."""
    return str(Path(relative).parent)


def namespace_of(folder):
    return folder.replace("/", "::")


def top_level_namespaces(code):
    """(name, body) of each named namespace block opened outside any other
    block, and the names of named blocks nested in a block."""
    blocks, nested = [], []
    stack = []  # for each open brace: (name or None, start of its body)
    for match in TOKENS.finditer(code):
        token = match.group(0)
        if token == "}":
            if not stack:
                continue
            name, start = stack.pop()
            if name and not stack:
                blocks.append((name, code[start : match.start()]))
        elif token.startswith("namespace"):
            name = match.group(1)
            if name and any(outer for outer, _ in stack):
                nested.append(name)
            stack.append((name, match.end()))
        else:
            stack.append((None, match.end()))
    return blocks, nested


def only_forward_declarations(body):
    statements = [s.strip() + ";" for s in body.split(";") if s.strip()]
    return bool(statements) and all(
        FORWARD_DECLARATION.match(" ".join(s.split())) for s in statements
    )


def namespace_breaches(relative, code):
    folder = folder_of(relative)
    if folder.split("/")[0] in GLOBAL_FOLDERS:
        return []
    expected = namespace_of(folder)
    blocks, nested = top_level_namespaces(code)
    breaches = []
    for name, body in blocks:
        if name != expected and not only_forward_declarations(body):
            breaches.append(f"namespace {name}, not {expected}")
    for name in nested:
        breaches.append(f"namespace {name} nested in another: write the folder's namespace once")
    return breaches


def read_table(document):
    """{folder or file: [allowed entries]} from the document's table."""
    text = document.read_text(encoding="utf-8")
    start = text.find(TABLE_HEADING)
    if start < 0:
        raise SystemExit(f"{document}: no section '{TABLE_HEADING}'")
    rules = {}
    for line in text[start:].splitlines()[1:]:
        if line.startswith("## "):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not line.startswith("|") or set(cells[0]) <= set("-: "):
            continue
        names = re.findall(r"`([^`]+)`", cells[0])
        if len(names) != 1:
            continue
        rules[names[0]] = re.findall(r"`([^`]+)`", cells[1])
    if not rules:
        raise SystemExit(f"{document}: the table under '{TABLE_HEADING}' is empty")
    return rules


def covers(entry, path):
    """Whether a table entry names `path` ('a/b/X.h' or a folder 'a/b')."""
    if entry.endswith("/**"):
        root = entry[:-3]
        return path == root or path.startswith(root + "/")
    if entry.endswith("/"):
        return path == entry[:-1]
    return path == entry


def row_for(rules, relative):
    """The entries that apply to a file: its own row, else its folder's,
    else the nearest `folder/**` row above it."""
    if relative in rules:
        return rules[relative] + row_for(
            {k: v for k, v in rules.items() if k != relative}, relative
        )
    folder = folder_of(relative)
    if folder + "/" in rules:
        return rules[folder + "/"]
    parts = folder.split("/")
    while parts:
        key = "/".join(parts) + "/**"
        if key in rules:
            return rules[key]
        parts.pop()
    return None


def include_breaches(relative, text, rules, sources):
    allowed = row_for(rules, relative)
    if allowed is None:
        return [f"folder {folder_of(relative)}/ has no row in the table"]
    breaches = []
    for included in INCLUDE.findall(text):
        if included not in sources:
            continue  # Qt's, the system's, or generated
        target_folder = folder_of(included)
        if target_folder == folder_of(relative):
            continue
        if not any(covers(entry, included) or covers(entry, target_folder) for entry in allowed):
            breaches.append(f'includes "{included}", which its row does not allow')
    return breaches


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    src = root / "src"
    rules = read_table(root / "docs" / "ARCHITECTURE.md")
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    sources = {str(p.relative_to(src)) for p in files}
    breaches = []
    for path in files:
        relative = str(path.relative_to(src))
        text = path.read_text(encoding="utf-8")
        code = blank_literals(text)
        for breach in namespace_breaches(relative, code) + include_breaches(
            relative, text, rules, sources
        ):
            breaches.append(f"src/{relative}: {breach}")
    for breach in breaches:
        print(breach)
    if breaches:
        print(
            f"{len(breaches)} breaches of the layout (docs/ARCHITECTURE.md, '{TABLE_HEADING[3:]}')"
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
