#!/usr/bin/env python3
"""Puts the code of every folder src/<folder> into the namespace hourloom::<folder> and rewrites
the uses of each name that moves, in src/, tools/, tests/ and bench/.

    python3 scripts/namespace_folders.py [root]

The names that move are read from the headers before anything is changed, so the script can run
again on code that still uses the old namespaces. `base` keeps the root namespace `hourloom` (its
Result, Status and text helpers are the whole program's vocabulary). Comments and string literals
are left as they are, so log targets keep their texts. It prints what it could not decide.
"""
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
SOURCES = [p for d in ("src", "tools", "tests", "bench") for p in sorted((ROOT / d).rglob("*"))
           if p.suffix in (".cpp", ".hpp", ".h", ".in") and p.is_file() and "fixture" not in p.parts]
LAYER_DIRS = sorted(p.name for p in (ROOT / "src").iterdir() if p.is_dir())

OPEN = re.compile(r"^namespace (hourloom(?:::\w+)*) \{")
CLOSE = re.compile(r"^\}  // namespace (hourloom(?:::\w+)*)\s*$")
STRING = re.compile(r'R"(\w*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'')
COMMENT = re.compile(r"//[^\n]*|/\*(?:.|\n)*?\*/")
FORWARD = re.compile(r"^(?:class|struct) \w+;$")
WORDS_BEFORE_PAREN = re.compile(r"(~?\w+)\s*\(")


def folder_of(path):
    rel = path.relative_to(ROOT).parts
    return rel[1] if rel[0] == "src" and len(rel) > 2 else None


def home_namespace(folder):
    return "hourloom" if folder == "base" else f"hourloom::{folder}"


def short(ns):
    return ns[len("hourloom::"):] if ns.startswith("hourloom::") else ""


def new_block_name(path, ns):
    """The namespace a block `ns` of `path` is renamed to."""
    folder = folder_of(path)
    if folder is None or folder == "base":
        # Tests and benchmarks keep their namespaces; only one that no longer exists is renamed.
        return "hourloom::masterdata" + ns[len("hourloom::api"):] if re.match(r"hourloom::api\b", ns) else ns
    home = home_namespace(folder)
    if ns == home or ns.startswith(home + "::"):
        return ns
    return home


def mask(text):
    """The text with comments and string literals blanked (same length), so names in them stay."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    out = []
    pos = 0
    pattern = re.compile(STRING.pattern + "|" + COMMENT.pattern)
    for m in pattern.finditer(text):
        out.append(text[pos:m.start()])
        out.append(blank(m))
        pos = m.end()
    out.append(text[pos:])
    return "".join(out)


def declarations(path, text):
    """(namespace, name) of every name declared at namespace scope in a header."""
    found = []
    code = mask(text)
    stack = []  # (namespace or None for a nested block, brace depth at its opening)
    depth = 0
    statement = ""
    lines = code.split("\n")
    for line in lines:
        m = OPEN.match(line)
        if m and not statement.strip():
            stack.append((m.group(1), depth))
            depth += 1
            continue
        if line.startswith("#"):
            continue
        for ch in line + "\n":
            at_scope = stack and stack[-1][0] is not None and depth == stack[-1][1] + 1
            if ch == "{":
                if at_scope:
                    declare(found, stack[-1][0], statement, opening=True)
                    nested = re.match(r"\s*namespace (\w+)\s*$", statement)
                    statement = ""
                    if nested:
                        stack.append((None, depth))
                depth += 1
            elif ch == "}":
                depth -= 1
                if stack and depth == stack[-1][1]:
                    stack.pop()
            elif at_scope:
                if ch == ";":
                    declare(found, stack[-1][0], statement, opening=False)
                    statement = ""
                else:
                    statement += ch
    return found


def declare(found, ns, statement, opening):
    s = " ".join(statement.split())
    s = re.sub(r"^template\s*<[^{;]*?>\s*", "", s)
    if not s or s.startswith(("using namespace", "friend", "static_assert")):
        return
    m = re.match(r"(?:enum class|enum|struct|class|union)\s+(\w+)", s)
    if m:
        # A forward declaration names a type of its own folder only where it is defined.
        if opening or " " in s[m.end():].strip() or s[m.end():].strip():
            found.append((ns, m.group(1)))
        return
    m = re.match(r"namespace (\w+)$", s)
    if m:
        found.append((ns, m.group(1)))
        return
    m = re.match(r"using (\w+)\s*=", s)
    if m:
        found.append((ns, m.group(1)))
        return
    head = s.split("=", 1)[0]
    m = WORDS_BEFORE_PAREN.search(head)
    if m and not m.group(1).startswith("operator"):
        found.append((ns, m.group(1)))
        return
    m = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", head)
    if m:
        found.append((ns, m.group(1)))


def moved_names():
    """{(old namespace, name): new namespace} for every name whose namespace changes."""
    moved, kept, ambiguous = {}, {}, set()
    for path in SOURCES:
        if path.suffix != ".hpp" or folder_of(path) is None:
            continue
        for ns, name in declarations(path, path.read_text()):
            new = new_block_name(path, ns)
            kept.setdefault(new, set()).add(name)
            if new == ns:
                continue
            key = (ns, name)
            if key in moved and moved[key] != new:
                ambiguous.add(key)
            moved[key] = new
    for key in ambiguous:
        print(f"ambiguous, left alone: {key[0]}::{key[1]}", file=sys.stderr)
        del moved[key]
    return moved, kept


def forward_declaration_blocks(text, moved):
    """Root blocks of forward declarations become one block per namespace the names moved to."""
    block = re.compile(r"^namespace hourloom \{\n((?:(?:class|struct) \w+;\n)+)\}(?:  // namespace hourloom)?\n",
                       re.M)

    def split(m):
        groups = {}
        for decl in m.group(1).splitlines():
            name = decl.split()[1].rstrip(";")
            groups.setdefault(moved.get(("hourloom", name), "hourloom"), []).append(decl)
        return "\n".join(f"namespace {ns} {{\n" + "\n".join(decls) + f"\n}}  // namespace {ns}\n"
                         for ns, decls in sorted(groups.items()))
    return block.sub(split, text)


def rewrite(path, moved, kept):
    text = path.read_text()
    original = text
    text = forward_declaration_blocks(text, moved)
    blocks = [m.group(1) for m in map(OPEN.match, text.split("\n")) if m]
    old = blocks[0] if blocks else None
    new = new_block_name(path, old) if old else None

    # Which moved names this file's code can name without a qualifier: those of its own (old)
    # namespace and of the root; each needs one now unless it lands in the file's new namespace.
    unqualified = {}
    if old is not None:
        for (ns, name), target in moved.items():
            if ns in (old, "hourloom") and target != new and name not in kept.get(new, ()):
                unqualified[name] = short(target)
        # A file that leaves a namespace that still exists names what stays there with it.
        if old not in (new, "hourloom") and old in kept:
            for name in kept[old]:
                if name not in kept.get(new, ()):
                    unqualified[name] = short(old)
    # Code of a file outside every hourloom namespace reaches moved names only qualified.

    code = mask(text)
    out = []
    pos = 0
    qualified = re.compile(r"(?<![\w:])(hourloom::)?(?:(\w+)::)?(\w+)\b")
    for m in qualified.finditer(code):
        if m.start() < pos:
            continue
        prefix, ns, name = m.group(1), m.group(2), m.group(3)
        line_start = code.rfind("\n", 0, m.start()) + 1
        if code[line_start:m.start()].lstrip().startswith("#") or OPEN.match(code[line_start:]) \
                or CLOSE.match(code[line_start:code.find("\n", m.start())]):
            continue
        replacement = None
        if prefix and not ns:
            target = moved.get(("hourloom", name))
            if target:
                replacement = f"hourloom::{short(target)}::{name}"
        elif ns:
            full = f"hourloom::{ns}"
            target = moved.get((full, name))
            if target:
                # Within its own namespace a name needs no qualifier.
                same = not prefix and new is not None and target == new
                replacement = name if same else f"{prefix or ''}{short(target)}::{name}"
        elif name in unqualified:
            before = code[max(0, m.start() - 2):m.start()]
            after = code[m.end():m.end() + 2]
            declared = re.search(r"\b(?:class|struct)\s+$", code[line_start:m.start()])
            if not before.endswith((".", "->")) and not after.startswith("::") and not declared:
                replacement = f"{unqualified[name]}::{name}"
        if replacement:
            out.append(text[pos:m.start()])
            out.append(replacement)
            pos = m.end()
    out.append(text[pos:])
    text = "".join(out)

    # A block of forward declarations only names types where they are defined: it stays.
    lines = text.split("\n")
    keep = False
    for i, line in enumerate(lines):
        m = OPEN.match(line)
        if m:
            rest = lines[i + 1:]
            end = next((j for j, l in enumerate(rest) if l.startswith("}")), len(rest))
            keep = end > 0 and all(FORWARD.match(l) for l in rest[:end])
        m = m or CLOSE.match(line)
        if m and not keep:
            lines[i] = line[:m.start(1)] + new_block_name(path, m.group(1)) + line[m.end(1):]
    text = "\n".join(lines)
    if text != original:
        path.write_text(text)
        return True
    return False


def main():
    moved, kept = moved_names()
    for (ns, name), target in sorted(moved.items()):
        print(f"{ns}::{name} -> {target}::{name}")
    changed = [p for p in SOURCES if rewrite(p, moved, kept)]
    print(f"{len(changed)} files rewritten", file=sys.stderr)


if __name__ == "__main__":
    main()
