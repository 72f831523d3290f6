#!/usr/bin/env python3
"""Makes the web page of the user's manual from its Markdown text, as the program's Help > Manual
opens it: one self-contained page per language, with its pictures beside it in images/.

    make-manual.py SOURCE.md OUTPUT.html LANGUAGE
"""
import re
import sys

import markdown  # python3-markdown

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #999; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
img { max-width: 100%; border: 1px solid #ccc; }
code { background: #f2f2f2; padding: 0 0.2em; }
"""


def main():
    source, output, language = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    # The manuals point at each other as Markdown files; installed, they are web pages.
    text = re.sub(r"\]\((manual\.[a-z]+)\.md([)#])", r"](\1.html\2", text)
    title = text.splitlines()[0].lstrip("# ").strip()
    body = markdown.markdown(text, extensions=["tables", "toc", "attr_list"], output_format="html")
    page = (f'<!DOCTYPE html>\n<html lang="{language}">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{title}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
