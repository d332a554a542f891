#!/usr/bin/env bash
# Times fendle against curl on 1 GiB, in the same run and from the same local
# servers: HTTP from nginx directly and through tinyproxy, FTP from pyftpdlib
# in passive and port mode. Prints wall times, the ratio to curl and fendle's
# peak memory. Usage: bench/fetcher/run_bench.sh [PROGRAM_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
prog_dir=$(cd "${1:-$source_dir/build/prog}" && pwd)
rounds=${2:-5}
fendle="$prog_dir/fendle"
python=/usr/bin/python3
peers="$source_dir/tests/fetcher/peers"

work=$(mktemp -d "${TMPDIR:-/tmp}/fendle-bench-XXXXXX")
# The downloads land in memory when it can: the write-back of one 1 GiB run
# would otherwise slow the next one down.
out_base=/dev/shm
[ -d "$out_base" ] && [ -w "$out_base" ] || out_base="$work"
out=$(mktemp -d "$out_base/fendle-bench-out-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work" "$out"
}
trap cleanup EXIT

free_port() { "$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
await_port() { for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return; sleep 0.05; done; echo "no server on $1" >&2; exit 1; }

mkdir -p "$work/root" "$work/nginx" "$work/proxy"
head -c 1G /dev/urandom > "$work/root/big.bin"

http_port=$(free_port)
sed -e "s|@PREFIX@|$work/nginx|g" -e "s|@PORT@|$http_port|g" -e "s|@ROOT@|$work/root|g" \
    "$peers/nginx.conf.in" > "$work/nginx/nginx.conf"
: > "$work/nginx/htpasswd"
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
pids+=($!)
proxy_port=$(free_port)
sed -e "s|@PREFIX@|$work/proxy|g" -e "s|@PORT@|$proxy_port|g" \
    "$peers/tinyproxy.conf.in" > "$work/proxy/tinyproxy.conf"
/usr/bin/tinyproxy -d -c "$work/proxy/tinyproxy.conf" > "$work/proxy/out.log" 2>&1 &
pids+=($!)
"$python" -u "$peers/ftp_server.py" "$work/root" "$work/ftp-commands.log" bench bench \
    > "$work/ftp.out" 2>&1 &
pids+=($!)
await_port "$http_port"
await_port "$proxy_port"
for _ in $(seq 200); do [ -s "$work/ftp.out" ] && break; sleep 0.05; done
ftp_port=$(head -1 "$work/ftp.out")

# Runs a command in the output folder; prints "seconds peak-kilobytes".
measure() {
    rm -f "$out/"* "$out/".fendle-* 2>/dev/null || true
    (cd "$out" && /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > /dev/null)
    cmp -s "$out/big.bin" "$work/root/big.bin" || { echo "wrong bytes: $*" >&2; exit 1; }
    cat "$work/time.txt"
}

# Rounds alternate the two programs; prints the best time of each and
# fendle's highest peak: "fendle-seconds curl-seconds fendle-peak-kilobytes".
compare_rounds() {
    local fendle_args=$1 curl_args=$2 f c fbest="" cbest="" peak=0
    for _ in $(seq "$rounds"); do
        # shellcheck disable=SC2086
        f=$(measure "$fendle" $fendle_args)
        # shellcheck disable=SC2086
        c=$(measure /usr/bin/curl -s -S -o big.bin $curl_args)
        fbest=$(awk -v a="${f% *}" -v b="$fbest" 'BEGIN { print (b == "" || a < b) ? a : b }')
        cbest=$(awk -v a="${c% *}" -v b="$cbest" 'BEGIN { print (b == "" || a < b) ? a : b }')
        [ "${f#* }" -gt "$peak" ] && peak=${f#* }
    done
    echo "$fbest $cbest $peak"
}

url="http://127.0.0.1:$http_port/big.bin"
ftp="ftp://127.0.0.1:$ftp_port/big.bin"
printf '%-28s %10s %10s %8s %14s\n' "1 GiB road" "fendle s" "curl s" "ratio" "fendle peak"
compare() {
    awk -v n="$1" -v r="$(compare_rounds "$2" "$3")" 'BEGIN {
        split(r, a, " ");
        printf "%-28s %10.2f %10.2f %8.2f %11.1f MB\n", n, a[1], a[2], a[1] / a[2], a[3] / 1024 }'
}
compare "HTTP direct (nginx)" "$url" "$url"
compare "HTTP through tinyproxy" "$url -pa 127.0.0.1 -pp $proxy_port" "-x http://127.0.0.1:$proxy_port $url"
compare "FTP passive (pyftpdlib)" "$ftp -pasv" "$ftp"
compare "FTP port mode (pyftpdlib)" "$ftp" "-P 127.0.0.1 --disable-eprt $ftp"
