#!/usr/bin/env python3
"""Reads the SQL statements of C++ sources and headers, statement by statement.

For every C++ statement it gives the texts the program builds in it, each as the program joins it:
adjacent, "+"-joined and "%"-joined (Qt's string builder) literals (QStringLiteral, QLatin1String, u"", raw
strings) over any number of lines, ".arg(...)" and QString::asprintf filled in, a list of texts the sources
spell out joined (QStringList{...}.join(' '), a local list added to with "<<" or append), the constants of
the file and of the headers it includes (a macro without parameters among them), the locals of the function
(an appended "+=" clause, a text appended to in steps with append or prepend, a literal replaced or removed,
a text chosen by "?:" or in a branch: every choice is a variant), and the text a function of the sources
returns (its parameters bound to the call's arguments). Whatever cannot be told from the sources stays a
visible HOLE: a table, column or clause made at run time (a printf mark left unfilled, %s, is one). A text
made in a way the reader does not follow is an UNREAD hole that names the way: one a stream writes
(QTextStream s(&sql), std::ostringstream), one a macro with parameters makes, one changed in place otherwise
(insert, chop, ...); a statement sent with one lists it ("unread"). The office conditions
of the office declaration (OfficeTables::Condition, WriteCondition, SecondCondition) are holes of their own
that name their table, alias and scope.

Each text's variants are read as SQL: the tables each names (aliases, back-quotes, "db."-qualified names,
joins and subqueries), which of them it writes (every table of a multi-table update, those a multi-table
delete names, "replace", "insert ... select", "insert ... on duplicate key update", "load data" and whether
it replaces rows, "truncate", and what a "call" of a stored procedure writes: the procedures of db/schema
are read for their own writes and those of the procedures they call; one the schema does not define is a
hole), whether a table stands as a hole, the set clause, and every column it compares with a value. A
setTable call is noted with whether its file (or a header it includes) works with a table model.

Statements are those of function bodies (a ";" inside a lambda ends the lambda's statement, not the call
around it), of namespaces and classes (constants), and the control headers ("if (db.exec(...))").

A routine's statement read at its call, whole, names the routine that sends it ("sender").

Run as a program it prints the statements that hold SQL as JSON: python3 sql_reader.py SRC_DIR
With --cases CASES.json (a list of {"file": "src/...", "text": "...", "also": [{"file": ..., "text": ...}]}:
each text appended to its file, or the file made of it; or {"file": ..., "replace": "...", "by": "..."}: the
one place of the file that holds the text changed in place) it copies SRC_DIR and the schema beside it to a
temporary folder and reads each case there, one at a time, giving the statements of the case's file:
{"cases": [{"file": ..., "statements": [...]}, ...]}.
"""
import json
import os
import re
import shutil
import sys
import tempfile

# ----------------------------------------------------------------------------------------------------------
# C++ tokens

_TOKEN = re.compile(
    r'(?P<ws>[ \t\r]+)'
    r'|(?P<nl>\n)'
    r'|(?P<id>[A-Za-z_]\w*+)(?!["\'])'
    r'|(?P<op>::|->|\+\+|--|\+=|-=|\*=|%=|&=|\|=|\^=|==|!=|<=|>=|&&|\|\||<<|\.\.\.|[;,(){}\[\]=<>+\-*&!?:~|^%])'
    r"|(?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)"
    r'|(?P<com>//[^\n]*|/\*.*?\*/)'
    r'|(?P<pp>^[ \t]*\#(?:\\\r?\n|[^\n])*)'
    r'|(?P<str>(?:u8|u|U|L)?"(?P<strv>(?:[^"\\\n]|\\.)*)")'
    r'|(?P<raw>(?:u8|u|U|L)?R"(?P<d>[^()\\\s]{0,16})\((?P<rawv>.*?)\)(?P=d)")'
    r"|(?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')"
    r'|(?P<other>\S)',
    re.S | re.M)

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", '"': '"', "'": "'", "\\": "\\", "a": "\a", "b": "\b",
            "f": "\f", "v": "\v", "?": "?"}


def _unescape(s):
    def one(m):
        e = m.group(1)
        if e[0] == "x":
            return chr(int(e[1:], 16))
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] in "01234567" and len(e) > 1:
            return chr(int(e, 8))
        return _ESCAPES.get(e, e)
    return re.sub(r'\\(x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|[0-7]{1,3}|.)', one, s)


class Tok:
    __slots__ = ("k", "t", "v", "ln", "uid")

    def __init__(self, k, t, v, ln, uid):
        self.k, self.t, self.v, self.ln, self.uid = k, t, v, ln, uid

    def __repr__(self):
        return self.t


_DEFINE = re.compile(r'\s*#\s*define\s+([A-Za-z_]\w*)(\([^)]*\))?(.*)', re.S)


def lex(text, file_id):
    """The tokens of a source text (comments and preprocessor lines left out), its quoted includes and its
    macros: (name, parameters or None, body, line) of each #define."""
    toks, includes, defines = [], [], []
    append = toks.append
    line = 1
    prev_end = -1
    last = None
    for m in _TOKEN.finditer(text):
        kind = m.lastgroup
        if kind == "ws":
            continue
        if kind == "nl":
            line += 1
            continue
        if kind == "id":
            t = m.group()
            if last is not None and last.k == "str" and prev_end == m.start() and t[0] == "_":
                prev_end = m.end()  # a user-defined literal's suffix ("..."_s)
                continue
            last = Tok("id", t, None, line, (file_id, len(toks)))
        elif kind == "op" or kind == "other":
            last = Tok("op", m.group(), None, line, (file_id, len(toks)))
        elif kind == "num" or kind == "chr":
            last = Tok(kind, m.group(), None, line, (file_id, len(toks)))
        elif kind == "com":
            line += m.group().count("\n")
            continue
        elif kind == "pp":
            g = m.group()
            inc = re.match(r'\s*#\s*include\s*"([^"]+)"', g)
            if inc:
                includes.append(inc.group(1))
            define = _DEFINE.match(re.sub(r'\\\r?\n', " ", g))
            if define:
                defines.append((define.group(1), define.group(2), define.group(3), line))
            line += g.count("\n")
            continue
        else:  # a string literal, raw or not
            g = m.group()
            value = m.group("rawv") if kind == "raw" else _unescape(m.group("strv"))
            if last is not None and last.k == "str":  # adjacent literals are one literal
                last.v += value
                last.t += " " + g
                line += g.count("\n")
                prev_end = m.end()
                continue
            last = Tok("str", g, value, line, (file_id, len(toks)))
            line += g.count("\n")
        append(last)
        prev_end = m.end()
    return toks, includes, defines


# ----------------------------------------------------------------------------------------------------------
# Statements and functions

class Func:
    def __init__(self, name, qual, file, params, rtype, line):
        self.name, self.qual, self.file, self.params, self.rtype, self.line = name, qual, file, params, rtype, line
        self.stmts = []  # Stmt, in order

    @property
    def qualname(self):
        return "::".join(self.qual + [self.name])

    def returns_text(self):
        ids = [t.t for t in self.rtype]
        return any(i in ("QString", "QLatin1String", "QStringView", "QByteArray", "auto") for i in ids) or (
            "char" in ids and "*" in ids)


class Stmt:
    __slots__ = ("toks", "line", "func", "depth", "lam", "lam_params", "file", "header", "ns")

    def __init__(self, toks, func, depth, lam, lam_params, file, header=False, ns=()):
        self.toks, self.func, self.depth, self.lam, self.lam_params, self.file = toks, func, depth, lam, lam_params, file
        self.line = toks[0].ln if toks else 0
        self.header = header
        self.ns = list(ns)


_CONTROL = {"if", "else", "for", "while", "do", "switch", "try", "catch"}
_SPECIFIERS = {"mutable", "constexpr", "noexcept", "override", "final", "const", "volatile"}
_LAMBDA = Tok("op", "<lambda>", None, 0, None)


def _match(toks, i, open_, close):
    """The index of the token that closes toks[i] (an opening bracket), or len(toks)."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j].t == open_:
            depth += 1
        elif toks[j].t == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks)


def _match_back(toks, j, open_, close):
    depth = 0
    for k in range(j, -1, -1):
        if toks[k].t == close:
            depth += 1
        elif toks[k].t == open_:
            depth -= 1
            if depth == 0:
                return k
    return -1


def _lambda_start(cur):
    """Where the lambda whose body follows cur begins ("[" of its captures), or -1 when none does."""
    j = len(cur) - 1
    # A trailing return type: "-> type".
    k = j
    while k >= 0 and (cur[k].k == "id" or cur[k].t in ("::", "<", ">", ",", "&", "*")):
        k -= 1
    if k >= 0 and cur[k].t == "->" and k < j:
        j = k - 1
    while j >= 0 and cur[j].t in _SPECIFIERS:
        j -= 1
    if j >= 0 and cur[j].t == ")":
        # noexcept(...) may stand between
        o = _match_back(cur, j, "(", ")")
        if o > 0 and cur[o - 1].t == "noexcept":
            j = o - 2
            while j >= 0 and cur[j].t in _SPECIFIERS:
                j -= 1
            if j < 0 or cur[j].t != ")":
                return -1
            o = _match_back(cur, j, "(", ")")
        if o > 0 and cur[o - 1].t == "]":
            return _match_back(cur, o - 1, "[", "]")
        return -1
    if j >= 0 and cur[j].t == "]":
        return _match_back(cur, j, "[", "]")
    return -1


def _is_block(cur):
    """Whether a "{" after cur (at statement level) opens a block of statements, not an initializer."""
    if not cur:
        return True
    lead = [t.t for t in cur if t.t not in ("static", "inline", "export", "typedef", "constexpr")]
    if lead and lead[0] == "template":
        # template <...> class X {
        k = 0
        while k < len(lead) and lead[k] != ">":
            k += 1
        lead = lead[k + 1:]
    if lead and lead[0] in ("namespace", "class", "struct", "union", "enum", "extern") and "=" not in lead:
        return True
    prev = cur[-1].t
    if prev in ("else", "do", "try", ")", ":", "}") or prev in _SPECIFIERS:
        return True
    # A function with a trailing return type: "auto f() -> T {".
    k = len(cur) - 1
    while k >= 0 and (cur[k].k == "id" or cur[k].t in ("::", "<", ">", ",", "&", "*")):
        k -= 1
    return k > 0 and cur[k].t == "->" and cur[k - 1].t == ")"


def _params(toks):
    """(name, default tokens) of each parameter of a parameter list's tokens (without its brackets)."""
    out = []
    parts, cur, depth = [], [], 0
    for t in toks:
        if t.t in ("(", "[", "{", "<"):
            depth += 1
        elif t.t in (")", "]", "}", ">"):
            depth -= 1
        if t.t == "," and depth == 0:
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    if cur:
        parts.append(cur)
    for p in parts:
        decl, default = p, None
        for k, t in enumerate(p):
            if t.t == "=":
                decl, default = p[:k], p[k + 1:]
                break
        ids = [t for t in decl if t.k == "id" and t.t not in ("const", "volatile")]
        name = ids[-1].t if len(ids) >= 2 else None
        out.append((name, default))
    return out


def _function_of(header, file, ns):
    """The function a header ("QString A::f(int x) const") defines, or None."""
    toks = header
    depth = 0
    for p, t in enumerate(toks):
        if t.t == "(" and depth == 0:
            if p == 0:
                return None
            q = p - 1
            if toks[q].k == "op" and q > 0 and toks[q - 1].t == "operator":
                name, q = "operator" + toks[q].t, q - 1
            elif toks[q].k == "id":
                name = toks[q].t
            else:
                return None
            if name in _CONTROL or name in ("return", "sizeof", "decltype", "alignas", "static_assert"):
                return None
            qual = []
            r = q - 1
            while r >= 1 and toks[r].t == "::" and toks[r - 1].k == "id":
                qual.insert(0, toks[r - 1].t)
                r -= 2
            close = _match(toks, p, "(", ")")
            params = _params(toks[p + 1:close])
            rtype = toks[:r + 1]
            if any(t.t == "=" for t in rtype):
                return None
            return Func(name, ns + qual, file, params, rtype, toks[0].ln)
        if t.t in ("(", "[", "{"):
            depth += 1
        elif t.t in (")", "]", "}"):
            depth -= 1
    return None


