"""Fails when a facet of the screen controller, or a class that a facet derives from, declares a
public or protected data member: every facet reaches every other through Facet<T>(), so such a
member is state that any feature may change behind its owner's back. A facet keeps its fields
private and offers a query, and an operation named for what it does.

Allowed: static members (constants), signals (engine::Signal), which others connect to and only
the owner raises, and the members of types nested in a facet, such as a plain record that is
handed out by value: they are no field of the facet."""

import re
import sys
from pathlib import Path

from facet_graph import SCREEN_FOLDERS

# Still to be made private. The list only shrinks; a name that no longer needs it fails too.
EXEMPT = set()

COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
LITERALS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
HEAD = re.compile(r"\b(class|struct)\s+(\w+)\s*(?:final\s*)?(:[^;{}]*)?\{")
LABEL = re.compile(r"\s*(public|protected|private)\s*:(?!:)")
NOT_DATA = re.compile(r"(using|typedef|friend|static|static_assert|template|enum|class|struct|"
                      r"union|explicit|virtual|operator)\b")
ALLOWED_TYPE = re.compile(r"(?:engine::)?Signal\s*<")


def clean(text):
    return LITERALS.sub('""', COMMENTS.sub("", text))


def without_template_arguments(text):
    previous = None
    while previous != text:
        previous, text = text, re.sub(r"<[^<>]*>", "", text)
    return text


def closing(text, start):
    """The index of the brace that closes the one at `start`."""
    depth = 0
    for index in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[index], 0)
        if depth == 0:
            return index
    raise ValueError("unbalanced braces")


def is_function(head):
    if re.search(r"\boperator\b", head):
        return True
    flat = without_template_arguments(head)
    before = re.split(r"=", flat, maxsplit=1)[0]
    return "(" in before


def declarators(statement):
    """The names that a declaration such as `Ref<T> a, b{1};` declares."""
    flat = without_template_arguments(re.sub(r"\{[^{}]*\}", "", statement))
    parts = [re.split(r"=", part)[0] for part in flat.split(",")]
    return [re.findall(r"\w+", re.sub(r"\[.*|(?<!:):(?!:).*", "", part))[-1] for part in parts
            if re.search(r"\w", part)]


def members(body, kind):
    """Yields (access, statement) for each data member that the class body declares itself."""
    access = "public" if kind == "struct" else "private"
    statement, index = "", 0
    while index < len(body):
        char = body[index]
        if char == "{":
            end = closing(body, index)
            head = statement.strip()
            if re.match(r"(template\s*<.*>\s*)?(class|struct|union|enum)\b", head, re.S):
                # A nested type: what follows its body up to the semicolon may name a member.
                stop = body.index(";", end)
                trailing = body[end + 1:stop].strip()
                if trailing:
                    yield access, f"{head} {trailing}"
                statement, index = "", stop + 1
                continue
            if is_function(head):
                statement, index = "", end + 1
                continue
            statement += body[index:end + 1]
            index = end + 1
            continue
        if char == ";":
            text = " ".join(statement.split())
            statement = ""
            index += 1
            if text and not NOT_DATA.match(text) and not is_function(text):
                yield access, text
            continue
        statement += char
        label = LABEL.fullmatch(statement)
        if label:
            access, statement = label[1], ""
        index += 1


def classes(source):
    """Every class and struct of the headers under `source`: name -> [(file, kind, bases, body)]."""
    found = {}
    for file in sorted(source.rglob("*.h")):
        text = clean(file.read_text())
        for head in HEAD.finditer(text):
            start = head.end() - 1
            body = text[start + 1:closing(text, start)]
            bases = [without_template_arguments(base).split()[-1].split("::")[-1]
                     for base in (head[3] or ":")[1:].split(",") if base.strip()]
            found.setdefault(head[2], []).append((file, head[1], bases, body))
    return found


def facets(source, found):
    folders = [source / folder for folder in SCREEN_FOLDERS]
    return sorted(name for name, entries in found.items()
                  for file, _, bases, _ in entries
                  if "ScreenFacet" in bases and file.parent in folders)


def reachable(names, found):
    """The facets and every class that they derive from, as far as the sources declare them."""
    seen, waiting = set(), list(names)
    while waiting:
        name = waiting.pop()
        if name in seen or name not in found:
            continue
        seen.add(name)
        waiting += [base for _, _, bases, _ in found[name] for base in bases]
    return sorted(seen)


def faults(source):
    found = classes(source)
    roots = facets(source, found) + ["ScreenFacet"]
    if len(roots) < 2:
        return [f"no facets under {source}"], []
    problems, exempted = [], set()
    for name in reachable(roots, found):
        for file, kind, _, body in found[name]:
            for access, statement in members(body, kind):
                if access == "private" or ALLOWED_TYPE.match(statement):
                    continue
                if name in EXEMPT:
                    exempted.add(name)
                    continue
                where = file.relative_to(source)
                problems += [f"{where}: {name}::{member} is {access}; keep it private, behind a "
                             f"query and an operation" for member in declarators(statement)]
    problems += [f"{name} has no public field left: take it off the exemptions"
                 for name in sorted(EXEMPT - exempted)]
    return problems, roots


def main(source):
    problems, roots = faults(source)
    print("\n".join(problems) or f"{len(roots)} facets keep their fields to themselves")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
