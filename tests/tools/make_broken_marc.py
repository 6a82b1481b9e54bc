#!/usr/bin/env python3
"""Writes the two broken ISO 2709 files of tests/fixtures/marc/ (see its README): records that break the way
public test files of MARC libraries break them (fields without data, a field of one indicator, a field without
its end, a subfield mark without a code, a control byte in the leader, a directory whose lengths and starts
do not add up, a field longer than the record), built byte by byte so that the files hold exactly the faults
named here.

    tests/tools/make_broken_marc.py [FOLDER]      (default tests/fixtures/marc)
"""
import os
import sys

FT, SF, RT = b"\x1e", b"\x1f", b"\x1d"


def record(leader_codes, fields, lengths=None, starts=None, base_shift=0, tail=b""):
    """An ISO record: leader_codes are leader/05-09 and 17-19 ("cam a", " a"); fields are (tag, data) with
    data as written (its field end included when the field has one). lengths/starts, when given, replace
    the directory's numbers of the fields named by index; base_shift moves the base address."""
    directory = b""
    body = b""
    for i, (tag, data) in enumerate(fields):
        length = len(data) if not lengths or i not in lengths else lengths[i]
        start = len(body) if not starts or i not in starts else starts[i]
        directory += tag + b"%04d%05d" % (length, start)
        body += data
    base = 24 + len(directory) + 1
    total = base + len(body) + 1 + len(tail)
    head = b"%05d" % total + leader_codes[0] + b"22" + b"%05d" % (base + base_shift) + leader_codes[1] + b"4500"
    assert len(head) == 24, head
    return head + directory + FT + body + tail + RT


def df(ind, *subfields):
    """A data field: indicators, subfields (code, value), field end."""
    return ind + b"".join(SF + c + v for c, v in subfields) + FT


def many_errors():
    good = [
        (b"001", b"pap00001" + FT),
        (b"008", b"820716s1982    enk           000 1 eng  " + FT),
        (b"020", df(b"  ", (b"a", b"0460000217 :"), (b"c", b"\xc2\xa32.50"))),
        (b"100", df(b"1 ", (b"a", b"Austen, Jane,"), (b"d", b"1775-1817."))),
        (b"245", df(b"10", (b"a", b"Pride and prejudice /"), (b"c", b"Jane Austen."))),
        (b"260", df(b"  ", (b"a", b"London :"), (b"b", b"Dent,"), (b"c", b"1982."))),
        (b"650", df(b" 0", (b"a", b"Courtship"), (b"v", b"Fiction."))),
    ]
    records = [record((b"cam a", b" a "), good)]
    # Fields without data: a 020 whose directory length is 0, a 500 that is its field end alone, and a 001
    # without data.
    records.append(record((b"cam a", b" a "), [
        (b"001", b""),
        (b"020", b""),
        (b"245", df(b"10", (b"a", b"Pride and prejudice."))),
        (b"500", FT),
        (b"650", df(b" 0", (b"a", b"Sisters"), (b"v", b"Fiction."))),
    ]))
    # A field of one indicator (the second one and the rest lost), a field of one indicator and its end, a
    # subfield mark without a code at a field's end, and a leader with a control byte.
    records.append(record((b"cam\x01a", b" a "), [
        (b"001", b"pap00003" + FT),
        (b"100", b"1" + FT),
        (b"245", b"1" + SF + b"aPride and prejudice." + FT),
        (b"260", df(b"  ", (b"a", b"London :"), (b"b", b"Penguin,")) [:-1] + SF + FT),
    ]))
    # A field without its end (the next field follows straight on), a field whose length is one byte short
    # (its end counted into the next field), and a directory entry of length 0 between.
    f245 = df(b"10", (b"a", b"Pride and prejudice /"), (b"c", b"Jane Austen."))[:-1]
    records.append(record((b"nam a", b" a "), [
        (b"001", b"pap00004" + FT),
        (b"245", f245),
        (b"246", b""),
        (b"250", df(b"  ", (b"a", b"New ed."))),
        (b"260", df(b"  ", (b"a", b"New York :"), (b"b", b"Bantam,"), (b"c", b"1983."))),
    ], lengths={3: len(df(b"  ", (b"a", b"New ed."))) - 1}))
    records.append(record((b"cam a", b" a "), good[:1] + [(b"245", df(b"10", (b"a", b"Emma.")))]))
    return b"".join(records)


def oversize_bad_directory():
    fields = [
        (b"001", b"ovr00001" + FT),
        (b"020", df(b"  ", (b"a", b"0140434267"))),
        (b"245", df(b"10", (b"a", b"Sense and sensibility /"), (b"c", b"Jane Austen."))),
        (b"520", df(b"  ", (b"a", b"A novel. " * 40))),
        (b"650", df(b" 0", (b"a", b"Sisters"), (b"v", b"Fiction."))),
    ]
    records = [
        # The 520's length in the directory runs past the record's end (an oversize field), and the 650's
        # start points inside the 520.
        record((b"cam a", b" a "), fields, lengths={3: 9000}, starts={4: 200}),
        # A zero-length field, and a base address two bytes short: every field read two bytes early.
        record((b"cam a", b" a "), fields[:3] + [(b"500", b"")], base_shift=-2),
        # A base address two bytes long, and a field of length 1 that holds a letter, not its end.
        record((b"cam a", b" a "), [fields[0], (b"090", b"x"), fields[2]], base_shift=2),
        # A directory entry whose tag is blanks.
        record((b"nam a", b" a "), [fields[0], (b"   ", df(b"  ", (b"a", b"no tag"))), fields[2]]),
        record((b"nam a", b" a "), fields[:3]),
    ]
    return b"".join(records)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "fixtures", "marc")
    for name, data in (("broken_many_errors.mrc", many_errors()),
                       ("broken_oversize_bad_directory.mrc", oversize_bad_directory())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
