"""Scripted HTTP peer for the fetcher's tests: answers connection N with the
N-th answer of a script (the last one again once the script runs out) and
records the request head of connection N in REQUEST_DIR/request-N.txt.
Prints its port on the first line and runs until it is terminated.

Usage: http_script.py SCRIPT.json REQUEST_DIR

The script is a list of answers; each is an object with
  "chunks": texts sent one after another ("@PORT@" becomes the peer's port;
            each character stands for one byte, so binary data is latin-1),
  "pause":  seconds between chunks (default 0.05, so chunks arrive apart),
  "hold":   seconds to keep the connection open after the last chunk
            (default 0: close at once),
  "reset":  end the connection with a reset instead of a close.
"""
import json
import os
import socket
import struct
import sys
import threading
import time

script_path, request_dir = sys.argv[1:3]
with open(script_path) as f:
    answers = json.load(f)

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
port = listener.getsockname()[1]


def read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data


def serve(conn, number):
    answer = answers[min(number, len(answers) - 1)]
    try:
        head = read_head(conn)
        with open(os.path.join(request_dir, "request-%d.txt" % number), "wb") as f:
            f.write(head)
        for i, chunk in enumerate(answer.get("chunks", [])):
            if i:
                time.sleep(answer.get("pause", 0.05))
            conn.sendall(chunk.replace("@PORT@", str(port)).encode("latin-1"))
        time.sleep(answer.get("hold", 0))
        if answer.get("reset"):
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except OSError:
        pass
    finally:
        conn.close()


print(port, flush=True)
number = 0
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn, number), daemon=True).start()
    number += 1