def parse(toks, file):
    """The statements of a token list and the functions it defines."""
    stmts, funcs = [], []

    def block(i, ns, func, depth, lam, lam_params):
        cur, stack = [], []
        n = len(toks)
        while i < n:
            t = toks[i]
            if t.t == "{":
                start = _lambda_start(cur)
                if start >= 0:
                    ps = set()
                    if cur[-1].t == ")" or any(x.t == "(" for x in cur[start:]):
                        o = next((k for k in range(start, len(cur)) if cur[k].t == "("), None)
                        if o is not None:
                            c = _match(cur, o, "(", ")")
                            ps = {name for name, _ in _params(cur[o + 1:c]) if name}
                    i = block(i + 1, ns, func, depth + 1, lam + 1, lam_params | ps)
                    cur.append(_LAMBDA)
                    continue
                if stack or not _is_block(cur):
                    stack.append("{")
                    cur.append(t)
                    i += 1
                    continue
                lead = [x.t for x in cur if x.t not in ("static", "inline", "export", "constexpr")]
                if lead and lead[0] == "template":
                    k = 0
                    while k < len(lead) and lead[k] != ">":
                        k += 1
                    lead = lead[k + 1:]
                if lead and lead[0] == "namespace":
                    name = [x for x in lead[1:] if x != "::"]
                    i = block(i + 1, ns + name, func, depth, lam, lam_params)
                elif lead and lead[0] in ("class", "struct", "union") and func is None:
                    # The class's name: the last name before its bases.
                    colon = next((k for k, x in enumerate(cur) if x.t == ":"), None)
                    name = [x.t for x in (cur[:colon] if colon is not None else cur) if x.k == "id"][-1:]
                    i = block(i + 1, ns + name, func, depth, lam, lam_params)
                elif lead and lead[0] in ("enum", "extern"):
                    if lead[0] == "enum":
                        i = _match(toks, i, "{", "}") + 1
                    else:
                        i = block(i + 1, ns, func, depth, lam, lam_params)
                else:
                    f = None
                    if func is None and (not lead or lead[0] not in _CONTROL):
                        f = _function_of(cur, file, ns)
                    if f is not None:
                        funcs.append(f)
                        stmts.append(Stmt(cur, f, depth, lam, lam_params, file, header=True, ns=ns))
                        f.stmts.append(stmts[-1])
                        i = block(i + 1, ns, f, 1, 0, frozenset())
                    else:
                        if cur:
                            s = Stmt(cur, func, depth, lam, lam_params, file, header=True, ns=ns)
                            stmts.append(s)
                            if func is not None:
                                func.stmts.append(s)
                        i = block(i + 1, ns, func, depth + 1, lam, lam_params)
                cur = []
                continue
            if t.t == "}":
                if stack:
                    stack.pop()
                    cur.append(t)
                    i += 1
                    continue
                if cur:
                    s = Stmt(cur, func, depth, lam, lam_params, file, ns=ns)
                    stmts.append(s)
                    if func is not None:
                        func.stmts.append(s)
                return i + 1
            if t.t in ("(", "["):
                stack.append(t.t)
            elif t.t in (")", "]"):
                if stack:
                    stack.pop()
            if t.t == ";" and not stack:
                if cur:
                    s = Stmt(cur, func, depth, lam, lam_params, file, ns=ns)
                    stmts.append(s)
                    if func is not None:
                        func.stmts.append(s)
                cur = []
                i += 1
                continue
            cur.append(t)
            i += 1
        if cur:
            s = Stmt(cur, func, depth, lam, lam_params, file, ns=ns)
            stmts.append(s)
            if func is not None:
                func.stmts.append(s)
        return i

    block(0, [], None, 0, 0, frozenset())
    return stmts, funcs


# ----------------------------------------------------------------------------------------------------------
# Values: texts as the program joins them, with holes

class Hole:
    """What the sources do not tell: kind "hole" (made at run time), "office" (a condition of the office
    declaration: routine, table, alias, scope, param), "param" (a parameter of the function read) or "unread"
    (a text made in a way the reader does not follow: a stream writes it, a macro with parameters makes it, it
    is changed in place other than by appending; `what` names the way)."""
    __slots__ = ("kind", "what", "routine", "table", "alias", "scope", "param", "key")

    def __init__(self, kind, what, routine=None, table=None, alias=None, scope=None, param=None):
        self.kind, self.what = kind, what
        self.routine, self.table, self.alias, self.scope, self.param = routine, table, alias, scope, param
        self.key = (kind, what, routine, table, alias, scope, param)

    def json(self):
        d = {"kind": self.kind, "what": self.what}
        if self.kind == "office":
            d.update(routine=self.routine, table=self.table, alias=self.alias, scope=self.scope, param=self.param)
        return d


MAX_VARIANTS = 64


class Val:
    """A text as one or more variants, each a tuple of pieces: (text, origin) or a Hole. A value that is no
    text (a number, a list, an object) is not `texty`: one hole. A list of texts the sources spell out
    ({"a", "b"}, QStringList() << x, a local list appended to) keeps its items, for a join."""
    __slots__ = ("alts", "texty", "cut", "fields", "items")

    def __init__(self, alts, texty=True, cut=False, fields=None, items=None):
        self.alts, self.texty, self.cut = alts, texty, cut
        self.fields = fields  # a local's members the caller set ("u.condition"), by member name
        self.items = items    # a list's items (Val each), or None for no list the sources spell out

    @staticmethod
    def text(s, origin=None):
        return Val((((s, origin),),)) if s else Val(((),))

    @staticmethod
    def hole(what, kind="hole", texty=False, **kw):
        return Val(((Hole(kind, what, **kw),),), texty)

    def key(self):
        return tuple(tuple(p.key if isinstance(p, Hole) else p[0] for p in a) for a in self.alts)

    def has_text(self):
        return any(isinstance(p, tuple) or p.kind == "office" for a in self.alts for p in a)

    def literal(self):
        """The one text it is, or None when it holds a hole or several variants."""
        if len(self.alts) != 1 or any(isinstance(p, Hole) for p in self.alts[0]):
            return None
        return "".join(p[0] for p in self.alts[0])

    def what(self):
        return " | ".join(render(a, lambda h: "{" + h.what + "}") for a in self.alts[:3])


def render(alt, hole):
    return "".join(hole(p) if isinstance(p, Hole) else p[0] for p in alt)


def _dedupe(alts):
    seen, out = set(), []
    for a in alts:
        k = tuple(p.key if isinstance(p, Hole) else p for p in a)
        if k not in seen:
            seen.add(k)
            out.append(a)
    return out


def choice(vals):
    alts, cut = [], False
    for v in vals:
        alts.extend(v.alts)
        cut = cut or v.cut
    alts = _dedupe(alts)
    if len(alts) > MAX_VARIANTS:
        alts, cut = alts[:MAX_VARIANTS], True
    return Val(tuple(alts), any(v.texty for v in vals), cut)


def concat(a, b):
    alts = []
    for x in a.alts:
        for y in b.alts:
            alts.append(x + y)
    alts = _dedupe(alts)
    cut = a.cut or b.cut
    if len(alts) > MAX_VARIANTS:
        alts, cut = alts[:MAX_VARIANTS], True
    return Val(tuple(alts), a.texty or b.texty, cut)


_MARK = re.compile(r'%(\d{1,2})')


def _arg_one(alt, numbers, args):
    """One variant with the markers `numbers` replaced, in order, by the variants of args (one each)."""
    out = []
    for p in alt:
        if isinstance(p, Hole):
            out.append([p])
            continue
        text, origin = p
        pieces, at = [], 0
        for m in _MARK.finditer(text):
            n = int(m.group(1))
            if n in numbers:
                if m.start() > at:
                    pieces.append((text[at:m.start()], origin))
                pieces.extend(args[numbers.index(n)])
                at = m.end()
        if at < len(text):
            pieces.append((text[at:], origin))
        out.append(pieces)
    return tuple(x for ps in out for x in ps)


def arg(val, args):
    """QString::arg: the lowest-numbered markers present take the arguments in order."""
    alts, cut = [], val.cut
    for alt in val.alts:
        present = sorted({int(m.group(1)) for p in alt if not isinstance(p, Hole) for m in _MARK.finditer(p[0])})
        present = [n for n in present if 0 < n < 100]
        if not present:
            alts.append(alt)
            continue
        numbers = present[:len(args)] if len(args) > 1 else present[:1]
        combos = [()]
        for a in args[:len(numbers)]:
            combos = [c + (x,) for c in combos for x in a.alts][:MAX_VARIANTS]
        for c in combos:
            alts.append(_arg_one(alt, numbers, c))
    alts = _dedupe(alts)
    if len(alts) > MAX_VARIANTS:
        alts, cut = alts[:MAX_VARIANTS], True
    return Val(tuple(alts), True, cut)


def as_list(items):
    return Val(((Hole("hole", "{...}"),),), False, items=list(items))


def list_items(val):
    """The items a value adds to a list: a list's own items, or the value itself."""
    return list(val.items) if val is not None and val.items is not None else [val]


def join(lst, sep):
    """QStringList::join: the items with the separator between them; None when the list is not spelled out."""
    if lst is None or lst.items is None:
        return None
    out = Val.text("")
    for k, item in enumerate(lst.items):
        if k:
            out = concat(out, sep)
        if item is None or not (item.texty or item.literal() is not None):
            item = Val.hole("item", texty=True)
        out = concat(out, item)
    return Val(out.alts, True, out.cut)


_PRINTF = re.compile(r'%(?:(\d+)\$)?[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|j|z|t|L|q)?([sdiouxXfFeEgGcp%])')


def printf(fmt, args):
    """QString::asprintf: the format with each %s taken by its argument's text, a number by a hole."""
    alts, cut = [], fmt.cut
    for alt in fmt.alts:
        combos = [()]
        for p in alt:
            if isinstance(p, Hole):
                combos = [c + (p,) for c in combos]
                continue
            text, origin = p
            at, n = 0, 0
            pieces = [[]]
            for m in _PRINTF.finditer(text):
                if m.start() > at:
                    pieces = [c + [(text[at:m.start()], origin)] for c in pieces]
                at = m.end()
                if m.group(2) == "%":
                    pieces = [c + [("%", origin)] for c in pieces]
                    continue
                k = int(m.group(1)) - 1 if m.group(1) else n
                n += 1
                a = args[k] if 0 <= k < len(args) else None
                if m.group(2) == "s" and a is not None and (a.texty or a.literal() is not None):
                    pieces = [c + list(x) for c in pieces for x in a.alts][:MAX_VARIANTS]
                else:
                    pieces = [c + [Hole("hole", m.group(0))] for c in pieces]
            if at < len(text):
                pieces = [c + [(text[at:], origin)] for c in pieces]
            combos = [c + tuple(x) for c in combos for x in pieces][:MAX_VARIANTS]
        alts.extend(combos)
    alts = _dedupe(alts)
    if len(alts) > MAX_VARIANTS:
        alts, cut = alts[:MAX_VARIANTS], True
    return Val(tuple(alts), True, cut)


# ----------------------------------------------------------------------------------------------------------
# The sources

# Calls whose first argument is a statement sent to the server.
SINKS = {"query", "exec", "execOne", "rows", "rowsIn", "queryPositional", "rowsPositional", "execPositional",
         "rawRows", "rawRowsIn", "scalar", "prepare"}

