#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that shared libraries export their installed interface and nothing else.

Usage: check-exports.py --headers DIR [--headers DIR ...] [LIBRARY...]

First, no public or protected declaration of the headers may take or return a class that the
headers only declare (class X;) and never define. Then each library's exported dynamic symbols
(nm -D --defined-only -C) are listed, and the check fails on any class, function or variable of
the toolkit's namespace that the headers do not declare (internal classes, test hooks, helpers
that lost their `static`) and on any other strong symbol (a function outside the namespace). A
symbol is declared when its class or namespace is defined in a header and names the member
there: a constructor, a method, an operator, a static member, the moc's functions of a Q_OBJECT
class. Template code of other libraries that the compiler instantiated (Qt's containers, the
standard library) is theirs, not ours, and is let through.
"""
import argparse
import os
import re
import subprocess
import sys

NAMESPACE = "Zorvan"
# What moc adds to a class with Q_OBJECT or Q_GADGET, and what the compiler adds to any class
# with virtual functions.
MOC_MEMBERS = {"staticMetaObject", "metaObject", "qt_metacast", "qt_metacall", "qt_static_metacall"}
SPECIAL_PREFIXES = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ",
                    "non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to ")


def strip_source(text):
    """The header without comments, string and character literals and preprocessor lines."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\])*"' + r"|'(?:\\.|[^'\\])*'", '""', text)
    lines = []
    continued = False
    for line in text.split("\n"):
        if continued or line.lstrip().startswith("#"):
            continued = line.rstrip().endswith("\\")
            lines.append("")
        else:
            lines.append(line)
    return "\n".join(lines)


TOKEN = re.compile(r"[A-Za-z_]\w*|::|[{}();<>,=~:]|\S")


def declarations(text, names):
    """Adds to `names` the (scope, identifier) pairs that the header declares, and the scopes it
    defines as (scope, None): namespaces and classes with a body."""
    tokens = TOKEN.findall(strip_source(text))
    # Each open brace: the qualified scope it opens, or None for a body (function, initialiser,
    # enumeration) whose words declare nothing.
    stack = []
    scope = []
    pending = None  # the name of the namespace or class whose '{' comes next
    parens = 0
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t in ("namespace", "class", "struct", "union") and parens == 0:
            # The name is the last word before '{', ':' or ';' (export macros come before it).
            j = i + 1
            name = None
            while j < len(tokens) and tokens[j] not in ("{", ";", ":", "(", ")", ",", ">", "="):
                if re.match(r"[A-Za-z_]\w*$", tokens[j]) and tokens[j] not in ("final",):
                    name = tokens[j]
                j += 1
            if j < len(tokens) and tokens[j] in ("{", ":") and name:
                pending = name
                if scope_open(stack):
                    names.add(("::".join(scope), name))
        if t == "(":
            parens += 1
        elif t == ")":
            parens = max(0, parens - 1)
        elif t == "{":
            if pending is not None and parens == 0:
                scope.append(pending)
                stack.append(True)
                names.add(("::".join(scope), None))
            else:
                stack.append(False)
            pending = None
        elif t == "}":
            if stack and stack.pop():
                scope.pop()
        elif t == ";" and parens == 0:
            pending = None
        elif re.match(r"[A-Za-z_]\w*$", t) and scope_open(stack):
            names.add(("::".join(scope), t))
        i += 1


def type_names(text, forward, defined):
    """Adds to `forward` the classes the header only declares (class X;) inside the toolkit's
    namespace, and to `defined` the classes it defines."""
    tokens = TOKEN.findall(strip_source(text))
    for i, t in enumerate(tokens[:-2]):
        if t not in ("class", "struct") or (i > 0 and tokens[i - 1] in ("friend", "enum")):
            continue
        j = i + 1
        name = None
        while j < len(tokens) and tokens[j] not in ("{", ";", ":", "(", ")", ",", ">", "="):
            if re.match(r"[A-Za-z_]\w*$", tokens[j]) and tokens[j] != "final":
                name = tokens[j]
            j += 1
        if not name or j >= len(tokens):
            continue
        if tokens[j] == ";" and j == i + 2 and not name.startswith("Q"):
            forward.add(name)
        elif tokens[j] in ("{", ":"):
            defined.add(name)


def public_uses(text, hidden):
    """The names of `hidden` (classes no installed header defines) that a public or protected
    declaration of the header takes or returns: members, bases, free functions. Friend
    declarations, forward declarations and private sections may name them."""
    tokens = TOKEN.findall(strip_source(text))
    # Each open brace: ["namespace"], ["class", access] or ["body"] (function, initialiser,
    # enumeration), whose words are code, not declarations.
    stack = []
    pending = None
    friend = False
    found = []
    for i, t in enumerate(tokens):
        following = tokens[i + 1] if i + 1 < len(tokens) else ""
        if t in ("namespace", "class", "struct", "union") and (i == 0 or tokens[i - 1] != "enum"):
            j = i + 1
            while j < len(tokens) and tokens[j] not in ("{", ";", ":", "(", ")", ",", ">", "="):
                j += 1
            if j < len(tokens) and tokens[j] in ("{", ":") and not friend:
                pending = t
        if t == "friend":
            friend = True
        elif t == ";":
            friend = False
            pending = None
        elif t == "{":
            if pending == "namespace":
                stack.append(["namespace"])
            elif pending is not None:
                stack.append(["class", "private" if pending == "class" else "public"])
            else:
                stack.append(["body"])
            pending = None
        elif t == "}":
            if stack:
                stack.pop()
        elif stack and stack[-1][0] == "class" and t in ("public", "protected", "private") \
                and following in (":", "Q_SLOTS", "slots"):
            stack[-1][1] = t
        elif stack and stack[-1][0] == "class" and t in ("Q_SIGNALS", "signals") and following == ":":
            stack[-1][1] = "public"
        elif t in hidden and not friend:
            forward_declaration = i > 0 and tokens[i - 1] in ("class", "struct") and following == ";"
            in_code = any(entry[0] == "body" for entry in stack)
            private = bool(stack) and stack[-1][0] == "class" and stack[-1][1] == "private"
            if not (forward_declaration or in_code or private):
                found.append(t)
    return found


def scope_open(stack):
    return all(stack)


def split_top(name, separator="::"):
    """Splits a demangled name at `separator` outside brackets."""
    parts, depth, current, i = [], 0, "", 0
    while i < len(name):
        c = name[i]
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if depth == 0 and name.startswith(separator, i):
            parts.append(current)
            current = ""
            i += len(separator)
            continue
        current += c
        i += 1
    parts.append(current)
    return parts


def entity(symbol):
    """The qualified name a demangled symbol is about, without parameters and template
    arguments, and whether it is a whole class (vtable, typeinfo)."""
    whole_class = False
    for prefix in SPECIAL_PREFIXES:
        if symbol.startswith(prefix):
            whole_class = not prefix.endswith(" to ")
            symbol = symbol[len(prefix):]
            break
    if symbol.startswith("construction vtable for "):
        symbol = symbol[len("construction vtable for "):].split("-in-")[-1]
        whole_class = True
    if symbol.startswith("guard variable for "):
        symbol = symbol[len("guard variable for "):]
    # Cut the parameter list: the first '(' at depth 0 that is not part of an operator's name.
    depth = 0
    for k, c in enumerate(symbol):
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif c == "(" and depth == 0 and not symbol[:k].endswith("operator"):
            symbol = symbol[:k]
            break
    parts = [re.sub(r"<.*>$", "", p).strip() for p in split_top(symbol)]
    return parts, whole_class


# What the linker defines in every shared library.
LINKER_SYMBOLS = {"_edata", "_end", "__bss_start", "_init", "_fini"}


def undeclared(kind, symbol, names):
    # AddressSanitizer's builds mark every global with an "__odr_asan." twin of its own.
    if symbol.startswith("__odr_asan"):
        return False
    parts, whole_class = entity(symbol)
    if parts[0] != NAMESPACE:
        # Weak and unique symbols outside the namespace are other libraries' templates as the
        # compiler instantiated them; anything else there is a function of ours that escaped.
        return kind not in ("W", "V", "u") and symbol not in LINKER_SYMBOLS
    if whole_class:
        return ("::".join(parts), None) not in names
    scope, member = "::".join(parts[:-1]), parts[-1]
    if (scope, None) not in names:
        return True
    if member.startswith("~"):
        member = member[1:]
    if re.match(r"operator(?!\w)", member):
        member = "operator"
    if member in MOC_MEMBERS:
        return False
    return (scope, member) not in names


def read_header(path):
    """The header's text; a build tree's forwarding header (one include of an absolute path)
    gives the text of the header it forwards to."""
    with open(path, encoding="utf-8") as header:
        text = header.read()
    forward = re.fullmatch(r'\s*#include "(/[^"]+)"\s*', text)
    if forward:
        with open(forward.group(1), encoding="utf-8") as header:
            text = header.read()
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--headers", action="append", required=True,
                        help="an installed header, or a folder of them (searched recursively)")
    parser.add_argument("libraries", nargs="*", help="without any, the headers alone are checked")
    args = parser.parse_args()
    names = set()
    headers = {}
    for folder in args.headers:
        paths = [folder] if os.path.isfile(folder) else \
            [os.path.join(root, f) for root, _, files in os.walk(folder) for f in sorted(files)]
        for path in paths:
            if path.endswith(".h"):
                headers[path] = read_header(path)
                declarations(headers[path], names)
    if not headers:
        sys.exit("no headers under " + ", ".join(args.headers))
    failed = False
    # No public declaration takes or returns a class that the installed headers do not define.
    forward, defined = set(), set()
    for text in headers.values():
        type_names(text, forward, defined)
    hidden = forward - defined
    for path, text in sorted(headers.items()):
        leaks = sorted(set(public_uses(text, hidden)))
        if leaks:
            failed = True
            print("%s: public declarations name classes that no installed header defines: %s"
                  % (path, ", ".join(leaks)))
    for library in args.libraries:
        out = subprocess.run(["nm", "-D", "--defined-only", "-C", library], check=True,
                             capture_output=True, text=True).stdout
        bad = []
        exported = 0
        for line in out.splitlines():
            fields = line.split(None, 2)
            if len(fields) < 3:
                continue
            exported += 1
            if undeclared(fields[1], fields[2], names):
                bad.append(fields[2])
        if bad:
            failed = True
            print("%s exports %d symbols that no installed header declares:" % (library, len(bad)))
            for b in sorted(set(bad)):
                print("  " + b)
        else:
            print("%s: %d exported symbols, each declared in an installed header" % (library, exported))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
