#!/usr/bin/env python3
"""A second, independent model of the capability search for ASCII texts, in
single precision, used to compute the expected rankings of the search tests:
    python3 rank_reference.py pack.json "text" ...
prints one JSON list per text, as the engine's search writes it."""
import json
import math
import struct
import sys

STOP = set("""a an the of in on at to for and or is are was were be been by with from as that this these
those it its what which who whom find compute calculate determine given give using use how does do if when
where there then than into per has have had will would can could should must we you your our i me my they
their he she his her them so such each any all some about after before over under between through during
out up down off not no only also very just please evaluate obtain get whats what's let suppose assume
consider value result answer""".split())


def f(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def tokens(text):
    """Word tokens only, lower case, for ASCII text: what the search reads."""
    out, k, s = [], 0, text[:2000]
    while k < len(s):
        c = s[k]
        if c.isspace():
            k += 1
        elif c.isdigit() or (c == "." and s[k + 1:k + 2].isdigit()):
            k += 1
            while k < len(s) and (s[k].isdigit() or s[k] in ".eE"):
                k += 1
        elif c.isalpha() or c == "_":
            e = k + 1
            while e < len(s):
                if s[e].isalnum() or s[e] == "_":
                    e += 1
                elif s[e] in "-'" and s[e + 1:e + 2].isalpha():
                    e += 2
                else:
                    break
            out.append(s[k:e].lower())
            k = e
        else:
            k += 1
    return out


def normal(w):
    if w == "times" or len(w) < 4:
        return w
    if len(w) > 4 and w.endswith("ies"):
        return w[:-3] + "y"
    if w.endswith("s") and not w.endswith(("ss", "us", "is")):
        return w[:-1]
    return w


def content(text):
    out = []
    for t in tokens(text):
        s = t.replace("'", "")
        if s not in STOP and normal(s) not in STOP:
            out.append(normal(s))
        if "-" in s:
            out += [normal(p) for p in s.split("-") if p and p not in STOP]
    return out


def index_of(pack):
    entries = []
    for r in pack["relations"]:
        sym = [r["symbols"][n].get("desc", "") + " " + r["symbols"][n].get("kind", "").replace("_", " ")
               for n in r["order"]]
        fields = [(4.0, [r["name"]]), (3.5, [r["key"].replace("_", " ")]),
                  (2.0, [r.get("family", "").replace("_", " ")]), (1.5, sym), (1.0, r.get("examples", [])),
                  (0.7, r.get("assumptions", []))]
        entries.append(dict(key=r["key"], name=r["name"], kind="formula",
                            topic=r.get("family", "").replace("_", " ") or "formulas",
                            snippets=r.get("examples", []) + [r["equation"]], summary=r["equation"], fields=fields))
    for p in pack["procedures"]:
        meanings = [i.get("meaning", "") for i in p["inputs"]] + [o.get("meaning", "") for o in p["outputs"]]
        fields = [(4.0, [p["name"]]), (3.5, [p["key"].replace("_", " ")]), (3.0, p.get("keywords", [])),
                  (2.0, [p.get("topic", "").replace("_", " ")]), (1.5, meanings),
                  (1.0, p.get("templates", []) + p.get("questions", [])), (0.7, [p.get("method", "")])]
        entries.append(dict(key=p["key"], name=p["name"], kind="procedure",
                            topic=p.get("topic", "").replace("_", " ") or "other",
                            snippets=p.get("templates", []) + p.get("questions", []) + [p.get("method", "")],
                            summary=p.get("method", ""), fields=fields))
    for e in entries:
        e["fields"] = [(f(w), {x for t in texts for x in content(t)}) for w, texts in e["fields"]]
    df = {}
    for e in entries:
        for w in set().union(*[s for _, s in e["fields"]]):
            df[w] = df.get(w, 0) + 1
    n = f(max(len(entries), 1))
    weights = {w: f(math.log(f(f(n / f(d)) + 1.0))) for w, d in df.items()}
    for e in entries:
        e["name_words"] = sorted(set(content(e["name"])))
        total = 0.0
        for w in e["name_words"]:
            total = f(total + weights.get(w, 0.0))
        e["name_total"] = total
    return entries, weights, sorted(weights, key=lambda w: w.encode())


def distance(a, b, limit):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        nxt = [i] + [0] * len(b)
        for j in range(1, len(b) + 1):
            nxt[j] = min(row[j] + 1, nxt[j - 1] + 1, row[j - 1] + (a[i - 1] != b[j - 1]))
        if min(nxt) > limit:
            return None
        row = nxt
    return row[-1] if row[-1] <= limit else None


def expand(vocab, word, prefix):
    n, group = len(word), []
    limit, p = (1 if n < 7 else 2), f(0.85 if prefix else 0.7)
    for v in vocab:
        if v == word:
            group.append((v, 1.0))
        elif n <= 1 or (n == 2 and not prefix):
            continue
        elif v.startswith(word):
            group.append((v, p))
        elif n >= 4 and abs(len(v[:40]) - len(word[:40])) <= limit:
            d = distance(word[:40], v[:40], limit)
            if d is not None:
                group.append((v, f(0.65) if d < 2 else 0.5))
    group.sort(key=lambda a: (-a[1], a[0].encode()))
    return group[:40]


def rank(pack_index, text, limit):
    entries, weights, vocab = pack_index
    t = text[:200]
    prefix = t == "" or not t[-1].isspace()
    words = [w.replace("'", "") for w in tokens(t)][:12]
    groups = []
    for i, u in enumerate(words):
        last = prefix and i == len(words) - 1
        if u in STOP and not last:
            continue
        groups.append(expand(vocab, normal(u), last))
        if "-" in u:
            groups += [expand(vocab, normal(p), False) for p in u.split("-") if len(p) >= 2]
    if not groups:
        return []
    scored = []
    for i, e in enumerate(entries):
        total = 0.0
        for g in groups:
            best = 0.0
            for w, a in g:
                for fw, s in e["fields"]:
                    if w in s:
                        best = max(best, f(f(fw * a) * weights.get(w, 0.0)))
            total = f(total + best)
        if total > 0:
            scored.append([i, total])
    exact = {w for g in groups for w, a in g if a >= 1.0}
    q = t.strip().lower()
    for item in scored:
        e = entries[item[0]]
        if e["name_total"] > 0:
            r = 0.0
            for h in e["name_words"]:
                if h in exact:
                    r = f(r + weights.get(h, 0.0))
            item[1] = f(f(f(r * 4.0) / e["name_total"]) + item[1])
        if e["name_words"]:
            total = 0.0
            for x in e["name_words"]:
                total = f(total + max([a for g in groups for w, a in g if w == x], default=0.0))
            item[1] = f(f(f(total * 3.0) / len(e["name_words"])) + item[1])
        if q and e["key"].lower() == q.replace(" ", "_"):
            item[1] = f(item[1] + 10.0)
        elif len(q) >= 3 and q in e["name"].lower():
            item[1] = f(item[1] + 3.0)
    scored.sort(key=lambda s: (-s[1], entries[s[0]]["key"].encode()))
    query_words = {w for g in groups for w, _ in g}
    out = []
    for i, s in scored[:limit]:
        e = entries[i]
        text = next((x for x in e["snippets"] if query_words & set(content(x))), e["summary"])
        out.append({"key": e["key"], "name": e["name"], "kind": e["kind"], "topic": e["topic"],
                    "score": math.floor(s * 1000 + 0.5) / 1000,
                    "snippet": text[:160] + ("\u2026" if len(text) > 160 else "")})
    return out


if __name__ == "__main__":
    with open(sys.argv[1]) as fh:
        idx = index_of(json.load(fh))
    for text in sys.argv[2:]:
        print(json.dumps(rank(idx, text, 20), separators=(",", ":"), ensure_ascii=False))
