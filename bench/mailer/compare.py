"""Runs every comparison of the mail sender in one go and prints the figures:
corvix against msmtp, in turn, sending a 20 MiB attachment and a 20 MiB body
to a real postfix (a private instance, tests/mailer/postfix_peer.py), CPU
and wall time as the median of the pairs' ratios; corvix's peak memory;
Md5Buffer against "openssl dgst -md5" on 1 GiB and Base64Encode against
coreutils base64.

usage: compare.py BUILD_DIR [WORK_DIR]
"""
import base64
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
POSTFIX_PEER = os.path.join(HERE, "..", "..", "tests", "mailer", "postfix_peer.py")
RUNS = 7
MIB = 1 << 20


def measured(argv, stdin_path=None):
    """Wall and CPU seconds (user and system) of one run, which must succeed."""
    with open(stdin_path or os.devnull, "rb") as stdin, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        child = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            err.seek(0)
            raise RuntimeError(f"{argv[0]} failed: {err.read().decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime


def median_of(runs, argv, stdin_path=None):
    return statistics.median(measured(argv, stdin_path)[0] for _ in range(runs)), None


def random_file(path, size):
    rng = random.Random(20)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            piece = min(left, 1 << 24)
            f.write(rng.randbytes(piece))
            left -= piece


def text_file(path, size):
    """Lines of words up to 72 characters, as a long report has them."""
    rng = random.Random(21)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(2000)]
    with open(path, "w") as f:
        written = 0
        while written < size:
            line = " ".join(rng.choice(words) for _ in range(11))[:72] + "\n"
            f.write(line[:size - written])
            written += len(line)


def prepared_message(path, body, attachment=None):
    """What msmtp is given: a message of the size corvix sends, composed as corvix does."""
    with open(path, "wb") as out:
        out.write(b"From: a@x\nTo: b@x\nSubject: bench\nMIME-Version: 1.0\n")
        if attachment is None:
            out.write(b"\n")
            with open(body, "rb") as f:
                shutil.copyfileobj(f, out)
            return
        out.write(b"Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\n"
                  b"Content-Type: text/plain\n\nbody\n\n--B\n"
                  b"Content-Type: application/octet-stream\n"
                  b"Content-Transfer-Encoding: base64\n\n")
        with open(attachment, "rb") as f:
            data = f.read()
        for at in range(0, len(data), 57):
            out.write(base64.b64encode(data[at:at + 57]) + b"\n")
        out.write(b"\n--B--\n")


def peak_kb(build, argv):
    """Peak resident kilobytes of the program alone, through mailer_peakrss."""
    wrapper = os.path.join(build, "bench", "mailer", "mailer_peakrss")
    run = subprocess.run([wrapper] + argv, capture_output=True, check=True)
    return int(run.stderr.decode().split("peak-rss-kb ")[-1])


