"""A slow SMTP server: greets at once, then answers each command after
DELAY seconds, as an overloaded server does. Prints its port; serves one
session; ends when its standard input closes.

usage: slow_smtp_peer.py DELAY
"""
import socket
import sys
import threading
import time


def serve(connection, delay):
    connection.sendall(b"220 slow.example ESMTP\r\n")
    data = b""
    in_data = False
    with connection, connection.makefile("rb") as lines:
        for line in lines:
            if in_data:
                if line in (b".\r\n", b".\n"):
                    in_data = False
                    time.sleep(delay)
                    connection.sendall(b"250 queued\r\n")
                continue
            time.sleep(delay)
            verb = line[:4].upper()
            if verb == b"DATA":
                in_data = True
                connection.sendall(b"354 go on\r\n")
            elif verb == b"QUIT":
                connection.sendall(b"221 bye\r\n")
                return
            elif verb == b"EHLO":
                connection.sendall(b"250 slow.example\r\n")
            else:
                connection.sendall(b"250 ok\r\n")


def main():
    delay = float(sys.argv[1])
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)

    def accept():
        connection, _ = listener.accept()
        serve(connection, delay)

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
