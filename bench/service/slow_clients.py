#!/usr/bin/env python3
"""Slow clients against the service program, over loopback only and bounded in count and time.

  bench/service/slow_clients.py PROGRAM [--slow 8] [--seconds 12] [--every 2] [--readers]

Starts PROGRAM (a shelfmatch-service build) on a free port with a fresh SQLite file, opens --slow
connections that each send one header line every --every seconds, and meanwhile sends the game's
requests from one more client, each with a 1 s time-out. Prints how many were answered and how
fast: a service whose workers the slow clients hold answers few or none.

With --readers the slow connections are of the other kind: a small receive window, requests sent
one after another as fast as the socket takes them (ranking answers of 100 rows), and never a byte
read, so their answers pile up until no socket takes more. The probe then reports p50 and p99.
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time


def post(port, body, code, timeout=1.0):
    data = json.dumps(body).encode()
    head = (f"POST /goods/inter/shelves/encourage/listing HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            f"sign-code: {code}\r\nsign-count: group-01\r\nContent-Type: application/json\r\n"
            f"Content-Length: {len(data)}\r\nConnection: close\r\n\r\n").encode()
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.settimeout(timeout)
        s.sendall(head + data)
        answer = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    return answer


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="a shelfmatch-service program")
    parser.add_argument("--slow", type=int, default=8, help="slow connections (default 8)")
    parser.add_argument("--seconds", type=float, default=12.0, help="length of the run (default 12)")
    parser.add_argument("--every", type=float, default=2.0, help="seconds between a slow client's lines (default 2)")
    parser.add_argument("--readers", action="store_true",
                        help="slow clients send whole requests and never read the answers (small receive window)")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="shelfmatch-slow-")
    service = None
    try:
        with open(os.path.join(folder, "economy.json"), "w") as f:
            json.dump({"RankingSize": 100, "RefuseReusedSignCode": False}, f)
        service = subprocess.Popen([args.program, "--port", "0", "--db", os.path.join(folder, "players.db"),
                                    "--economy", os.path.join(folder, "economy.json")],
                                   stdout=subprocess.PIPE, text=True)
        line = service.stdout.readline()
        if "://" not in line:
            print(f"slow_clients: {args.program} did not start: {line.strip() or 'no output'}", file=sys.stderr)
            return 1
        port = int(line.split("://")[1].split(":")[1].split(" ")[0])
        measure(args, port)
        return 0
    finally:
        # The service and its folder go however the run ends (an error, Ctrl-C).
        if service is not None and service.poll() is None:
            service.terminate()
            try:
                service.wait(timeout=10)
            except subprocess.TimeoutExpired:
                service.kill()
                service.wait()
        shutil.rmtree(folder, ignore_errors=True)


def measure(args, port):
    # Register through the register endpoint (the listing below needs an identity).
    body = {"ver-code": "100", "squ-uuid": "slow-probe-device"}
    data = json.dumps(body).encode()
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall((f"POST /goods/inter/app/reg/data HTTP/1.1\r\nHost: x\r\nsign-code: reg-1\r\n"
                   f"sign-count: group-01\r\nContent-Length: {len(data)}\r\nConnection: close\r\n\r\n").encode() + data)
        answer = b""
        while not answer.endswith(b"}"):
            chunk = s.recv(4096)
            if not chunk:
                break
            answer += chunk
    uuid = json.loads(answer.split(b"\r\n\r\n", 1)[1])["bizResp"]["squUuid"]

    stop = time.monotonic() + args.seconds
    cut = []

    def trickle(index):
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        try:
            s.sendall(b"POST /goods/inter/shelves/encourage/listing HTTP/1.1\r\n")
            n = 0
            while time.monotonic() < stop:
                time.sleep(args.every)
                n += 1
                s.sendall(f"X-Slow-{n}: {index}\r\n".encode())
        except OSError:
            cut.append(index)
        finally:
            s.close()

    def never_read(index):
        body = json.dumps({"ver-code": "100", "squ-uuid": uuid}).encode()
        one = (f"POST /goods/inter/shelves/rod/topn HTTP/1.1\r\nHost: x\r\nsign-code: r{index}\r\n"
               f"sign-count: group-01\r\nContent-Length: {len(body)}\r\n\r\n").encode() + body
        pipeline = one * 200
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
        s.connect(("127.0.0.1", port))
        s.setblocking(False)
        at = 0
        try:
            while time.monotonic() < stop:
                try:
                    at = (at + s.send(pipeline[at:])) % len(pipeline)
                except BlockingIOError:
                    time.sleep(0.005)
        except OSError:
            cut.append(index)
        finally:
            s.close()

    slow = [threading.Thread(target=never_read if args.readers else trickle, args=(i,)) for i in range(args.slow)]
    for t in slow:
        t.start()
    time.sleep(3.0 if args.readers else 0.5)  # readers: until their answers fill the sockets
    asked = answered = 0
    latencies = []
    while time.monotonic() < stop - 0.5:
        asked += 1
        started = time.monotonic()
        try:
            if b" 200 " in post(port, {"ver-code": "100", "squ-uuid": uuid}, f"probe-{asked}"):
                answered += 1
                latencies.append((time.monotonic() - started) * 1000)
        except OSError:
            pass
        time.sleep(0.02 if args.readers else 0.2)
    for t in slow:
        t.join()
    latencies.sort()
    median = latencies[len(latencies) // 2] if latencies else float("nan")
    slowest = latencies[-1] if latencies else float("nan")
    if args.readers:
        p99 = latencies[min(len(latencies) - 1, len(latencies) * 99 // 100)] if latencies else float("nan")
        print(f"{args.slow} clients that never read their answers, for {args.seconds} s: {answered} of {asked} "
              f"requests answered within 1 s (p50 {median:.1f} ms, p99 {p99:.1f} ms, slowest {slowest:.1f} ms)")
        return 0
    print(f"{args.slow} slow clients (a header line every {args.every} s) for {args.seconds} s: "
          f"{answered} of {asked} requests answered within 1 s (median {median:.1f} ms, slowest {slowest:.1f} ms); "
          f"{len(cut)} slow clients cut off")


if __name__ == "__main__":
    sys.exit(main())
