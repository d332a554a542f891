"""A private postfix for corvix's tests and benchmark: its own configuration,
queue and mailbox under DIR, none of the system's, listening on a free
loopback port. It takes mail for any address and delivers every copy into
the Maildir DIR/mail/box. Prints the port once postfix accepts connections,
then runs until its standard input closes (or it is told to stop) and stops
postfix with every process postfix started.

usage: postfix_peer.py DIR
"""
import ctypes
import grp
import os
import pwd
import signal
import socket
import subprocess
import sys
import time

MASTER = "/usr/lib/postfix/sbin/master"

# Every service runs outside a chroot, from this instance's own queue.
SERVICES = """\
cleanup unix n - n - 0 cleanup
qmgr unix n - n 300 1 qmgr
rewrite unix - - n - - trivial-rewrite
bounce unix - - n - 0 bounce
defer unix - - n - 0 bounce
trace unix - - n - 0 bounce
verify unix - - n - 1 verify
flush unix n - n 1000? 0 flush
proxymap unix - - n - - proxymap
smtp unix - - n - - smtp
relay unix - - n - - smtp
error unix - - n - - error
retry unix - - n - - error
discard unix - - n - - discard
local unix - n n - - local
virtual unix - n n - - virtual
anvil unix - - n - 1 anvil
scache unix - - n - 1 scache
postlog unix-dgram n - n - 1 postlogd
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_dir(path, mode, uid=0, gid=0):
    os.mkdir(path)
    os.chown(path, uid, gid)
    os.chmod(path, mode)


def configure(root, port, user):
    make_dir(root + "/etc", 0o755)
    make_dir(root + "/mail", 0o755, user.pw_uid, user.pw_gid)
    main = f"""\
compatibility_level = 3.6
queue_directory = {root}/queue
data_directory = {root}/data
meta_directory = /etc/postfix
mail_owner = postfix
setgid_group = postdrop
myhostname = mx.example.test
mydomain = example.test
myorigin = example.test
mydestination =
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
mynetworks = 127.0.0.0/8
smtpd_relay_restrictions = permit_mynetworks, reject
smtpd_peername_lookup = no
# No header of a message is rewritten or added, but the trace.
local_header_rewrite_clients =
alias_maps =
alias_database =
biff = no
notify_classes =
message_size_limit = 0
mailbox_size_limit = 0
virtual_mailbox_limit = 0
virtual_mailbox_domains = static:all
virtual_mailbox_base = {root}/mail
virtual_mailbox_maps = static:box/
virtual_uid_maps = static:{user.pw_uid}
virtual_gid_maps = static:{user.pw_gid}
enable_original_recipient = no
maillog_file = {root}/maillog
maillog_file_prefixes = {root}
"""
    with open(root + "/etc/main.cf", "w") as f:
        f.write(main)
    with open(root + "/etc/master.cf", "w") as f:
        f.write(f"127.0.0.1:{port} inet n - n - - smtpd\n" + SERVICES)


def make_queue(root, user):
    """The queue's folders with the owners and modes postfix checks."""
    drop = grp.getgrnam("postdrop").gr_gid
    queue = root + "/queue"
    make_dir(queue, 0o755)
    make_dir(queue + "/pid", 0o755)
    make_dir(root + "/data", 0o700, user.pw_uid, user.pw_gid)
    for name in ("active", "bounce", "corrupt", "defer", "deferred", "flush", "hold",
                 "incoming", "private", "saved", "trace"):
        make_dir(queue + "/" + name, 0o700, user.pw_uid)
    make_dir(queue + "/maildrop", 0o730, user.pw_uid, drop)
    make_dir(queue + "/public", 0o710, user.pw_uid, drop)


def die_with_parent():
    """postfix's master ends (and ends its services) when this script goes."""
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def accepts(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


def main():
    root = os.path.realpath(sys.argv[1])
    user = pwd.getpwnam("postfix")
    # The delivery agent reaches the mailbox under the postfix account.
    os.chmod(root, 0o755)
    port = free_port()
    configure(root, port, user)
    make_queue(root, user)
    master = subprocess.Popen([MASTER, "-c", root + "/etc"], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=die_with_parent)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        deadline = time.monotonic() + 30
        while not accepts(port):
            if master.poll() is not None or time.monotonic() > deadline:
                log = root + "/maillog"
                sys.exit("postfix did not start: " +
                         (open(log).read() if os.path.exists(log) else ""))
            time.sleep(0.05)
        print(port, flush=True)
        sys.stdin.read()
    finally:
        # SIGTERM: the master ends its services before it ends itself.
        master.terminate()
        master.wait()


if __name__ == "__main__":
    main()