# The routines that write a table their caller names (the only writes whose table may be a hole): the index
# of that argument, what they do with the table, and the fewest arguments a call of the routine has (a
# routine of the same name with fewer is another one). A call of one is read as a write of the table it is
# handed.
GENERIC = {
    "KeyedInserter": (1, "insert", 3),
    "insertWithNextKey": (0, "insert", 3),
    "insertRows": (0, "insert", 3),
    "UpdateByNo": (1, "update", 4),
    "InsertWithNextNo": (1, "insert", 3),
    "StoreInChunks": (1, "insert", 5),
}
# Functions whose texts name statements instead of making them: the declaration of the writes that put back
# nothing a window showed names each by its text.
NAMING = {("src/app/UnshownWrites.cpp", "FormEdit::UnshownWrites")}
# Where the generic routines' own statements stand: (file, function as the reader names it).
GENERIC_HOMES = {
    ("src/platform/SqlLocks.cpp", "SqlConnection::insertWithNextKey"),
    ("src/platform/SqlLocks.cpp", "KeyedInserter::KeyedInserter"),
    ("src/platform/SqlLocks.cpp", "KeyedInserter::insert"),
    ("src/platform/SqlLocks.cpp", "KeyedInserter::insertRows"),
    ("src/platform/SqlNative.cpp", "SqlConnection::insertRows"),
    ("src/platform/SqlNative.cpp", "SqlConnection::BulkStatement::BulkStatement"),
    ("src/app/AdminShared.cpp", "AdminShared::UpdateByNo"),
    ("src/app/AdminShared.cpp", "AdminShared::InsertWithNextNo"),
    ("src/app/FormEdit.cpp", "FormEdit::WriteOnce"),
    ("src/bookimport/TALVERNBookLogic.cpp", "TALVERNBook::StoreInChunks"),
}
# The office declaration's conditions: the index of the table argument, and of alias, param and scope.
OFFICE_ROUTINES = {
    "Condition": {"table": 2, "alias": 4, "param": 5, "scope": 0},
    "SecondCondition": {"table": 2, "alias": 4, "param": 5, "scope": 0},
    "WriteCondition": {"table": 1, "alias": 3, "param": 4, "scope": None},
}
OFFICE_FILES = ("src/app/OfficeTables.cpp", "src/app/OfficeTables.h")
TABLE_MODEL = re.compile(r'\bQSql(?:Relational)?TableModel\b')
# Calls that give the text of their argument.
WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QStringView", "QString", "QByteArrayLiteral",
            "QByteArray", "fromUtf8", "fromLatin1", "fromStdString", "QStringList", "qPrintable", "qUtf8Printable"}
# Types whose value is a list of texts (a join of one is a text).
LISTS = {"QStringList", "QByteArrayList", "QList", "QVector", "vector", "array", "initializer_list"}
# Methods that give their text again (an encoding, a case or blanks changed: the statement reads the same).
SAME_TEXT = {"toUtf8", "toLatin1", "toLocal8Bit", "constData", "data", "toStdString", "c_str", "toUpper",
             "toLower", "trimmed", "simplified"}
# Methods that add to a list.
APPENDS = {"append", "push_back", "emplace_back", "prepend", "push_front"}
# Methods that change a text in place: appending is read as "+=" is, the others leave the text unread.
TEXT_EDITS = {"append", "push_back", "prepend", "push_front", "insert", "replace", "remove", "chop", "truncate",
              "fill", "resize", "swap", "setNum", "setRawData", "setUnicode", "erase", "assign", "clear"}
# Types that write into a text they are handed ("QTextStream s(&sql)"): what they write is not read.
STREAMS = {"QTextStream", "QDataStream", "QDebug", "QBuffer", "ostringstream", "stringstream", "ostream"}


class Source:
    def __init__(self, rel, text):
        self.rel, self.text = rel, text
        self.toks, self.includes, defines = lex(text, rel)
        self.stmts, self.funcs = parse(self.toks, rel)
        self.constants = {}  # name -> initializer tokens (file level)
        # A macro without parameters is read as the constant its body makes; one with parameters is not read,
        # and a statement made with it is refused by its name.
        self.macros = set()
        for name, params, body, line in defines:
            if params is None:
                body_toks = lex(body, rel + "#define " + name)[0]
                for t in body_toks:
                    t.ln = line
                self.constants[name] = body_toks
            else:
                self.macros.add(name)
        self.values = {}     # name -> Val, once read
        self.protos = []     # Func of each declaration without a body
        self.proto_stmts = set()
        for s in self.stmts:
            if s.func is None and not s.header:
                proto = _prototype(s.toks, rel, s.ns)
                if proto is not None:
                    self.protos.append(proto)
                    self.proto_stmts.add(id(s))
                    continue
                d = _declaration(_strip_keywords(s.toks))
                if d and d[1] is not None:
                    self.constants.setdefault(d[0], d[1])


def _prototype(toks, rel, ns):
    """The function a declaration without a body declares ("QString f(int x = 1) const"), or None."""
    if not toks:
        return None
    pure = len(toks) > 2 and toks[-2].t == "=" and (toks[-1].t in ("default", "delete") or toks[-1].k == "num")
    if toks[-1].t not in (")", "const", "override", "final", "noexcept") and not pure:
        return None
    f = _function_of(toks, rel, ns)
    if f is None or not f.rtype and f.name[:1].islower():
        return None
    for name, default in f.params:
        if name is None and not (len(f.params) == 1 and default is None):
            return None
    return f


_KEYWORDS = {"static", "const", "constexpr", "inline", "thread_local", "extern", "mutable", "volatile", "typename"}


def _strip_keywords(toks):
    return [t for t in toks if t.t not in _KEYWORDS]


def _declaration(toks):
    """(name, initializer tokens or None, kind) of a declaration "T name = x" / "T name{x}" / "T name(x)";
    None when the statement declares nothing."""
    if len(toks) < 2 or toks[0].k != "id" or toks[0].t in ("return", "throw", "delete", "new", "using", "goto",
                                                            "case", "default", "operator", "friend", "template",
                                                            "typedef", "co_return") or toks[0].t in _CONTROL:
        return None
    depth = 0
    for k, t in enumerate(toks):
        if t.t in ("<",):
            depth += 1
        elif t.t == ">":
            depth -= 1
        elif depth == 0 and t.t in ("=", "{", "(", "["):
            if k < 2 or toks[k - 1].k != "id":
                return None
            name = toks[k - 1].t
            before = toks[:k - 1]
            if any(x.t in (".", "->", "(", ")", "=", "+", "+=", "<<", ",") for x in before) or before[-1].t == "::":
                return None
            if not all(x.k == "id" or x.t in ("::", "<", ">", "&", "*", "&&", ",") or x.k == "num" for x in before):
                return None
            if t.t == "[":  # an array: "char kX[] = ..."
                close = _match(toks, k, "[", "]")
                if close + 1 < len(toks) and toks[close + 1].t == "=":
                    return name, toks[close + 2:], "="
                return None
            if t.t == "=":
                return name, toks[k + 1:], "="
            close = _match(toks, k, t.t, "}" if t.t == "{" else ")")
            return name, toks[k + 1:close], t.t
        elif t.t in (";",):
            return None
    return None


class Reader:
    def __init__(self, root, reuse=None):
        """root: the folder holding src/ (paths are read relative to it). reuse: a Reader of a tree that
        differs in a few files, whose reading of the others is taken over."""
        self.root = root
        self.sources = {}
        src = os.path.join(root, "src")
        for d, dirs, files in os.walk(src):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith((".h", ".cpp", ".hpp", ".cc")):
                    continue
                path = os.path.join(d, f)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                old = reuse.sources.get(rel) if reuse is not None else None
                if old is not None and old.text == text:
                    old.values = {}
                    self.sources[rel] = old
                else:
                    self.sources[rel] = Source(rel, text)
        self.by_name = {}
        self.protos = {}
        for s in self.sources.values():
            for f in s.funcs:
                self.by_name.setdefault(f.name, []).append(f)
            for p in s.protos:
                self.protos.setdefault(p.name, []).append(p)
        # A definition takes the default values its declaration gives.
        for fs in self.by_name.values():
            for f in fs:
                for p in self.protos.get(f.name, []):
                    if len(p.params) == len(f.params) and (p.qual == f.qual[-len(p.qual):] if p.qual else True) and \
                            p.qual[-1:] == f.qual[-1:]:
                        f.params = [(name, default if default is not None else pd)
                                    for (name, default), (_, pd) in zip(f.params, p.params)]
        global PROCEDURES
        PROCEDURES = {}
        PROCEDURES = read_procedures(root)
        self._visible = {}
        self._models = {}
        self.memo = {}
        self.evaluating = set()
        self.runs = {}     # id of a function -> [(Stmt, Eval)] of its statements, its parameters as holes
        self.helpers = {}  # id of a function -> whether it sends a statement it is handed (a parameter)

    def run(self, f):
        """The statements of a function read with its parameters as holes (once)."""
        if id(f) not in self.runs:
            out = []
            env = {p: (Val.hole(p, "param"), 0) for p, _ in f.params if p}
            self.runs[id(f)] = out  # a function that calls itself sees no statements of its own
            run_function(self, f, env, True, out)
        return self.runs[id(f)]

    def is_helper(self, f):
        """Whether a function sends a statement, or a part of one, that its caller hands it: its calls are
        read with the statements it sends."""
        if id(f) in self.helpers:
            return self.helpers[id(f)]
        self.helpers[id(f)] = False
        found = False
        for _, ev in self.run(f):
            sent = [t.val for t in ev.texts if t.sink]
            for g, gargs, _ in ev.resolved:
                if g is not f and self.is_helper(g):
                    sent.extend(v for v, _ in sink_texts(self, g, gargs))
            if any(_param_holes(v, f) for v in sent):
                found = True
                break
        self.helpers[id(f)] = found
        return found

    def uses_table_model(self, rel):
        """Whether a file works with a table model (it or a header it includes names one): such a model
        writes back the rows of the table it is set on."""
        if rel not in self._models:
            self._models[rel] = any(TABLE_MODEL.search(self.sources[r].text) for r in self.visible(rel))
        return self._models[rel]

    # -- what a file sees
    def visible(self, rel):
        """The file and every header it includes (transitively), nearest first."""
        if rel in self._visible:
            return self._visible[rel]
        seen, order, todo = set(), [], [rel]
        while todo:
            r = todo.pop(0)
            if r in seen or r not in self.sources:
                continue
            seen.add(r)
            order.append(r)
            here = os.path.dirname(r)
            for inc in self.sources[r].includes:
                for cand in ("src/" + inc, os.path.normpath(os.path.join(here, inc)).replace(os.sep, "/")):
                    if cand in self.sources:
                        todo.append(cand)
                        break
        self._visible[rel] = order
        return order

    def is_macro(self, rel, name):
        """Whether name is a macro with parameters that the file sees."""
        return any(name in self.sources[r].macros for r in self.visible(rel))

    def constant(self, rel, name):
        for r in self.visible(rel):
            s = self.sources[r]
            if name in s.constants:
                if name not in s.values:
                    key = (r, name)
                    if key in self.evaluating:
                        return None
                    self.evaluating.add(key)
                    try:
                        ev = Eval(self, r, None, {}, frozenset(), record=False)
                        s.values[name] = ev.expr_all(s.constants[name])
                    finally:
                        self.evaluating.discard(key)
                return s.values[name]
        return None

    def resolve(self, rel, name, qual, nargs, cls):
        """The function a call names, or None when the sources do not tell one."""
        cands = self.by_name.get(name, [])
        if qual:
            cands = [f for f in cands if f.qual[-len(qual):] == qual]
        cands = [f for f in cands if _arity_fits(f, nargs)]
        if len(cands) > 1:
            here = [f for f in cands if f.file == rel]
            if here:
                cands = here
            if len(cands) > 1 and cls:
                mine = [f for f in cands if f.qual[-len(cls):] == cls]
                if mine:
                    cands = mine
            if len(cands) > 1:
                vis = set(self.visible(rel))
                near = [f for f in cands if f.file in vis or f.file[:-4] + ".h" in vis]
                if near:
                    cands = near
            # The overloads of a condition of the office declaration are one condition.
            if len(cands) > 1 and name in OFFICE_ROUTINES and all(f.file in OFFICE_FILES for f in cands):
                cands = cands[:1]
        return cands[0] if len(cands) == 1 else None

    def call(self, f, args):
        """The text a function returns with its parameters bound to args (Val each)."""
        if f.file in OFFICE_FILES and f.name in OFFICE_ROUTINES:
            return office_hole(f.name, args)
        if not f.returns_text():
            return None
        key = (id(f), tuple(a.key() for a in args))
        if key in self.memo:
            return self.memo[key]
        if key in self.evaluating or len(self.evaluating) > 12:
            return None
        self.evaluating.add(key)
        try:
            result = run_function(self, f, bound(self, f, args), record=False)
        finally:
            self.evaluating.discard(key)
        self.memo[key] = result
        return result


