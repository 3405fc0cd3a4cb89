#!/usr/bin/python3
"""Renders the README and the documents it links to as the page's own HTML
pages, so that "About the project" reads as it does on a forge and works
offline: README.md becomes about.html, NEWS.md NEWS.html, docs/NAME.md
docs/NAME.html, their links to one another follow, and the pictures they
show are copied beside.

render_pages.py SOURCE SITE
"""
import html
import pathlib
import re
import shutil
import sys

import markdown

STYLE = """<style>
  html { background: #000; color: #ccc; }
  body { max-width: 52em; margin: 0 auto; padding: 12px 16px; font: 15px/1.5 sans-serif; overflow-wrap: anywhere; }
  a { color: #8af; }
  code, pre { font: 13px monospace; color: #ddd; background: #181818; }
  pre { padding: 8px; overflow-x: auto; }
  table { border-collapse: collapse; display: block; overflow-x: auto; }
  th, td { border: 1px solid #333; padding: 4px 6px; vertical-align: top; }
  img { max-width: 100%; height: auto; }
</style>"""


def render(source, target, root):
    text = source.read_text(encoding="utf-8")
    # Links between the documents follow them into HTML.
    text = re.sub(r"\]\(((?:docs/)?[A-Za-z0-9_-]+)\.md\)", r"](\1.html)", text)
    body = markdown.markdown(text, extensions=["tables", "fenced_code"])
    title = re.search(r"^# (.+)$", text, re.MULTILINE)
    name = html.escape(title.group(1) if title else source.stem)
    back = "" if target.name == "about.html" else f'<p><a href="{root}about.html">About the project</a></p>\n'
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        f'<link rel="icon" href="{root}particules.svg" type="image/svg+xml">\n'
        f"<title>{name}</title>\n{STYLE}\n</head>\n<body>\n"
        f'<p><a href="{root}index.html">The animation</a></p>\n{back}{body}\n</body>\n</html>\n',
        encoding="utf-8",
    )
    for picture in re.findall(r"!\[[^\]]*\]\(([^)]+)\)", text):
        if not re.match(r"^[a-z]+:", picture):
            copy = target.parent / picture
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(source.parent / picture, copy)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: render_pages.py SOURCE SITE")
    source = pathlib.Path(sys.argv[1])
    site = pathlib.Path(sys.argv[2])
    render(source / "README.md", site / "about.html", "")
    render(source / "NEWS.md", site / "NEWS.html", "")
    for document in sorted((source / "docs").glob("*.md")):
        render(document, site / "docs" / (document.stem + ".html"), "../")


main()
