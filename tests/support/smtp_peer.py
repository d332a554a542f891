"""A real SMTP server for corvix's tests: aiosmtpd with AUTH PLAIN, LOGIN and
CRAM-MD5 on a plain connection. Prints its port, then saves every message as
N.env (sender, recipients and the authenticated login, one a line) and N.eml
(the data as received, dot-unstuffed). Runs until its standard input closes.

usage: smtp_peer.py SPOOL_DIR USER SECRET
"""
import hmac
import os
import socket
import sys
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, spool, user, secret):
        self.spool, self.user, self.secret = spool, user, secret
        self.count = 0

    async def auth_CRAM__MD5(self, server, args):
        challenge = f"<{os.getpid()}.{time.time_ns()}@peer>".encode()
        response = await server.challenge_auth(challenge)
        if isinstance(response, bytes) and b" " in response:
            login, digest = response.split(b" ", 1)
            want = hmac.new(self.secret, challenge, "md5").hexdigest().encode()
            if login == self.user and hmac.compare_digest(digest, want):
                return AuthResult(success=True, auth_data=b"CRAM-MD5 " + login)
        return AuthResult(success=False, handled=False)

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.spool, str(self.count))
        auth = session.auth_data
        if isinstance(auth, LoginPassword):
            auth = auth.login
        lines = [envelope.mail_from] + list(envelope.rcpt_tos)
        lines.append((auth or b"").decode())
        with open(base + ".eml", "wb") as f:
            f.write(envelope.content)
        with open(base + ".env.tmp", "w") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(base + ".env.tmp", base + ".env")
        return "250 OK"


def main():
    warnings.simplefilter("ignore")
    spool, user, secret = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    handler = Handler(spool, user, secret)

    def authenticator(server, session, envelope, mechanism, data):
        ok = isinstance(data, LoginPassword) and data.login == user and data.password == secret
        if ok:
            return AuthResult(success=True, auth_data=data)
        return AuthResult(success=False, handled=False)

    port = free_port()
    controller = Controller(handler, hostname="127.0.0.1", port=port, auth_require_tls=False,
                            authenticator=authenticator, data_size_limit=0)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