def _param_holes(val, f):
    names = {p for p, _ in f.params if p}
    return any(isinstance(p, Hole) and p.kind == "param" and p.what.split(".")[0] in names
               for a in val.alts for p in a)


def bound(reader, f, args):
    """The locals a function starts with when called with args (Vals): its parameters, and the members the
    caller set of a local it hands over ("u.condition" of a struct passed as u)."""
    env = {}
    for k, (name, default) in enumerate(f.params):
        if not name:
            continue
        if k < len(args):
            env[name] = (args[k], 0)
            for member, v in (args[k].fields or {}).items():
                env[name + "." + member] = (v, 0)
        elif default is not None:
            env[name] = (Eval(reader, f.file, f, {}, frozenset(), record=False).expr_all(default), 0)
    return env


def sink_texts(reader, f, args):
    """The statements a function sends to the server, its parameters bound to args (Vals): what a call of a
    routine that is handed a statement, or a part of one, sends; each as (Val, the function that sends it)."""
    key = ("sink", id(f), tuple(a.key() for a in args))
    if key in reader.memo:
        return reader.memo[key]
    if key in reader.evaluating or len(reader.evaluating) > 12:
        return []
    reader.evaluating.add(key)
    try:
        out = []
        run_function(reader, f, bound(reader, f, args), True, out)
        texts = []
        for _, ev in out:
            texts.extend((t.val, f) for t in ev.texts if t.sink)
            for g, gargs, _ in ev.resolved:
                if g is not f and reader.is_helper(g):
                    texts.extend(sink_texts(reader, g, gargs))
    finally:
        reader.evaluating.discard(key)
    reader.memo[key] = texts
    return texts


def _arity_fits(f, n):
    need = sum(1 for _, d in f.params if d is None)
    return need <= n <= len(f.params) or (f.params and f.params[-1][0] is None and n >= need)


def office_hole(routine, args):
    places = OFFICE_ROUTINES[routine]

    def text_of(i):
        if i is None or i >= len(args):
            return "" if i is not None else None
        return args[i].literal() if args[i].texty or args[i].literal() is not None else None

    scope = None
    if places["scope"] is not None and places["scope"] < len(args):
        scope = args[places["scope"]].what()
    table = text_of(places["table"])
    alias = text_of(places["alias"])
    param = text_of(places["param"])
    what = "OfficeTables::%s(%s)" % (routine, table if table is not None else "?")
    return Val(((Hole("office", what, routine=routine, table=table, alias=alias, scope=scope, param=param),),),
               True)


# ----------------------------------------------------------------------------------------------------------
# Evaluating statements

class Text:
    __slots__ = ("val", "sink", "line", "sender")

    def __init__(self, val, sink, line, sender=None):
        self.val, self.sink, self.line, self.sender = val, sink, line, sender


class Eval:
    def __init__(self, reader, rel, func, env, lam_params, record=True):
        self.r, self.rel, self.func, self.env, self.lam_params, self.record = reader, rel, func, env, lam_params, record
        self.texts = []
        self.calls = []     # (routine, Val of its table argument, line)
        self.resolved = []  # (Func, argument Vals, line) of each call the sources define
        self.cls = func.qual if func else []

    # -- recording
    def note(self, val, sink=None, line=0):
        if self.record and val is not None and (val.texty or sink):
            self.texts.append(Text(val, sink, line))

    # -- names
    def name(self, name):
        if name in self.lam_params:
            return Val.hole(name, "lparam")
        if name in self.env:
            return self.env[name][0]
        if self.func is not None:
            for p, _ in self.func.params:
                if p == name:
                    return Val.hole(name, "param")
        return self.r.constant(self.rel, name)

    # -- expressions
    def expr_all(self, toks):
        """The value of a token list read as one expression (the first, where it holds several)."""
        if not toks:
            return Val.text("")
        v, _ = self.expr(toks, 0)
        return v if v is not None else Val.hole(_joined(toks))

    def scan(self, toks):
        """Reads every expression of a token list, noting the texts; the value of the last one read."""
        i, last = 0, None
        while i < len(toks):
            v, j = self.expr(toks, i)
            if v is not None:
                self.note(v, line=toks[i].ln)
                last = v
            i = j if j > i else i + 1
        return last

    def expr(self, toks, i):
        v, i = self.binary(toks, i)
        if i < len(toks) and toks[i].t == "?":
            a, j = self.expr(toks, i + 1)
            if j < len(toks) and toks[j].t == ":":
                b, k = self.expr(toks, j + 1)
                truth = _truth(v)
                if truth is not None and a is not None and b is not None:
                    return (a if truth else b), k
                if a is not None and b is not None and (a.texty or b.texty):
                    return choice([a, b]), k
                return Val.hole(_joined(toks[i:k])), k
            return v, j
        return v, i

    _ADDITIVE = {"+", "-", "*", "/", "%"}
    _BINARY = {"==", "!=", "<", ">", "<=", ">=", "&&", "||", "&", "|", "^", "<<", "=", "+=", "-=", "|=", "&=", "*=",
               "/="}

    def additive(self, toks, i):
        """A chain of "+" (and the arithmetic beside it): the texts it joins."""
        v, i = self.unary(toks, i)
        while v is not None and i < len(toks) and toks[i].t in self._ADDITIVE:
            op = toks[i].t
            w, j = self.unary(toks, i + 1)
            if w is None:
                return v, j
            # "%" joins texts as "+" does (Qt's string builder).
            if op in ("+", "%") and (v.texty or w.texty):
                v = concat(v, w)
            else:
                v = Val.hole(op)
            i = j
        return v, i

    def binary(self, toks, i):
        v, i = self.additive(toks, i)
        while v is not None and i < len(toks) and toks[i].t in self._BINARY:
            op = toks[i].t
            if op == ">" and i + 1 < len(toks) and toks[i + 1].t == ">":
                op, i = ">>", i + 1
            w, j = self.additive(toks, i + 1)
            if w is None:
                return v, j
            if op == "<<" and v.items is not None:
                # A list added to: the items it holds afterwards.
                self.note(w, line=toks[i].ln)
                v = as_list(v.items + list_items(w))
            elif op in ("==", "!=") and _enumerator(v) and _enumerator(w):
                # Two enumerators ("t == Table::Text" with t handed Table::Iso): told by their names.
                same = _enumerator(v) == _enumerator(w)
                v = Val.hole("true" if same == (op == "==") else "false", "truth")
            else:
                # Each side stands by itself (a comparison, a list's "<<"): each is a text of its own.
                self.note(v, line=toks[i].ln)
                self.note(w, line=toks[i].ln)
                v = Val.hole(op)
            i = j
        return v, i

    def unary(self, toks, i):
        while i < len(toks) and toks[i].t in ("!", "-", "~", "*", "&", "++", "--", "new", "co_await", "throw"):
            i += 1
        return self.postfix(toks, i)

    def args(self, toks, open_):
        """The argument values of the bracket at toks[open_] and the index after its closing bracket."""
        close = _match(toks, open_, toks[open_].t, ")" if toks[open_].t == "(" else "}")
        parts, cur, depth = [], [], 0
        for t in toks[open_ + 1:close]:
            if t.t in ("(", "[", "{"):
                depth += 1
            elif t.t in (")", "]", "}"):
                depth -= 1
            if t.t == "," and depth == 0:
                parts.append(cur)
                cur = []
            else:
                cur.append(t)
        if cur or parts:
            parts.append(cur)
        vals = []
        for p in parts:
            v, j = self.expr(p, 0) if p else (Val.text(""), 0)
            if j < len(p):
                # More than one expression (a declaration, a cast): read the rest for its texts.
                self.scan(p[j:])
            v = v if v is not None else Val.hole(_joined(p))
            if len(p) == 1 and p[0].k == "id":
                prefix = p[0].t + "."
                fields = {k[len(prefix):]: e[0] for k, e in self.env.items() if k.startswith(prefix) and e[0]}
                if fields:
                    v = Val(v.alts, v.texty, v.cut, fields)
            vals.append(v)
        return vals, close + 1

    def postfix(self, toks, i):
        v, i, name, qual = self.primary(toks, i)
        while i < len(toks):
            t = toks[i]
            if t.t == "(" and name is not None:
                args, j = self.args(toks, i)
                v = self.called(name, qual, args, toks, i)
                name = None
                i = j
            elif t.t in (".", "->") and i + 1 < len(toks) and toks[i + 1].k == "id":
                member = toks[i + 1].t
                j = i + 2
                if j < len(toks) and toks[j].t == "<":
                    j = _template_end(toks, j)
                if j < len(toks) and toks[j].t == "(":
                    args, k = self.args(toks, j)
                    v = self.method(v, member, args, toks[i].ln)
                    i = k
                else:
                    v = Val.hole(member)
                    i = j
                name = None
            elif t.t == "[":
                close = _match(toks, i, "[", "]")
                self.scan(toks[i + 1:close])
                v = Val.hole((v.what() if v else "") + "[...]")
                i = close + 1
                name = None
            elif t.t == "{" and name is not None:
                args, j = self.args(toks, i)
                v = self.called(name, qual, args, toks, i)
                name = None
                i = j
            elif t.t in ("++", "--"):
                i += 1
            else:
                break
        if name is not None and v is None:
            v = Val.hole("::".join(qual + [name]))
        return v, i

    def primary(self, toks, i):
        """(value, next index, name, qualifiers): a name not yet looked up when a call may follow it."""
        if i >= len(toks):
            return None, i, None, None
        t = toks[i]
        if t.k == "str":
            return Val.text(t.v, t.uid), i + 1, None, None
        if t.k == "chr":
            # A character: its text where it joins texts, no text by itself.
            c = t.t[t.t.index("'") + 1:-1]
            return Val(((((_unescape(c), t.uid),),)), texty=False), i + 1, None, None
        if t.k == "num":
            return Val.hole(t.t), i + 1, None, None
        if t is _LAMBDA:
            return Val.hole("lambda"), i + 1, None, None
        if t.t == "(":
            close = _match(toks, i, "(", ")")
            inner = toks[i + 1:close]
            # A cast: "(int)x", "(const char*)p".
            v, j = self.expr(inner, 0)
            if j < len(inner):
                self.scan(inner[j:])
            return v, close + 1, None, None
        if t.t == "{":
            vals, j = self.args(toks, i)
            for x in vals:
                self.note(x, line=t.ln)
            if len(vals) == 0:
                # "{}": an empty text or an empty list, as it is used.
                return Val(((),), True, items=[]), j, None, None
            return as_list(vals), j, None, None
        if t.t == "[":  # a lambda's introducer: its body is read as statements of its own
            close = _match(toks, i, "[", "]")
            j = close + 1
            if j < len(toks) and toks[j].t == "(":
                j = _match(toks, j, "(", ")") + 1
            while j < len(toks) and toks[j] is not _LAMBDA:
                j += 1
            return Val.hole("lambda"), j + 1, None, None
        if t.k == "id":
            qual, j = [], i
            while j + 2 < len(toks) and toks[j + 1].t == "::" and toks[j + 2].k == "id":
                qual.append(toks[j].t)
                j += 2
            name = toks[j].t
            j += 1
            if j < len(toks) and toks[j].t == "<":
                k = _template_end(toks, j)
                if k != j:
                    j = k
            if j < len(toks) and toks[j].t in ("(", "{") and not (toks[j].t == "{" and name in ("return",)):
                return None, j, name, qual
            if name in ("true", "false", "nullptr", "this", "return", "sizeof", "typename", "const", "auto"):
                return Val.hole(name), j, None, None
            if not qual and j + 1 < len(toks) and toks[j].t in (".", "->") and toks[j + 1].k == "id":
                # A member of a local or a parameter: "u.condition"
                dotted, k = name, j
                while k + 1 < len(toks) and toks[k].t in (".", "->") and toks[k + 1].k == "id" and not (
                        k + 2 < len(toks) and toks[k + 2].t in ("(", "<")):
                    dotted += "." + toks[k + 1].t
                    k += 2
                if dotted != name:
                    if dotted in self.env and self.env[dotted][0] is not None:
                        return self.env[dotted][0], k, None, None
                    base = self.name(name)
                    if base is not None and len(base.alts) == 1 and len(base.alts[0]) == 1 and isinstance(
                            base.alts[0][0], Hole) and base.alts[0][0].kind == "param":
                        return Val.hole(base.alts[0][0].what + dotted[len(name):], "param"), k, None, None
            v = self.name(name) if not qual else self.r.constant(self.rel, name)
            if v is None:
                v = Val.hole("::".join(qual + [name]))
            return v, j, None, None
        if t.t == "::":
            return self.primary(toks, i + 1)
        return None, i, None, None

    def called(self, name, qual, args, toks, at):
        line = toks[at].ln
        if not qual and self.r.is_macro(self.rel, name):
            for a in args:
                self.note(a, line=line)
            return Val.hole("#define %s(...)" % name, "unread", texty=True)
        if name in LISTS:
            # QStringList{"a", "b"}, QStringList({"a", "b"}), QStringList(other): the list.
            braced = toks[at].t == "{"
            for a in args:
                self.note(a, line=line)
            if not braced and len(args) == 1 and args[0].items is not None:
                return args[0]
            if braced or not args:
                return as_list(args)
            if len(args) == 1 and (args[0].texty or args[0].literal() is not None):
                return as_list(args)
            return Val.hole(name + "(...)")
        if name in ("asprintf", "sprintf") and qual[-1:] == ["QString"] and args:
            # Its format is read filled in, as a text given to .arg() is.
            return printf(args[0], args[1:])
        if name in WRAPPERS and len(args) == 1:
            return args[0] if (args[0].texty or args[0].literal() is not None) else Val.hole(name)
        if name in WRAPPERS and not args:
            return Val.text("")
        for a in args:
            if name not in WRAPPERS:
                self.note(a, line=line)
        if name in GENERIC and len(args) >= GENERIC[name][2]:
            self.calls.append((name, args[GENERIC[name][0]], line))
        if name == "setTable" and args:
            self.calls.append(("setTable", args[0], line))
        f = self.r.resolve(self.rel, name, qual, len(args), self.cls)
        if f is not None:
            if self.record:
                self.resolved.append((f, args, line))
            v = self.r.call(f, args)
            if v is not None:
                return v
        return Val.hole("::".join(qual + [name]) + "(...)")

    def method(self, obj, member, args, line):
        unread = _unread(obj)
        if unread is not None and member not in SINKS:
            # What a stream or an unread text gives is unread too ("s.readAll()", "sql.toUtf8()").
            for a in args:
                self.note(a, line=line)
            return Val.hole(unread, "unread", texty=True)
        if member == "arg" and obj is not None and obj.texty:
            return arg(obj, args)
        if member == "join" and obj is not None and obj.items is not None:
            sep = args[0] if args else Val.text("")
            joined = join(obj, sep if (sep.texty or sep.literal() is not None) else Val.hole("separator", texty=True))
            self.note(joined, line=line)
            return joined
        if member in SAME_TEXT and not args and obj is not None and (obj.texty or obj.literal() is not None):
            return Val(obj.alts, True, obj.cut)
        if member in TEXT_EDITS and obj is not None and obj.items is None and (obj.texty or obj.literal() is not None):
            for a in args:
                self.note(a, line=line)
            return edited(obj, member, args)
        if member in ("asprintf", "sprintf") and args:
            return printf(args[0], args[1:])
        if member in SINKS and args:
            self.note(args[0], sink=member, line=line)
            for a in args[1:]:
                self.note(a, line=line)
            return Val.hole(member)
        if obj is not None:
            self.note(obj, line=line)
        for a in args:
            self.note(a, line=line)
        if member in GENERIC and len(args) >= GENERIC[member][2]:
            self.calls.append((member, args[GENERIC[member][0]], line))
        if member == "setTable" and args:
            self.calls.append(("setTable", args[0], line))
        if member in ("fromUtf8", "fromLatin1") and len(args) == 1:
            return args[0]
        return Val.hole("." + member + "(...)", texty=False)


