"""FTP peer for the fetcher's tests: a named user and anonymous access on one
root folder. Prints its port on the first line, records every command it is
sent in the command log, one a line (with its argument for USER and RETR), and runs until it is terminated.

Usage: ftp_server.py ROOT COMMAND_LOG USER PASSWORD
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, command_log, user, password = sys.argv[1:5]
log = open(command_log, "a", buffering=1)


class RecordingHandler(FTPHandler):
    auth_failed_timeout = 0

    def pre_process_command(self, line, cmd, arg):
        log.write((cmd + " " + arg if cmd in ("USER", "RETR") else cmd) + "\n")
        super().pre_process_command(line, cmd, arg)


logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
authorizer.add_anonymous(root)
RecordingHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), RecordingHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
