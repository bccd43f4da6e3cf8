#!/usr/bin/python3
"""Looks through the accessibility bus as a screen reader does: finds the
application named argv[1], walks its accessible tree (breadth first, bounded)
and prints one JSON object: the names of its regions (landmarks), the names
of its links, and whether argv[2] is among the words of a node's text, with
the roles (and names) on the way to the deepest node holding it and the
region that holds it."""
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_NODES = 20000

warnings.filterwarnings("ignore", category=DeprecationWarning)


def text_of(node):
    try:
        text = node.get_text_iface()
        if text is not None:
            return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    except Exception:
        pass
    return ""


def main(app_name, word):
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    app = next((a for a in apps if a is not None and a.get_name() == app_name), None)
    result = {"app": app is not None, "regions": [], "links": [], "word": None, "nodes": 0}
    if app is None:
        print(json.dumps(result))
        return
    queue = [(app, [], None)]
    while queue and result["nodes"] < MAX_NODES:
        node, path, region = queue.pop(0)
        result["nodes"] += 1
        try:
            role = node.get_role_name()
            name = node.get_name() or ""
        except Exception:
            continue
        here = path + [f"{role}:{name}" if name else role]
        if role in ("landmark", "region") and name:
            result["regions"].append(name)
            region = name
        if role == "link":
            result["links"].append(name)
        # The deepest node holding the word: a container's text holds its children's too.
        if word in (text_of(node) + " " + name).split() and len(here) > len((result["word"] or {}).get("roles", [])):
            result["word"] = {"roles": here, "region": region}
        try:
            count = node.get_child_count()
        except Exception:
            continue
        for i in range(count):
            child = node.get_child_at_index(i)
            if child is not None:
                queue.append((child, here, region))
    print(json.dumps(result))


main(sys.argv[1], sys.argv[2])
