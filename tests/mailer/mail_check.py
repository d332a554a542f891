"""Judges one delivered message against what corvix was asked to send, with
Python's own mail parser. Prints one line per difference and exits 1 when
there is any.

usage: mail_check.py MESSAGE.eml CASE_DIR [MESSAGE.eml CASE_DIR ...]

Each difference is printed after the case's title. CASE_DIR holds the title
and what was sent: subject, to and cc (one address a line), body
(the body file's bytes), type (text/plain or text/html), charset (the label
the text must carry, empty for none), multipart (present for a MIME frame),
for each attachment that must arrive att.N.name (its base name's bytes)
and att.N.data, from N = 0; for each further header that must arrive
header.N.name and header.N.value (its decoded value); from.name and
from.addr when the From header must read so; server-headers, the names of
the trace headers the server adds (one a line).
"""
import email
import email.policy
import os
import re
import sys

HEADERS = {"from", "from-addr", "subject", "to", "cc", "mime-version", "x-mailer", "date",
           "content-type", "content-transfer-encoding"}
PART_HEADERS = {"content-type", "content-transfer-encoding", "content-disposition"}


def sent(case, name, default=None):
    path = os.path.join(case, name)
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def as_text(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("latin-1")


def raw_header_faults(data):
    head = data.partition(b"\r\n\r\n")[0]
    for line in head.split(b"\r\n"):
        if len(line) > 998:
            yield "header line of %d characters" % len(line)
        if not (line[:1] in (b" ", b"\t") or re.match(rb"[!-9;-~]+:", line)):
            yield "not a header line: %r" % line[:60]
        if any((c < 32 and c != 9) or c > 126 for c in line):
            yield "raw byte in a header line: %r" % line[:60]


def addresses(message, name):
    header = message[name]
    return [a.addr_spec for a in header.addresses] if header is not None else []


def extra_headers(case):
    found, n = {}, 0
    while sent(case, "header.%d.name" % n) is not None:
        found[sent(case, "header.%d.name" % n).decode()] = as_text(sent(case, "header.%d.value" % n))
        n += 1
    return found


def check_from(message, case):
    if sent(case, "from.name") is None:
        return
    header = message["From"]
    got = [(a.display_name, a.addr_spec) for a in header.addresses] if header else []
    want = [(as_text(sent(case, "from.name")), sent(case, "from.addr").decode())]
    if got != want:
        yield "from %r" % got


def check_headers(message, case):
    extra = extra_headers(case)
    for name, value in extra.items():
        if str(message[name]) != value:
            yield "%s: %r" % (name, str(message[name])[:80])
    yield from check_from(message, case)
    if str(message["Subject"]) != as_text(sent(case, "subject")):
        yield "subject %r" % str(message["Subject"])[:80]
    for name in ("to", "cc"):
        want = [a for a in sent(case, name, b"").decode().split("\n") if a]
        if addresses(message, name) != want:
            yield "%s: %r" % (name, addresses(message, name)[:3])
    added = sent(case, "server-headers", b"").decode().lower().split()
    for name in message.keys():
        if name.lower() not in HEADERS and name not in extra and name.lower() not in added:
            yield "unexpected header %r" % name


def check_text(part, case):
    body = re.sub(rb"(?<!\r)\n", b"\r\n", sent(case, "body"))
    if part.get_content_type() != sent(case, "type").decode():
        yield "text part of type %s" % part.get_content_type()
    charset = sent(case, "charset").decode() or None
    if part.get_content_charset() != charset:
        yield "charset %r" % part.get_content_charset()
    if part.get_payload(decode=True) != body:
        yield "body %r" % part.get_payload(decode=True)[:80]
    if charset is not None and part.get_content() != body.decode(charset):
        yield "body text %r" % part.get_content()[:80]


def check_attachments(parts, case):
    want, n = [], 0
    while sent(case, "att.%d.name" % n) is not None:
        want.append((as_text(sent(case, "att.%d.name" % n)), sent(case, "att.%d.data" % n)))
        n += 1
    got = [(p.get_filename(), p.get_payload(decode=True)) for p in parts]
    if got != want:
        yield "attachments %r" % [(name, len(data or b"")) for name, data in got]
    for part in parts:
        for name in part.keys():
            if name.lower() not in PART_HEADERS:
                yield "unexpected part header %r" % name


def faults(data, case):
    yield from raw_header_faults(data)
    message = email.message_from_bytes(data, policy=email.policy.default)
    parts = [p for p in message.walk() if not p.is_multipart()]
    for part in message.walk():
        for defect in part.defects:
            yield "defect %s" % type(defect).__name__
    yield from check_headers(message, case)
    multipart = sent(case, "multipart") is not None
    if (message.get_content_type() == "multipart/mixed") != multipart:
        yield "message of type %s" % message.get_content_type()
        return
    yield from check_text(parts[0], case)
    if multipart:
        yield from check_attachments(parts[1:], case)


def main():
    failed = False
    for eml, case in zip(sys.argv[1::2], sys.argv[2::2]):
        with open(eml, "rb") as f:
            data = f.read()
        title = sent(case, "title", b"").decode()
        for line in faults(data, case):
            print("%s: %s" % (title, line))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