def edited(val, edit, args):
    """A text changed in place as QString's edits change it: appended to or cleared, or a literal replaced by
    another or removed throughout (in each literal piece); an edit of another kind leaves it unread."""
    def literal(v):
        return v.literal() if v is not None and (v.texty or v.literal() is not None) else None
    if edit == "clear" and not args:
        return Val.text("")
    if edit in ("append", "push_back", "prepend", "push_front") and len(args) == 1 and (
            args[0].texty or args[0].literal() is not None):
        return concat(val, args[0]) if edit in ("append", "push_back") else concat(args[0], val)
    if edit in ("replace", "remove") and len(args) == (2 if edit == "replace" else 1):
        before = literal(args[0])
        after = literal(args[1]) if edit == "replace" else ""
        if before and after is not None:
            alts = tuple(tuple(p if isinstance(p, Hole) else (p[0].replace(before, after), p[1]) for p in a)
                         for a in val.alts)
            return Val(alts, True, val.cut)
    return Val.hole("QString::" + edit, "unread", texty=True)


def _unread(val):
    """What made a value unread (the `what` of its unread hole), or None."""
    if val is None:
        return None
    for a in val.alts:
        for p in a:
            if isinstance(p, Hole) and p.kind == "unread":
                return p.what
    return None


def _enumerator(val):
    """The name of the enumerator a value is ("Iso" of Table::Iso), or None."""
    if val is None or len(val.alts) != 1 or len(val.alts[0]) != 1 or not isinstance(val.alts[0][0], Hole):
        return None
    h = val.alts[0][0]
    if h.kind != "hole" or not re.fullmatch(r'[A-Za-z_]\w*(?:::[A-Za-z_]\w*)+', h.what):
        return None
    return h.what.rsplit("::", 1)[1]


def _truth(val):
    if val is not None and len(val.alts) == 1 and len(val.alts[0]) == 1 and isinstance(val.alts[0][0], Hole) and \
            val.alts[0][0].kind == "truth":
        return val.alts[0][0].what == "true"
    return None


def _template_end(toks, j):
    """The index after the ">" closing a template argument list opened at toks[j], or j when it is none."""
    depth = 0
    for k in range(j, min(len(toks), j + 40)):
        t = toks[k]
        if t.t == "<":
            depth += 1
        elif t.t == ">":
            depth -= 1
            if depth == 0:
                if k + 1 >= len(toks):
                    return k + 1
                nxt = toks[k + 1]
                return k + 1 if nxt.t in ("(", "{", "::", ">", ")", ",", ";", "&", "*") or nxt.k == "id" else j
        elif not (t.k == "id" or t.k == "num" or t.t in ("::", ",", "*", "&", "(", ")")):
            return j
    return j


def _joined(toks):
    return " ".join(t.t for t in toks)[:120]


_LEAD_CONTROL = {"if", "while", "for", "switch", "catch"}


def _strip_control(ev, toks):
    """The statement without its leading control ("if (...)", "else", "case X:") and whether one stood."""
    nested = False
    while toks:
        t = toks[0].t
        if t in _LEAD_CONTROL and len(toks) > 1 and toks[1].t == "(":
            close = _match(toks, 1, "(", ")")
            inner = toks[2:close]
            if t == "for":
                colon = next((k for k, x in enumerate(inner) if x.t == ":"), None)
                if colon is not None and all(x.t != ";" for x in inner):
                    inner = inner[colon + 1:]
            ev.scan([x for x in inner if x.t != ";"])
            toks = toks[close + 1:]
            nested = True
        elif t in ("else", "do", "try"):
            toks = toks[1:]
            nested = True
        elif t in ("case", "default", "public", "private", "protected", "signals", "slots", "Q_SLOTS"):
            k = next((k for k, x in enumerate(toks) if x.t == ":"), None)
            if k is None:
                return toks, nested
            toks = toks[k + 1:]
            nested = True
        elif t in ("Q_OBJECT", "Q_GADGET"):
            toks = toks[1:]
        else:
            break
    return toks, nested


def run_function(reader, f, env, record, out=None):
    """Reads a function's statements in order; returns the choice of what its return statements give (None
    where no return gives a text). out (a list) receives (Stmt, Eval) of each statement when given."""
    returns = []
    env = dict(env)
    for s in f.stmts:
        # Locals of a block that has ended are gone.
        for k in [k for k, (_, d) in env.items() if d > s.depth]:
            del env[k]
        ev = Eval(reader, s.file, f, env, s.lam_params, record)
        if s.header and s is f.stmts[0]:
            # The function's own header: the default values of its parameters.
            if out is not None:
                out.append((s, ev))
            continue
        v = exec_statement(ev, s.toks, env, s.depth)
        if v is not None and s.lam == 0:
            returns.append(v)
        if out is not None:
            out.append((s, ev))
    texty = [v for v in returns if v.texty or v.literal() is not None]
    if not texty:
        return None
    return choice(texty)


def _texty_local(env, name):
    old = env.get(name)
    return old is not None and old[0] is not None and old[0].items is None and (
        old[0].texty or old[0].literal() is not None)


def _written_through(toks, env):
    """The local texts whose address a statement hands on ("QTextStream s(&sql)", "s.setString(&sql)",
    "fill(&sql)"), each with what it is handed to: what is written there is not read."""
    out = {}
    for k in range(1, len(toks) - 1):
        if toks[k].t != "&" or toks[k - 1].t not in ("(", ",", "{") or toks[k + 1].k != "id":
            continue
        if k + 2 < len(toks) and toks[k + 2].t not in (")", ",", "}"):
            continue
        name = toks[k + 1].t
        if not _texty_local(env, name):
            continue
        streams = [t.t for t in toks if t.t in STREAMS]
        if streams:
            out[name] = streams[0]
            continue
        depth, o = 0, k - 1
        while o >= 0:
            if toks[o].t in (")", "}"):
                depth += 1
            elif toks[o].t in ("(", "{"):
                if depth == 0:
                    break
                depth -= 1
            o -= 1
        callee = toks[o - 1].t if o > 0 and toks[o - 1].k == "id" else "a call"
        out[name] = "&%s handed to %s" % (name, callee)
    return out


