"""FTP peer for the fetcher's tests: a named user and anonymous access on one
root folder. Prints its port on the first line, records every command it is
sent in the command log, one a line (with its argument for USER and RETR), and runs until it is terminated.
Reading a file whose name ends in ".cut" fails halfway, so its transfer is
aborted with a 426 reply after half of it was sent.

Usage: ftp_server.py ROOT COMMAND_LOG USER PASSWORD
"""
import errno
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, command_log, user, password = sys.argv[1:5]
log = open(command_log, "a", buffering=1)


class HalfReadableFile:
    """A file whose reads fail once half of it was read (no fileno, so the
    server sends it through read() rather than sendfile())."""

    def __init__(self, file):
        self.file = file
        self.name = file.name
        self.left = os.fstat(file.fileno()).st_size // 2

    @property
    def closed(self):
        return self.file.closed

    def read(self, size=-1):
        if self.left <= 0:
            raise OSError(errno.EIO, os.strerror(errno.EIO))
        data = self.file.read(self.left if size < 0 else min(size, self.left))
        self.left -= len(data)
        return data

    def close(self):
        self.file.close()


class CuttingFilesystem(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        return HalfReadableFile(file) if filename.endswith(".cut") else file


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
RecordingHandler.abstracted_fs = CuttingFilesystem
server = FTPServer(("127.0.0.1", 0), RecordingHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