class Postfix:
    """The private postfix, its delivered messages removed after each run."""

    def __init__(self, work):
        self.root = os.path.join(work, "postfix")
        os.mkdir(self.root)
        self.process = subprocess.Popen(["/usr/bin/python3", POSTFIX_PEER, self.root],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.port = self.process.stdout.readline().decode().strip()
        if not self.port:
            raise RuntimeError("postfix did not start")

    def delivered(self, count):
        """Waits for count messages, then removes them."""
        box = os.path.join(self.root, "mail", "box", "new")
        deadline = time.monotonic() + 60
        while not os.path.isdir(box) or len(os.listdir(box)) < count:
            if time.monotonic() > deadline:
                raise RuntimeError("postfix delivered nothing")
            time.sleep(0.02)
        for name in os.listdir(box):
            os.remove(os.path.join(box, name))

    def stop(self):
        self.process.stdin.close()
        self.process.wait()


def paired(postfix, corvix_argv, msmtp_argv, message):
    """corvix and msmtp in turn, after one warm-up pair: medians and ratios."""
    figures = []
    for run in range(RUNS + 1):
        ours = measured(corvix_argv)
        postfix.delivered(1)
        theirs = measured(msmtp_argv, message)
        postfix.delivered(1)
        if run > 0:
            figures.append((ours, theirs))
    median = statistics.median
    return {
        "corvix wall": median(o[0] for o, _ in figures),
        "corvix cpu": median(o[1] for o, _ in figures),
        "msmtp wall": median(t[0] for _, t in figures),
        "msmtp cpu": median(t[1] for _, t in figures),
        "wall": median(o[0] / t[0] for o, t in figures),
        "cpu": median(o[1] / t[1] for o, t in figures),
    }


def mail_comparison(build, work):
    corvix = os.path.join(build, "prog", "corvix")
    attachment = os.path.join(work, "attachment.bin")
    long_body = os.path.join(work, "long.txt")
    body = os.path.join(work, "body.txt")
    random_file(attachment, 20 * MIB)
    text_file(long_body, 20 * MIB)
    with open(body, "w") as f:
        f.write("see attached\n")
    postfix = Postfix(work)
    try:
        base = [corvix, "-s", "bench", "-f", "a@x", "-r", "b@x", "-X", "127.0.0.1",
                "-P", postfix.port, "-D", "probe"]
        msmtp = ["msmtp", "-C", "/dev/null", "--host=127.0.0.1", f"--port={postfix.port}",
                 "--auth=off", "--tls=off", "--domain=probe", "--from=a@x", "b@x"]
        cases = (("20 MiB attachment", base + ["-b", body, "-a", attachment], body, attachment),
                 ("20 MiB body", base + ["-b", long_body], long_body, None))
        for title, corvix_argv, text, attached in cases:
            message = os.path.join(work, "message.eml")
            prepared_message(message, text, attached)
            f = paired(postfix, corvix_argv, msmtp, message)
            print(f"{title} through postfix: corvix {f['corvix cpu']:.3f} s CPU, "
                  f"{f['corvix wall']:.3f} s wall; msmtp {f['msmtp cpu']:.3f} s CPU, "
                  f"{f['msmtp wall']:.3f} s wall; corvix/msmtp CPU {f['cpu']:.3f} (goal <= 0.05), "
                  f"wall {f['wall']:.3f} (goal <= 0.20)")
        c_peak = peak_kb(build, cases[0][1])
        postfix.delivered(1)
        big = os.path.join(work, "big.bin")
        random_file(big, 200 * 1000 * 1000)
        b_peak = peak_kb(build, base + ["-b", body, "-a", big])
        postfix.delivered(1)
        os.remove(big)
        print(f"corvix peak memory: {c_peak / 1024:.1f} MB with 20 MiB, "
              f"{b_peak / 1024:.1f} MB with 200 MB attachment (goal < 16 MB)")
    finally:
        postfix.stop()


def throughput(seconds, size):
    return size / seconds / 1e6


def codec_comparison(build, work):
    size = 1 << 30
    data = os.path.join(work, "gib.bin")
    random_file(data, size)
    tools = os.path.join(build, "bench", "mailer")
    ours = subprocess.run([os.path.join(tools, "mailer_md5file"), data],
                          capture_output=True, check=True).stdout.split()[-1]
    theirs = subprocess.run(["openssl", "dgst", "-md5", data],
                            capture_output=True, check=True).stdout.split()[-1]
    assert ours == theirs, (ours, theirs)
    m_ours, _ = median_of(3, [os.path.join(tools, "mailer_md5file"), data])
    m_theirs, _ = median_of(3, ["openssl", "dgst", "-md5", data])
    print(f"MD5 of 1 GiB: Md5Buffer {throughput(m_ours, size):.0f} MB/s, openssl dgst -md5 "
          f"{throughput(m_theirs, size):.0f} MB/s, ratio {m_theirs / m_ours:.2f} (goal >= 0.80)")

    ours = subprocess.run([os.path.join(tools, "mailer_base64file"), data],
                          capture_output=True, check=True).stdout
    theirs = subprocess.run(["base64", data], capture_output=True, check=True).stdout
    assert ours == theirs, "base64 outputs differ"
    del ours, theirs
    b_ours, _ = median_of(3, [os.path.join(tools, "mailer_base64file"), data])
    b_theirs, _ = median_of(3, ["base64", data])
    print(f"base64 of 1 GiB: Base64Encode {throughput(b_ours, size):.0f} MB/s, coreutils base64 "
          f"{throughput(b_theirs, size):.0f} MB/s, ratio {b_theirs / b_ours:.2f} (goal >= 1.00)")


def main():
    build = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="crvxbench.", dir=sys.argv[2] if len(sys.argv) > 2 else None)
    # postfix's delivery agent reaches its mailbox in here under its own account.
    os.chmod(work, 0o755)
    try:
        mail_comparison(build, work)
        codec_comparison(build, work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