def exec_statement(ev, toks, env, depth):
    """Reads one statement, keeps its locals in env; returns the value of a return statement, if any."""
    toks, nested = _strip_control(ev, toks)
    if not toks:
        return None
    for name, what in _written_through(toks, env).items():
        env[name] = (Val.hole(what, "unread", texty=True), env[name][1])
    if toks[0].t == "return":
        v = ev.expr_all(toks[1:]) if len(toks) > 1 else None
        if v is not None:
            ev.note(v, line=toks[0].ln)
        return v
    if toks[0].t == "throw":
        ev.scan(toks[1:])
        return None
    stripped = _strip_keywords(toks)
    d = _declaration(stripped)
    if d is None and len(stripped) >= 2 and stripped[-1].k == "id" and ev.func is not None and \
            any(x.t in LISTS for x in stripped[:-1]) and \
            all(x.k == "id" or x.t in ("::", "<", ">", ",", "&", "*") for x in stripped[:-1]):
        # "QStringList words;": an empty list.
        env[stripped[-1].t] = (as_list([]), depth + 1 if nested else depth)
        return None
    if d is None and len(stripped) == 2 and stripped[0].t in ("QString", "QByteArray") and stripped[1].k == "id" and \
            ev.func is not None:
        # "QString sql;": an empty text, which edits may add to.
        env[stripped[1].t] = (Val.text(""), depth + 1 if nested else depth)
        return None
    if d is None and len(stripped) >= 2 and stripped[-1].k == "id" and ev.func is not None and \
            any(x.t in STREAMS for x in stripped[:-1]) and \
            all(x.k == "id" or x.t in ("::", "<", ">", ",") for x in stripped[:-1]):
        # "std::ostringstream os;": what the stream gives is not read.
        env[stripped[-1].t] = (Val.hole(next(x.t for x in stripped if x.t in STREAMS), "unread", texty=True),
                               depth + 1 if nested else depth)
        return None
    if d is not None:
        name, init, kind = d
        at_name = next(k for k, x in enumerate(stripped) if x.t == name)
        stream = next((x.t for x in stripped[:at_name] if x.t in STREAMS), None)
        if stream is not None and ev.func is not None:
            # A stream: what it gives ("s.readAll()", "*s.string()") is not read.
            if init:
                ev.scan(init)
            env[name] = (Val.hole(stream, "unread", texty=True), depth + 1 if nested else depth)
            return None
        if kind == "(" and init and any(x.t in ("&", "*") for x in init[:3]):
            ev.scan(init)
            return None
        at = next((k for k, x in enumerate(stripped) if x.t in ("=", "{", "(", "[")), len(stripped))
        is_list = any(x.t in LISTS for x in stripped[:max(at - 1, 0)])
        if kind == "=":
            v = ev.expr_all(init)
            ev.note(v, line=toks[0].ln)
        elif is_list:
            vals, _ = ev.args(stripped, at) if init else ([], 0)
            for x in vals:
                ev.note(x, line=toks[0].ln)
            v = vals[0] if kind == "(" and len(vals) == 1 and vals[0].items is not None else as_list(vals)
        else:
            vals, _ = ev.args(toks, toks.index(init[0]) - 1) if init else ([], 0)
            for x in vals:
                ev.note(x, line=toks[0].ln)
            typename = [x.t for x in toks if x.k == "id"][:-1]
            if init and any(n in GENERIC for n in typename):
                routine = next(n for n in typename if n in GENERIC)
                if len(vals) >= GENERIC[routine][2]:
                    ev.calls.append((routine, vals[GENERIC[routine][0]], toks[0].ln))
            if len(vals) == 1 and (vals[0].texty or vals[0].literal() is not None):
                v = vals[0]
            elif not init:
                v = Val.text("") if any(x.t in ("QString", "QByteArray") for x in toks) else None
            else:
                v = None
        if ev.func is not None:
            env[name] = (v if v is not None else Val.hole(name), depth + 1 if nested else depth)
        return None
    # Items added to a local list ("words << x", "words.append(x)").
    if toks[0].k == "id" and toks[0].t in env and env[toks[0].t][0] is not None and \
            env[toks[0].t][0].items is not None and len(toks) > 2:
        name, old = toks[0].t, env[toks[0].t]
        if toks[1].t == "<<":
            v = ev.expr_all(toks)
            if v.items is not None:
                env[name] = (v, old[1])
                return None
        if toks[1].t in (".", "->") and toks[2].t in APPENDS and len(toks) > 3 and toks[3].t == "(":
            vals, _ = ev.args(toks, 3)
            for x in vals:
                ev.note(x, line=toks[0].ln)
            added = [y for x in vals[-1:] for y in list_items(x)]
            items = added + old[0].items if toks[2].t in ("prepend", "push_front") else old[0].items + added
            env[name] = (as_list(items), old[1])
            return None
    # A local text changed in place: "sql.append(x)" reads as "sql += x" does, a change of another kind leaves
    # it unread.
    if toks[0].k == "id" and len(toks) > 3 and toks[1].t in (".", "->") and toks[2].t in TEXT_EDITS and \
            toks[3].t == "(" and _texty_local(env, toks[0].t):
        name, old = toks[0].t, env[toks[0].t]
        edit = toks[2].t
        vals, after = ev.args(toks, 3)
        for x in vals:
            ev.note(x, line=toks[0].ln)
        if after < len(toks):
            # Edits chained one after the other are not followed.
            ev.scan(toks[after:])
            env[name] = (Val.hole("QString::" + edit, "unread", texty=True), old[1])
        else:
            v = edited(old[0], edit, vals)
            if (nested or depth > old[1]) and edit not in APPENDS:
                # A text cleared or replaced in a branch is each of the two: what it held stays a variant.
                v = choice([old[0], v])
            env[name] = (v, old[1])
        return None
    # Assignments to a local ("x = ...", "x += ...", "u.condition = ...").
    k = 0
    while k + 2 < len(toks) and toks[k].k == "id" and toks[k + 1].t in (".", "->"):
        k += 2
    if k < len(toks) and toks[k].k == "id" and k + 1 < len(toks) and toks[k + 1].t in ("=", "+="):
        name = "".join(t.t for t in toks[:k + 1]).replace("->", ".")
        v = ev.expr_all(toks[k + 2:])
        ev.note(v, line=toks[0].ln)
        old = env.get(name)
        if toks[k + 1].t == "+=":
            base = old[0] if old else (ev.name(name) if "." not in name else None)
            if base is not None and base.items is not None:
                env[name] = (as_list(base.items + list_items(v)), old[1] if old else depth)
                return None
            if base is None or not (base.texty or base.literal() is not None):
                base = Val.hole(name, texty=True)
            env[name] = (concat(base, v), old[1] if old else depth)
        else:
            if old and (nested or depth > old[1]) and old[0] is not None:
                env[name] = (choice([old[0], v]), old[1])
            else:
                env[name] = (v, old[1] if old else depth)
        return None
    ev.scan(toks)
    return None


# ----------------------------------------------------------------------------------------------------------
# SQL

_SQL = re.compile(
    r"(?P<ws>\s+)"
    r"|(?P<com>--[^\n]*|/\*.*?\*/)"
    r"|(?P<hole>\ue000\d+\ue001)"
    r"|(?P<str>'(?:[^'\\]|\\.|'')*'?|\"(?:[^\"\\]|\\.)*\"?)"
    r"|(?P<bq>`[^`]*`?)"
    # Qt's %1, and printf's %s / %d / %1$s (a text put together by asprintf or sprintf).
    r"|(?P<mark>%(?:\d+\$)?[-+#0]*\d*(?:\.\d+)?(?:hh|h|ll|l|j|z|t|L|q)?[sdiouxXfFeEgGcp](?![\w$])|%\d{1,2})"
    r"|(?P<param>:[A-Za-z_]\w*|\?)"
    r"|(?P<id>[A-Za-z_$][\w$]*)"
    r"|(?P<num>\d[\w.]*)"
    r"|(?P<op><=>|<>|!=|>=|<=|:=|\|\||&&|.)",
    re.S)


class SqlTok:
    __slots__ = ("k", "t", "hole", "glued")

    def __init__(self, k, t, hole=None):
        self.k, self.t, self.hole, self.glued = k, t, hole, False

    @property
    def u(self):
        return self.t.upper() if self.k == "id" else self.t


def sql_tokens(sql, holes):
    out = []
    last_end = -1
    for m in _SQL.finditer(sql):
        k = m.lastgroup
        if k in ("ws", "com"):
            continue
        text = m.group(0)
        if k == "hole":
            tok = SqlTok("hole", text, holes[int(text[1:-1])])
        elif k == "mark":
            tok = SqlTok("hole", text, Hole("hole", text))
        elif k == "bq":
            tok = SqlTok("id", text.strip("`"))
            tok.glued = True
        else:
            tok = SqlTok(k, text)
        # A name glued to a hole ("tbl_%1", "%1stock") is a name made at run time.
        if out and last_end == m.start() and (
                (tok.k == "hole" and out[-1].k in ("id", "hole")) or (tok.k in ("id", "num") and out[-1].k == "hole")):
            prev = out[-1]
            hole = prev.hole if prev.k == "hole" else tok.hole
            merged = SqlTok("hole", prev.t + text, hole)
            out[-1] = merged
        else:
            out.append(tok)
        last_end = m.end()
    return out


_CLAUSE_END = {"WHERE", "GROUP", "ORDER", "LIMIT", "HAVING", "SET", "ON", "USING", "UNION", "VALUES", "VALUE",
               "SELECT", "FOR", "LOCK", "INTO", "WINDOW", "RETURNING", "PARTITION", "PROCEDURE", "WITH"}
_JOIN_WORDS = {"JOIN", "STRAIGHT_JOIN"}
_NOT_ALIAS = _CLAUSE_END | _JOIN_WORDS | {"LEFT", "RIGHT", "INNER", "CROSS", "OUTER", "NATURAL", "FULL", "AND",
                                          "OR", "AS", "FROM", "IGNORE", "FORCE", "USE", "LOW_PRIORITY", "QUICK",
                                          "IS", "NOT", "IN", "LIKE", "BETWEEN", "STRAIGHT_JOIN", "DUPLICATE",
                                          "KEY", "FIELDS", "COLUMNS", "LINES", "CHARACTER", "TERMINATED",
                                          "DELAYED", "HIGH_PRIORITY", "REPLACE", "END", "WHEN", "THEN", "ELSE",
                                          "ASC", "DESC", "BY", "OFFSET"}
_VERBS = {"UPDATE", "DELETE", "INSERT", "REPLACE", "LOAD", "SELECT"}


class SqlRead:
    def __init__(self):
        self.tables = []    # dict(name, alias, hole, role, by_select, depth)
        self.sets = []      # dict(column, hole) per assignment of an update's set clause; column None: unreadable
        self.compares = []  # dict(qualifier, column)
        self.verbs = []


def _table_ref(toks, i, role, depth, read, by_select=False):
    """Reads a table reference at toks[i]; returns the index after it (alias included)."""
    if i >= len(toks):
        return i
    t = toks[i]
    if t.t == "(":
        # A derived table: its own statement is read where its tokens stand; here its alias only.
        close = _close(toks, i)
        j = close + 1
        if j < len(toks) and toks[j].u == "AS":
            j += 1
        if j < len(toks) and toks[j].k == "id" and toks[j].u not in _NOT_ALIAS:
            j += 1
        return j
    if t.k == "hole":
        ref = {"name": None, "alias": "", "hole": True, "role": role, "by_select": by_select, "depth": depth,
               "what": t.hole.what if t.hole else t.t}
        j = i + 1
        if j + 1 < len(toks) and toks[j].t == "." and toks[j + 1].k in ("id", "hole"):
            j += 2
    elif t.k == "id" and (t.glued or t.u not in _NOT_ALIAS or t.u in ("KEY",)):
        name = t.t
        j = i + 1
        if j + 1 < len(toks) and toks[j].t == "." and toks[j + 1].k in ("id", "hole"):
            if toks[j + 1].k == "hole":
                ref = {"name": None, "alias": "", "hole": True, "role": role, "by_select": by_select,
                       "depth": depth, "what": toks[j + 1].t}
                read.tables.append(ref)
                return _alias(toks, j + 2, ref)
            name = toks[j + 1].t
            j += 2
        ref = {"name": name, "alias": "", "hole": False, "role": role, "by_select": by_select, "depth": depth}
    else:
        return i
    read.tables.append(ref)
    return _alias(toks, j, ref)


