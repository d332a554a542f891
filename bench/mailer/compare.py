"""Runs every comparison of the mail sender in one go and prints the figures:
corvix against msmtp sending a 20 MB attachment to a discarding server,
corvix's peak memory, Md5Buffer against "openssl dgst -md5" on 1 GiB and
Base64Encode against coreutils base64.

usage: compare.py BUILD_DIR [WORK_DIR]
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = 5


def timed(argv, stdin=None):
    """Wall seconds of one run."""
    start = time.monotonic()
    run = subprocess.run(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    if run.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed: {run.stderr.decode(errors='replace')}")
    return seconds


def median_of(runs, argv, stdin_path=None):
    times = []
    for _ in range(runs):
        with open(stdin_path or os.devnull, "rb") as stdin:
            times.append(timed(argv, stdin=stdin))
    return statistics.median(times), None


def random_file(path, size):
    rng = random.Random(20)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            piece = min(left, 1 << 24)
            f.write(rng.randbytes(piece))
            left -= piece


def prepared_message(path, attachment):
    """A message of the size corvix sends: headers, a text part, base64 lines."""
    import base64
    with open(attachment, "rb") as f:
        data = f.read()
    with open(path, "wb") as out:
        out.write(b"From: a@x\nTo: b@x\nSubject: bench\nMIME-Version: 1.0\n"
                  b"Content-Type: multipart/mixed; boundary=\"B\"\n\n--B\n"
                  b"Content-Type: text/plain\n\nbody\n\n--B\n"
                  b"Content-Type: application/octet-stream\n"
                  b"Content-Transfer-Encoding: base64\n\n")
        for at in range(0, len(data), 57):
            out.write(base64.b64encode(data[at:at + 57]) + b"\n")
        out.write(b"\n--B--\n")


def peak_kb(build, argv):
    """Peak resident kilobytes of the program alone, through mailer_peakrss."""
    wrapper = os.path.join(build, "bench", "mailer", "mailer_peakrss")
    run = subprocess.run([wrapper] + argv, capture_output=True, check=True)
    return int(run.stderr.decode().split("peak-rss-kb ")[-1])


def mail_comparison(build, work):
    corvix = os.path.join(build, "prog", "corvix")
    attachment = os.path.join(work, "attachment.bin")
    body = os.path.join(work, "body.txt")
    message = os.path.join(work, "message.eml")
    random_file(attachment, 20 * 1000 * 1000)
    with open(body, "w") as f:
        f.write("see attached\n")
    prepared_message(message, attachment)
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "discard_server.py")],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    port = server.stdout.readline().decode().strip()
    try:
        corvix_argv = [corvix, "-b", body, "-s", "bench", "-f", "a@x", "-r", "b@x",
                       "-X", "127.0.0.1", "-P", port, "-D", "probe", "-a", attachment]
        msmtp_argv = ["msmtp", "-C", "/dev/null", "--host=127.0.0.1", f"--port={port}",
                      "--auth=off", "--tls=off", "--domain=probe", "--from=a@x", "b@x"]
        c_time, _ = median_of(RUNS, corvix_argv)
        c_peak = peak_kb(build, corvix_argv)
        m_time, _ = median_of(RUNS, msmtp_argv, stdin_path=message)
        print(f"20 MB attachment: corvix {c_time:.3f} s, msmtp {m_time:.3f} s "
              f"(prepared message of {os.path.getsize(message) / 1e6:.1f} MB), "
              f"ratio corvix/msmtp {c_time / m_time:.2f} (goal <= 1.20)")
        big = os.path.join(work, "big.bin")
        random_file(big, 200 * 1000 * 1000)
        big_argv = corvix_argv[:-1] + [big]
        b_peak = peak_kb(build, big_argv)
        os.remove(big)
        print(f"corvix peak memory: {c_peak / 1024:.1f} MB with 20 MB, "
              f"{b_peak / 1024:.1f} MB with 200 MB attachment (goal < 16 MB)")
    finally:
        server.stdin.close()
        server.wait()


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
    try:
        mail_comparison(build, work)
        codec_comparison(build, work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
