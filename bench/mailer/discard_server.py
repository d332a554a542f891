"""A minimal SMTP server that accepts every command and reads DATA in large
chunks, discarding it: fast enough that a client's own speed is measured.
Prints its port, serves connections until its standard input closes."""
import socket
import sys
import threading


def serve(conn):
    with conn:
        conn.sendall(b"220 discard ready\r\n")
        pending = b""
        while True:
            chunk = conn.recv(1 << 20)
            if not chunk:
                return
            pending += chunk
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                verb = line[:4].upper()
                if verb == b"QUIT":
                    conn.sendall(b"221 bye\r\n")
                    return
                if verb == b"DATA":
                    conn.sendall(b"354 go\r\n")
                    tail = b"\r\n" + pending
                    while not tail.endswith(b"\r\n.\r\n"):
                        data = conn.recv(1 << 20)
                        if not data:
                            return
                        tail = (tail + data)[-8:]
                    pending = b""
                    conn.sendall(b"250 discarded\r\n")
                elif verb == b"EHLO":
                    conn.sendall(b"250-discard\r\n250 8BITMIME\r\n")
                else:
                    conn.sendall(b"250 ok\r\n")


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)

    def accept():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
