#!/usr/bin/env python3
"""Writes what a Windows player reads in the release ZIP, so that it opens with a double click on
any Windows from 7 on and shows its Japanese right whatever the system's code page.

  player_docs.py guide README TEMPLATE VERSION OUT.html
      The player's guide: the part of the README between its two guide marks, with the README's
      picture on top, turned into HTML by cmark-gfm (GitHub's Markdown, as the README reads on
      GitHub) and put into TEMPLATE, with a list of links to its sections. The file starts with a UTF-8
      byte order mark and also declares its encoding, for browsers old and new.
  player_docs.py text IN OUT
      A text file as Notepad reads it on every Windows: a UTF-8 byte order mark and CRLF line
      ends (Notepad before Windows 10 shows a file of bare LFs as one line).

The output depends on nothing but the inputs, so that the release stays reproducible.
"""

import html
import re
import subprocess
import sys
from pathlib import Path

GUIDE_START = "<!-- player's guide:"
GUIDE_END = "<!-- end of the player's guide -->"
BOM = "\ufeff"


def fail(message):
    sys.exit(f"player_docs: {message}")


def guide_markdown(readme):
    """The README's pictures, then its lines between the two guide marks."""
    lines = readme.splitlines()
    starts = [i for i, line in enumerate(lines) if line.startswith(GUIDE_START)]
    ends = [i for i, line in enumerate(lines) if line == GUIDE_END]
    if len(starts) != 1 or len(ends) != 1 or ends[0] < starts[0]:
        fail(f'the README needs one line starting "{GUIDE_START}" and, after it, one "{GUIDE_END}"')
    pictures = [line for line in lines[:starts[0]] if line.startswith("![")]
    return "\n".join(pictures + lines[starts[0] + 1:ends[0]]) + "\n"


def markdown_to_html(markdown):
    try:
        converted = subprocess.run(["cmark-gfm", "--extension", "table", "--to", "html"],
                                   input=markdown, capture_output=True, text=True, encoding="utf-8",
                                   check=True)
    except FileNotFoundError:
        fail("cmark-gfm is missing; tools/setup.sh --tests installs it")
    except subprocess.CalledProcessError as error:
        fail(f"cmark-gfm failed: {error.stderr.strip()}")
    return converted.stdout


def with_contents(body):
    """The body with an id on each heading of levels 2 to 4, and before the first of them a list
    of links to every one, nested as the headings are."""
    headings = []

    def number(match):
        level, title = int(match.group(1)), match.group(2)
        headings.append((level, title))
        return f'<h{level} id="part-{len(headings)}">{title}</h{level}>'

    body = re.sub(r"<h([234])>(.*?)</h\1>", number, body)
    first = body.find('<h2 id="part-1">')
    if first < 0:
        fail("the guide has no section")
    contents, depth = [], 1
    for n, (level, title) in enumerate(headings, 1):
        level -= 1
        if level > depth:
            contents.append("<ul>" * (level - depth))
        else:
            contents.append("</li>" + "</ul></li>" * (depth - level))
        contents.append(f'<li><a href="#part-{n}">{title}</a>')
        depth = level
    contents.append("</li>" + "</ul></li>" * (depth - 1))
    listing = '<ul class="contents">' + "".join(contents)[len("</li>"):] + "</ul>"
    return f"{body[:first]}{listing}\n{body[first:]}"


# Japanese has no spaces between words: a line break of the Markdown between two of its letters
# goes, or browsers would show it as a space. Preformatted text keeps its lines.
JAPANESE = "\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef"


def joined_japanese_lines(body):
    parts = re.split(r"(<pre>.*?</pre>)", body, flags=re.S)
    return "".join(part if part.startswith("<pre>") else
                   re.sub(f"(?<=[{JAPANESE}])\n(?=[{JAPANESE}])", "", part) for part in parts)


def write_guide(readme, template, version, out):
    markdown = guide_markdown(Path(readme).read_text(encoding="utf-8"))
    body = with_contents(joined_japanese_lines(markdown_to_html(markdown)))
    page = Path(template).read_text(encoding="utf-8")
    for name, value in (("version", html.escape(version)), ("body", body)):
        if "{{" + name + "}}" not in page:
            fail(f"the template has no {{{{{name}}}}}")
        page = page.replace("{{" + name + "}}", value)
    Path(out).write_text(BOM + page, encoding="utf-8", newline="\r\n")


def write_text(source, out):
    text = Path(source).read_text(encoding="utf-8").removeprefix(BOM)
    Path(out).write_text(BOM + text, encoding="utf-8", newline="\r\n")


def main(args):
    if len(args) == 5 and args[0] == "guide":
        write_guide(*args[1:])
    elif len(args) == 3 and args[0] == "text":
        write_text(*args[1:])
    else:
        fail("usage: player_docs.py guide README TEMPLATE VERSION OUT.html | text IN OUT")


if __name__ == "__main__":
    main(sys.argv[1:])
