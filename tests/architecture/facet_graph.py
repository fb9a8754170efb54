"""Prints which facets of the screen controller each facet, and each part of the main scene, uses
through Facet<T>(), ScreenOf<T>() and FindScreen<T>(), and fails unless docs/screens.md lists
exactly these uses. On a difference it prints the table that the document should hold."""

import re
import sys
from pathlib import Path

SCREEN_FOLDERS = ["accounts", "gallery", "studio", "tutorials", "animation/pose",
                  "animation/capture", "scene/sharing", "app/controller"]
FACET = re.compile(r"^class (\w+)\b[^;{]*\bpublic virtual ScreenFacet\b", re.M)
USE = re.compile(r"\b(?:Facet|ScreenOf|FindScreen)<(\w+)>\(")
# A member defined at the start of a line, as in `void Mashups::Build() {`.
DEFINITION = re.compile(r"^(?![ #/}])[^;(\n]*?\b(\w+)::~?\w+\(", re.M)
CLASS = re.compile(r"^(?:class|struct) (\w+)\b[^;]*$", re.M)
COMMENT = re.compile(r"//.*")
HEADING = "## Who uses whom"
ROW = re.compile(r"^\| `(\w+)` \| (.*) \|$", re.M)


def owners(text):
    """Each place in the text where a class's code begins, with that class."""
    marks = [(match.start(), match[1]) for pattern in (DEFINITION, CLASS)
             for match in pattern.finditer(text)]
    return sorted(marks)


def graph(source):
    files = [file for folder in SCREEN_FOLDERS for file in sorted((source / folder).glob("*"))
             if file.suffix in (".h", ".cpp")]
    texts = {file: COMMENT.sub("", file.read_text()) for file in files}
    facets = {name for text in texts.values() for name in FACET.findall(text)}
    edges = {}
    declared = {file.with_suffix(""): name for file, text in texts.items()
                for name in FACET.findall(text)}
    for file, text in texts.items():
        marks = owners(text)
        for use in USE.finditer(text):
            before = [name for start, name in marks if start < use.start()]
            user = before[-1] if before else declared.get(file.with_suffix(""), file.stem)
            if use[1] in facets and use[1] != user:
                edges.setdefault(user, set()).add(use[1])
    return facets, edges


def table(facets, edges):
    rows = [f"| `{user}` | {', '.join(f'`{used}`' for used in sorted(edges[user]))} |"
            for user in sorted(edges, key=lambda user: (user not in facets, user))]
    return "\n".join(["| facet, or part of the main scene | the facets that it uses |",
                      "|---|---|", *rows])


def listed(document):
    text = document.read_text()
    if HEADING not in text:
        return None
    section = text.split(HEADING, 1)[1].split("\n## ", 1)[0]
    return {user: set(re.findall(r"`(\w+)`", uses)) for user, uses in ROW.findall(section)}


def main(source, document):
    facets, edges = graph(source)
    wanted = table(facets, edges)
    print(wanted)
    written = listed(document)
    if written is None:
        print(f"\n{document.name} has no section \"{HEADING}\"")
        return 1
    faults = [f"{user} uses {used}, which {document.name} does not list"
              for user, uses in sorted(edges.items()) for used in sorted(uses - written.get(user, set()))]
    faults += [f"{user} no longer uses {used}, which {document.name} lists"
               for user, uses in sorted(written.items()) for used in sorted(uses - edges.get(user, set()))]
    if faults:
        print("\n" + "\n".join(faults))
        print(f"\nThe table above belongs under \"{HEADING}\" in {document.name}.")
    return 1 if faults or not edges else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]), Path(sys.argv[2])))