def _alias(toks, j, ref):
    if j < len(toks) and toks[j].u == "AS":
        j += 1
    if j < len(toks) and toks[j].k == "id" and (toks[j].glued or toks[j].u not in _NOT_ALIAS):
        ref["alias"] = toks[j].t
        j += 1
    # index hints
    while j < len(toks) and toks[j].u in ("USE", "FORCE", "IGNORE") and j + 1 < len(toks) and toks[j + 1].u in (
            "INDEX", "KEY"):
        j += 2
        if j < len(toks) and toks[j].u == "FOR":
            j += 2 if j + 1 < len(toks) and toks[j + 1].u != "JOIN" else 3
        if j < len(toks) and toks[j].t == "(":
            j = _close(toks, j) + 1
    return j


def _close(toks, i):
    depth = 0
    for j in range(i, len(toks)):
        if toks[j].t == "(":
            depth += 1
        elif toks[j].t == ")":
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def _table_list(toks, i, role, depth, read, by_select=False):
    """A comma-separated list of table references with their joins."""
    while i < len(toks):
        j = _table_ref(toks, i, role, depth, read, by_select)
        if j == i:
            return i
        i = j
        # Join conditions are read by the caller's scan; here only the tables.
        while i < len(toks) and toks[i].u in ("LEFT", "RIGHT", "INNER", "CROSS", "OUTER", "NATURAL", "FULL"):
            i += 1
        if i < len(toks) and toks[i].u in _JOIN_WORDS:
            i += 1
            continue
        if i < len(toks) and toks[i].t == ",":
            i += 1
            continue
        return i
    return i


# The stored procedures of the schema (db/schema/*.sql): by upper-case name, the tables each writes (its own
# statements and those of the procedures it calls), as (name, role, upsert).
PROCEDURES = {}


def _call(toks, j, depth, read):
    """A call of a stored procedure: it writes what the procedure writes. A procedure the schema does not
    define, or one named at run time, writes a table the sources do not show."""
    n = len(toks)
    if j >= n:
        return j
    t = toks[j]
    k = j + 1
    if k + 1 < n and toks[k].t == "." and toks[k + 1].k in ("id", "hole"):
        t = toks[k + 1]
        k += 2
    if t.k == "hole" or t.u not in PROCEDURES:
        what = (t.hole.what if t.k == "hole" and t.hole else t.t)
        read.tables.append({"name": None, "alias": "", "hole": True, "role": "call", "by_select": False,
                            "depth": depth, "what": "procedure " + what})
        return k
    for name, role, upsert in PROCEDURES[t.u]:
        ref = {"name": name, "alias": "", "hole": False, "role": role, "by_select": False, "depth": depth,
               "procedure": t.t}
        if upsert:
            ref["upsert"] = True
        read.tables.append(ref)
    return k


_ROUTINE = re.compile(r'CREATE\s+(?:OR\s+REPLACE\s+)?(?:DEFINER\s*=\s*\S+\s+)?PROCEDURE\s+(?:IF\s+NOT\s+EXISTS\s+)?'
                      r'`?(?:\w+`?\.`?)?(\w+)`?', re.I)
_BODY_STARTS = re.compile(r'\b(BEGIN|THEN|ELSE|DO|LOOP|REPEAT|ATOMIC)\b', re.I)


_CHARACTERISTIC = re.compile(r"\s*(?:COMMENT\s+'(?:[^'\\]|\\.|'')*'|LANGUAGE\s+SQL|NOT\s+DETERMINISTIC|DETERMINISTIC|"
                             r"CONTAINS\s+SQL|NO\s+SQL|READS\s+SQL\s+DATA|MODIFIES\s+SQL\s+DATA|"
                             r"SQL\s+SECURITY\s+(?:DEFINER|INVOKER))", re.I)


def _routine_body(rest):
    """A procedure's body: what follows its parameter list and characteristics."""
    rest = rest.lstrip()
    if rest.startswith("("):
        depth = 0
        for k, c in enumerate(rest):
            depth += c == "("
            depth -= c == ")"
            if depth == 0:
                rest = rest[k + 1:]
                break
    while True:
        m = _CHARACTERISTIC.match(rest)
        if not m or not m.group(0).strip():
            return rest
        rest = rest[m.end():]


def read_procedures(root):
    """The stored procedures the schema under root/db/schema defines, and what each writes."""
    folder = os.path.join(root, "db", "schema")
    bodies = {}
    if os.path.isdir(folder):
        for f in sorted(os.listdir(folder)):
            if not f.endswith(".sql"):
                continue
            with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            # Each statement ends at the delimiter in force ("DELIMITER $$" ... "DELIMITER ;").
            delim, at = ";", 0
            pieces = []
            for m in re.finditer(r'^[ \t]*DELIMITER[ \t]+(\S+)[ \t]*$', text, re.M | re.I):
                pieces.extend((p, delim) for p in text[at:m.start()].split(delim))
                delim, at = m.group(1), m.end()
            pieces.extend((p, delim) for p in text[at:].split(delim))
            for piece, _ in pieces:
                m = _ROUTINE.search(piece)
                if m:
                    bodies[m.group(1).upper()] = _routine_body(piece[m.end():])
    direct, calls = {}, {}
    for name, body in bodies.items():
        # Each statement of the body begins after ";" or a word that opens a block.
        r = read_sql(_BODY_STARTS.sub(lambda x: x.group(1) + ";", body), [])
        direct[name] = [(t["name"], t["role"], bool(t.get("upsert"))) for t in r.tables
                        if not t["hole"] and t["role"] not in ("read", "call") and not t.get("procedure")]
        calls[name] = {t["procedure"].upper() for t in r.tables if t.get("procedure")} | \
                      {t["what"][len("procedure "):].upper() for t in r.tables if t["role"] == "call"}
    out = {}
    for name in bodies:
        seen, todo, writes = set(), [name], []
        while todo:
            p = todo.pop()
            if p in seen or p not in bodies:
                continue
            seen.add(p)
            writes.extend(w for w in direct[p] if w not in writes)
            todo.extend(calls[p])
        out[name] = writes
    return out


def read_sql(sql, holes):
    """What a statement's text names and writes."""
    toks = sql_tokens(sql, holes)
    read = SqlRead()
    depth_at = []
    d = 0
    for t in toks:
        if t.t == "(":
            d += 1
        depth_at.append(d)
        if t.t == ")":
            d -= 1
    n = len(toks)
    i = 0
    while i < n:
        t = toks[i]
        u = t.u
        start = (i == 0 or toks[i - 1].t in (";", "(") or (i == 1 and toks[0].k == "hole")) and _verb_ok(toks, i, u)
        depth = depth_at[i]
        if u == "UPDATE" and start:
            read.verbs.append("update")
            j = i + 1
            while j < n and toks[j].u in ("LOW_PRIORITY", "IGNORE"):
                j += 1
            j = _tables_until(toks, j, "update", depth, read, ("SET",))
            if j < n and toks[j].u == "SET":
                _set_clause(toks, j + 1, depth, depth_at, read)
            i = j
            continue
        if u == "DELETE" and start:
            read.verbs.append("delete")
            j = i + 1
            while j < n and toks[j].u in ("LOW_PRIORITY", "QUICK", "IGNORE"):
                j += 1
            # "delete a, b from ...": the tables named before FROM are the ones deleted from.
            named = []
            while j < n and toks[j].u != "FROM":
                if toks[j].k in ("id", "hole") and toks[j].t not in (",", "."):
                    named.append(toks[j])
                j += 1
            first = len(read.tables)
            if j < n and toks[j].u == "FROM":
                j = _tables_until(toks, j + 1, "delete", depth, read, ())
                if j < n and toks[j].u == "USING":
                    j = _tables_until(toks, j + 1, "delete", depth, read, ())
            names = {t2.t.upper() for t2 in named if t2.k == "id"}
            if names:
                # The other tables of the join are only read.
                for ref in read.tables[first:]:
                    if not ref["hole"] and (ref["alias"] or ref["name"] or "").upper() not in names and \
                            (ref["name"] or "").upper() not in names:
                        ref["role"] = "read"
            for t2 in named:
                if t2.k == "hole":
                    read.tables.append({"name": None, "alias": "", "hole": True, "role": "delete",
                                        "by_select": False, "depth": depth, "what": t2.t})
            i = j
            continue
        if u in ("INSERT", "REPLACE") and start:
            verb = u.lower()
            read.verbs.append(verb)
            j = i + 1
            while j < n and toks[j].u in ("LOW_PRIORITY", "DELAYED", "HIGH_PRIORITY", "IGNORE"):
                j += 1
            if j < n and toks[j].u == "INTO":
                j += 1
            # insert ... select: the rows come from a query
            rest = [x.u for x in toks[j:] if x.k == "id"]
            by_select = "SELECT" in rest and "VALUES" not in rest[:rest.index("SELECT")] and "FROM" in rest[
                rest.index("SELECT"):] if "SELECT" in rest else False
            k = _table_ref(toks, j, verb, depth, read, by_select)
            if "DUPLICATE" in rest:
                read.verbs.append("upsert")
                if k > j:
                    read.tables[-1]["upsert"] = True
            i = max(k, j + 1)
            continue
        if u == "LOAD" and start:
            read.verbs.append("load")
            j = i + 1
            while j < n and not (toks[j].u == "TABLE" and j > 0 and toks[j - 1].u == "INTO"):
                j += 1
            # "load data ... replace into table": a row of the file writes over the stored row of its key.
            replaces = any(x.u == "REPLACE" for x in toks[i + 1:j])
            k = _table_ref(toks, j + 1, "load", depth, read) if j < n else j
            if replaces and k > j + 1:
                read.tables[-1]["upsert"] = True
            i = k
            continue
        if u == "TRUNCATE" and start:
            read.verbs.append("truncate")
            j = i + 1
            if j < n and toks[j].u == "TABLE":
                j += 1
            i = max(_table_ref(toks, j, "truncate", depth, read), j + 1)
            continue
        if u == "CALL" and start:
            read.verbs.append("call")
            i = _call(toks, i + 1, depth, read)
            continue
        if u in ("FROM", "JOIN", "STRAIGHT_JOIN") or (u == "USING" and False):
            j = _table_list(toks, i + 1, "read", depth, read)
            i = max(j, i + 1)
            continue
        if u == "SELECT":
            read.verbs.append("select")
        i += 1
    if any(t.get("by_select") for t in read.tables):
        # The rows an insert takes from a query are those of the tables the query reads.
        for t in read.tables:
            if t["role"] == "read":
                t["copied"] = True
    _compares(toks, read)
    return read


def _verb_ok(toks, i, u):
    """Whether the word at toks[i] begins a statement of its verb, not a word of a message ("update ok!")
    or a function ("replace(x, ...)")."""
    if u not in ("UPDATE", "DELETE", "INSERT", "REPLACE", "LOAD", "TRUNCATE", "CALL"):
        return False
    rest = toks[i + 1:i + 60]
    words = [t.u for t in rest if t.k == "id"]
    if u == "TRUNCATE":
        # "truncate table t", or "truncate t" alone.
        return bool(rest) and (rest[0].u == "TABLE" or (rest[0].k in ("id", "hole") and (
            len(rest) == 1 or rest[1].t == ";" or (len(rest) >= 3 and rest[1].t == "." and (
                len(rest) == 3 or rest[3].t == ";")))))
    if u == "CALL":
        # "call p(...)", "call db.p(...)", or "call p" alone.
        k = 0
        if k < len(rest) and rest[k].k in ("id", "hole"):
            k += 1
            if k + 1 < len(rest) and rest[k].t == "." and rest[k + 1].k in ("id", "hole"):
                k += 2
            if k < len(rest) and rest[k].t == "(":
                return True
            # Without brackets only a procedure of the schema: "call me" is no statement.
            return (k == len(rest) or rest[k].t == ";") and rest[k - 1].k == "id" and rest[k - 1].u in PROCEDURES
        return False
    if u == "UPDATE":
        return "SET" in words or any(t.k == "hole" for t in rest[:8])
    if u == "DELETE":
        return "FROM" in words or any(t.k == "hole" for t in rest[:4])
    if u == "LOAD":
        return bool(words) and words[0] in ("DATA", "XML")
    # insert, replace
    if not rest or rest[0].t == "(":
        return False
    return bool({"INTO", "VALUES", "VALUE", "SELECT", "SET"} & set(words)) or any(t.k == "hole" for t in rest[:4])


