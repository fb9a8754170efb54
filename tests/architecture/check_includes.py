"""Checks the includes under src/: none points to a higher layer, and no header that another
folder includes brings a third-party library with it."""

import re
import sys
from pathlib import Path

# From the top down. Folders of one layer may include each other.
LAYERS = [
    ["app/main"],
    ["accounts", "gallery", "studio", "tutorials", "animation/pose", "animation/capture",
     "scene/sharing"],
    ["app/controller"],
    ["app/kit"],
    ["cloud", "tuning/tuner", "backend"],
    ["scene/model", "scene/encode"],
    ["animation/puppets"],
    ["animation/playback"],
    ["head"],
    ["core", "tuning/record"],
    ["platform"],
    ["platform/base"],
]

# The standard library and the few libraries that are part of our vocabulary.
ALLOWED_IN_HEADERS = re.compile(r"[a-z_]+|(glm|fmt|boost/describe|boost/mp11)[/.].*")
# JSON is what this header is about, and the backend is its only user outside its folder.
EXEMPT_HEADERS = {"platform/cloud/wire_json.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"(?P<ours>[^"]+)"|<(?P<theirs>[^>]+)>)', re.M)


def height(path):
    """The layer of the longest listed folder that holds `path`, counted from the bottom."""
    matches = [(len(folder), len(LAYERS) - depth)
               for depth, folders in enumerate(LAYERS)
               for folder in folders if path.startswith(folder + "/")]
    return max(matches)[1] if matches else None


def layer_faults(includes):
    for file, found in includes.items():
        if height(file) is None:
            yield f"{file}: its folder is in no layer"
            continue
        for target in filter(None, (match["ours"] for match in found)):
            if target not in includes:
                yield f"{file}: {target} is not a path from src/"
            elif (height(target) or 0) > height(file):
                yield f"{file}: {target} lies in a higher layer"


def public_headers(includes):
    """The headers that another folder includes, directly or through other headers."""
    waiting = [match["ours"] for file, found in includes.items() for match in found
               if match["ours"] and not Path(file).is_relative_to(Path(match["ours"]).parent)]
    public = set()
    while waiting:
        header = waiting.pop()
        if header in includes and header not in public:
            public.add(header)
            waiting += [match["ours"] for match in includes[header]]
    return public


def library_faults(includes):
    for header in sorted(public_headers(includes) - EXEMPT_HEADERS):
        for library in filter(None, (match["theirs"] for match in includes[header])):
            if not ALLOWED_IN_HEADERS.fullmatch(library):
                yield f"{header}: <{library}> belongs in a source file"


def main(source):
    includes = {str(file.relative_to(source)): list(INCLUDE.finditer(file.read_text()))
                for file in sorted(source.rglob("*")) if file.suffix in (".h", ".cpp", ".inc")}
    faults = [*layer_faults(includes), *library_faults(includes)]
    print("\n".join(faults) or f"{len(includes)} files are in order")
    return 1 if faults or not includes else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
