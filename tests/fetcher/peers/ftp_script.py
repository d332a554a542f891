"""Scripted FTP peer for the fetcher's tests: a server that misbehaves in one
way. Prints its port on the first line and runs until it is terminated.

Usage: ftp_script.py MODE

  silent      accepts and never greets
  mute-user   greets, then never answers USER
  stall-data  logs in and starts the transfer, sends 1000 bytes and stalls
  trickle     logs in and sends the file a byte every 50 ms, for ever
  full        never accepts: its backlog is full, so a connect waits
"""
import socket
import sys
import threading
import time

mode = sys.argv[1]
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(0 if mode == "full" else 8)
port = listener.getsockname()[1]
held = []


def lines(conn):
    data = b""
    while True:
        piece = conn.recv(4096)
        if not piece:
            return
        data += piece
        while b"\n" in data:
            line, data = data.split(b"\n", 1)
            yield line.decode("latin-1").strip()


def data_connection(state):
    if "listener" in state:
        conn, _ = state["listener"].accept()
        return conn
    return socket.create_connection(state["port"])


def send_data(conn):
    if mode == "stall-data":
        conn.sendall(b"x" * 1000)
        time.sleep(60)
    else:
        while True:
            conn.sendall(b"x")
            time.sleep(0.05)


def serve(conn):
    held.append(conn)
    if mode == "silent":
        time.sleep(60)
        return
    conn.sendall(b"220 scripted\r\n")
    state = {}
    for line in lines(conn):
        command = line.split(" ")[0].upper()
        if command == "USER":
            if mode == "mute-user":
                time.sleep(60)
                return
            conn.sendall(b"331 password\r\n")
        elif command == "PASS":
            conn.sendall(b"230 in\r\n")
        elif command == "TYPE":
            conn.sendall(b"200 type\r\n")
        elif command == "PASV":
            data = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            data.bind(("127.0.0.1", 0))
            data.listen(1)
            state["listener"] = data
            p = data.getsockname()[1]
            conn.sendall(("227 passive (127,0,0,1,%d,%d)\r\n" % (p // 256, p % 256)).encode())
        elif command == "PORT":
            v = [int(x) for x in line.split(" ", 1)[1].split(",")]
            state["port"] = ("%d.%d.%d.%d" % tuple(v[:4]), v[4] * 256 + v[5])
            conn.sendall(b"200 port\r\n")
        elif command == "RETR":
            conn.sendall(b"150 opening\r\n")
            send_data(data_connection(state))
        else:
            conn.sendall(b"502 no\r\n")


if mode == "full":
    # One connection that is never accepted fills the backlog of 0.
    filler = socket.create_connection(("127.0.0.1", port))
print(port, flush=True)
if mode == "full":
    time.sleep(3600)
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