def _tables_until(toks, j, role, depth, read, stops):
    n = len(toks)
    k = _table_list(toks, j, role, depth, read)
    # Join conditions between the tables ("join b on a.x = b.x join c on ..."): skip to the clause's end.
    while k < n and toks[k].u not in stops and toks[k].u not in ("WHERE", "ORDER", "LIMIT", "USING") and toks[k].t != ")":
        if toks[k].u in _JOIN_WORDS:
            k = _table_list(toks, k + 1, role, depth, read)
            continue
        if toks[k].t == "(":
            k = _close(toks, k) + 1
            continue
        k += 1
    return k


def _set_clause(toks, j, depth, depth_at, read):
    n = len(toks)
    cur = []
    while j < n:
        t = toks[j]
        if depth_at[j] == depth and t.t == ")" and depth > 0 and not cur:
            break
        if depth_at[j] == depth and t.k == "id" and t.u in ("WHERE", "ORDER", "LIMIT"):
            break
        if depth_at[j] < depth:
            break
        if depth_at[j] == depth and t.t == "," and t.k == "op":
            read.sets.append(_assignment(cur))
            cur = []
        elif t.t == "(":
            close = _close(toks, j)
            cur.extend(toks[j:close + 1])
            j = close + 1
            continue
        else:
            cur.append(t)
        j += 1
    if cur or not read.sets:
        read.sets.append(_assignment(cur))


def _assignment(toks):
    """The column an assignment of a set clause sets; None for one the text does not show."""
    eq = next((k for k, t in enumerate(toks) if t.t == "="), None)
    holes = [t for t in toks if t.k == "hole"]
    if eq is None or eq == 0:
        return {"column": None, "qualifier": "", "holes": len(holes), "what": " ".join(t.t for t in toks)[:80]}
    left = toks[:eq]
    if any(t.k == "hole" for t in left) or left[-1].k != "id":
        return {"column": None, "qualifier": "", "holes": len(holes), "what": " ".join(t.t for t in toks)[:80]}
    qualifier = left[-3].t if len(left) >= 3 and left[-2].t == "." else ""
    return {"column": left[-1].t, "qualifier": qualifier, "holes": len(holes),
            "what": " ".join(t.t for t in toks)[:80]}


_OPS = {"=", "<>", "!=", "<=>", "LIKE", "IN", "<", ">", "<=", ">="}


def _compares(toks, read):
    """Columns compared with a value (a placeholder, a literal, a hole or a list of them)."""
    n = len(toks)

    def value_at(k):
        if k >= n:
            return False
        t = toks[k]
        if t.k in ("param", "str", "num") or (t.k == "hole" and (t.hole is None or t.hole.kind != "office")):
            return True
        if t.t == "(":
            close = _close(toks, k)
            inner = toks[k + 1:close]
            if inner and inner[0].u == "SELECT":
                return False
            return bool(inner) and all(x.k in ("param", "str", "num", "hole") or x.t == "," for x in inner)
        return False

    def column_before(k):
        """(qualifier, column) of a column ending at toks[k], or None."""
        if k < 0 or toks[k].k != "id" or toks[k].u in _NOT_ALIAS or toks[k].u in ("NULL",):
            return None
        if k >= 2 and toks[k - 1].t == "." and toks[k - 2].k == "id":
            return toks[k - 2].t, toks[k].t
        return "", toks[k].t

    for k in range(n):
        t = toks[k]
        op = t.u if t.k == "id" else t.t
        if op not in _OPS:
            continue
        # the column on the left
        left = k - 1
        negated = False
        if op in ("IN", "LIKE") and left >= 0 and toks[left].u == "NOT":
            left -= 1
            negated = True
        col = column_before(left)
        if col and value_at(k + 1):
            read.compares.append({"qualifier": col[0], "column": col[1], "op": ("NOT " if negated else "") + op})
            continue
        # the column on the right: ":x = col"
        if op in ("=", "<>", "!=", "<=>") and k >= 1 and value_at(k - 1) and toks[k - 1].t != ")":
            if k + 1 < n and toks[k + 1].k == "id":
                if k + 3 < n and toks[k + 2].t == "." and toks[k + 3].k == "id":
                    read.compares.append({"qualifier": toks[k + 1].t, "column": toks[k + 3].t, "op": op})
                elif not (k + 2 < n and toks[k + 2].t in (".", "(")):
                    read.compares.append({"qualifier": "", "column": toks[k + 1].t, "op": op})


# ----------------------------------------------------------------------------------------------------------
# Reading the sources

class Statement:
    """One C++ statement and the texts it builds."""

    def __init__(self, rel, line, function, texts, calls, generic_home, models=False):
        self.file, self.line, self.function = rel, line, function
        self.texts, self.calls, self.generic_home = texts, calls, generic_home
        self.models = models  # the file works with a table model


class Variant:
    __slots__ = ("sql", "shown", "holes", "read")

    def __init__(self, alt):
        holes, parts = [], []
        for p in alt:
            if isinstance(p, Hole):
                parts.append("\ue000%d\ue001" % len(holes))
                holes.append(p)
            else:
                parts.append(p[0])
        self.sql = "".join(parts)
        self.holes = holes
        self.shown = render(alt, lambda h: "«" + h.what + "»")
        self.read = None

    def sql_read(self):
        if self.read is None:
            self.read = read_sql(self.sql, self.holes)
        return self.read


class TextRead:
    __slots__ = ("val", "sink", "line", "variants", "covered", "origins", "sender")

    def __init__(self, text):
        self.val, self.sink, self.line, self.sender = text.val, text.sink, text.line, text.sender
        self.variants = [Variant(a) for a in text.val.alts]
        self.origins = {p[1] for a in text.val.alts for p in a if not isinstance(p, Hole) and p[1] is not None}
        self.covered = False


def read_sources(root, only=None, reuse=None):
    """Every statement of the sources under root/src with the texts it builds (only: of those files); reuse:
    a Reader of a tree much like it. Returns (statements, reader)."""
    reader = Reader(root, reuse)
    statements = []
    for rel, source in reader.sources.items():
        if only is not None and rel not in only:
            continue
        for f in source.funcs:
            if (rel, f.qualname) in NAMING:
                continue
            home = (rel, f.qualname) in GENERIC_HOMES
            for s, ev in reader.run(f):
                texts = [TextRead(t) for t in ev.texts]
                # A routine handed a statement (or a part of one) sends it: read here, where it is whole.
                for g, gargs, line in ev.resolved:
                    if g is not f and reader.is_helper(g):
                        texts.extend(TextRead(Text(v, "via " + g.qualname, line, sender))
                                     for v, sender in sink_texts(reader, g, gargs))
                if texts or ev.calls:
                    statements.append(Statement(rel, s.line, f.qualname, texts, ev.calls, home,
                                                reader.uses_table_model(rel)))
    for rel, source in reader.sources.items():
        if only is not None and rel not in only:
            continue
        for s in source.stmts:
            if s.func is not None or id(s) in source.proto_stmts:
                continue
            ev = Eval(reader, rel, None, {}, frozenset(), True)
            exec_statement(ev, s.toks, {}, 0)
            if ev.texts or ev.calls:
                statements.append(Statement(rel, s.line, "", [TextRead(t) for t in ev.texts], ev.calls, False,
                                            reader.uses_table_model(rel)))
    # A text whose every literal also stands in a statement sent to the server is read there.
    sent = set()
    for st in statements:
        for t in st.texts:
            if t.sink:
                sent |= t.origins
    for st in statements:
        for t in st.texts:
            t.covered = bool(t.origins) and t.origins <= sent
    return statements, reader


# ----------------------------------------------------------------------------------------------------------
# JSON for the C++ checks

def _holds_sql(read):
    return bool(read.tables or read.verbs or read.compares)


def call_tables(val):
    """The table a call names in each of its variants; None for a variant that holds a hole."""
    return [None if any(isinstance(p, Hole) for p in a) else "".join(p[0] for p in a).strip() for a in val.alts]


def as_json(statements):
    out = []
    for st in statements:
        texts = []
        for t in st.texts:
            variants = []
            for v in t.variants:
                r = v.sql_read()
                offices = [h.json() for h in v.holes if h.kind == "office"]
                unread = sorted({h.what for h in v.holes if h.kind == "unread"}) if t.sink else []
                if not (_holds_sql(r) or offices or unread):
                    continue
                variants.append({
                    "unread": unread,
                    "sql": v.shown,
                    "tables": [{k: x.get(k) for k in ("name", "alias", "hole", "role", "by_select", "upsert", "copied",
                                                      "what", "procedure")
                                if x.get(k) is not None} for x in r.tables],
                    "offices": offices,
                    "compares": r.compares,
                    "verbs": r.verbs,
                })
            if variants:
                text = {"line": t.line, "sink": t.sink or "", "covered": t.covered, "cut": t.val.cut,
                        "variants": variants}
                if t.sender is not None:
                    # A routine's statement read at its call: the routine that sends it.
                    text["sender"] = {"file": t.sender.file, "function": t.sender.qualname}
                texts.append(text)
        calls = []
        for routine, val, line in st.calls:
            call = {"routine": routine, "line": line, "tables": call_tables(val), "what": val.what()}
            if routine == "setTable":
                call["model"] = st.models
            calls.append(call)
        if texts or calls:
            out.append({"file": st.file, "line": st.line, "function": st.function, "generic": st.generic_home,
                        "texts": texts, "calls": calls})
    return {"statements": out}


def read_cases(src, cases):
    """The statements of each case's file, each case read on a copy of src (and of the schema beside it)
    with its change alone: its text appended to its file (or its one place of "replace" changed "by"), and
    the text of each of its "also" entries to theirs (a procedure added to a schema file, say)."""
    out = []
    schema = os.path.join(os.path.dirname(src), "db", "schema")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copytree(src, os.path.join(tmp, "src"))
        if os.path.isdir(schema):
            shutil.copytree(schema, os.path.join(tmp, "db", "schema"))
        _, reader = read_sources(tmp)
        for case in cases:
            changes = [case] + list(case.get("also", []))
            originals = []
            try:
                for change in changes:
                    path = os.path.join(tmp, change["file"])
                    original = None
                    if os.path.exists(path):
                        with open(path, encoding="utf-8") as fh:
                            original = fh.read()
                    originals.append((path, original))
                    if "replace" in change:
                        # A change in place: the one place of the file that holds the text.
                        found = (original or "").count(change["replace"])
                        if found != 1:
                            raise SystemExit("%s holds %r %d times, not once" % (change["file"], change["replace"], found))
                        text = original.replace(change["replace"], change["by"])
                    else:
                        text = (original + "\n" if original is not None else "") + change["text"] + "\n"
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as fh:
                        fh.write(text)
                statements, _ = read_sources(tmp, only={case["file"]}, reuse=reader)
                out.append({"file": case["file"], "statements": as_json(statements)["statements"]})
            finally:
                for path, original in reversed(originals):
                    if original is None:
                        os.remove(path)
                    else:
                        with open(path, "w", encoding="utf-8") as fh:
                            fh.write(original)
    return {"cases": out}


def main(argv):
    args = argv[1:]
    cases = None
    if len(args) >= 2 and args[0] == "--cases":
        with open(args[1], encoding="utf-8") as fh:
            cases = json.load(fh)
        args = args[2:]
    src = os.path.abspath(args[0] if args else "src")
    if cases is not None:
        result = read_cases(src, cases)
    else:
        statements, _ = read_sources(os.path.dirname(src))
        result = as_json(statements)
    json.dump(result, sys.stdout, ensure_ascii=False, indent=None)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
