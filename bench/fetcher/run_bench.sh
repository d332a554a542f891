#!/usr/bin/env bash
# Times fendle against curl and wget on 1 GiB, in the same run and from the
# same local servers: HTTP from nginx directly and through tinyproxy, FTP from
# pyftpdlib in passive and port mode. Rounds alternate the three programs.
# Prints the median wall and CPU seconds of each, fendle's ratios to the other
# two and its peak memory. The downloads land on tmpfs.
# Usage: bench/fetcher/run_bench.sh [PROGRAM_DIR] [ROUNDS]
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

# Runs a command in the output folder; prints "wall-seconds cpu-seconds
# peak-kilobytes". The older download is removed first, outside the timing.
measure() {
    rm -f "$out/"* "$out/".fendle-* 2>/dev/null || true
    (cd "$out" && /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null)
    cmp -s "$out/big.bin" "$work/root/big.bin" || { echo "wrong bytes: $*" >&2; exit 1; }
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Rounds alternate the three programs; prints the median wall and CPU
# seconds of each and fendle's highest peak:
# "fendle-wall fendle-cpu curl-wall curl-cpu wget-wall wget-cpu fendle-peak-kb".
compare_rounds() {
    local fendle_args=$1 curl_args=$2 wget_args=$3 peak=0 r
    : > "$work/rounds.txt"
    for _ in $(seq "$rounds"); do
        # shellcheck disable=SC2086
        r=$(measure "$fendle" $fendle_args); echo "fendle $r" >> "$work/rounds.txt"
        [ "${r##* }" -gt "$peak" ] && peak=${r##* }
        # shellcheck disable=SC2086
        r=$(measure /usr/bin/curl -s -S -o big.bin $curl_args); echo "curl $r" >> "$work/rounds.txt"
        # shellcheck disable=SC2086
        r=$(measure /usr/bin/wget -q -O big.bin $wget_args); echo "wget $r" >> "$work/rounds.txt"
    done
    for p in fendle curl wget; do
        for column in 2 3; do
            awk -v p="$p" -v c="$column" '$1 == p { print $c }' "$work/rounds.txt" | median | tr '\n' ' '
        done
    done
    echo "$peak"
}

url="http://127.0.0.1:$http_port/big.bin"
ftp="ftp://127.0.0.1:$ftp_port/big.bin"
proxy="http://127.0.0.1:$proxy_port"
echo "1 GiB, median of $rounds rounds; wall and CPU seconds; fendle's time over the others'"
printf '%-26s %13s %13s %13s %11s %11s %8s\n' "road" "fendle" "curl" "wget" "vs curl" "vs wget" "peak"
compare() {
    awk -v n="$1" -v r="$(compare_rounds "$2" "$3" "$4")" 'BEGIN {
        split(r, a, " ");
        printf "%-26s %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %5.2f %5.2f %5.2f %5.2f %5.1f MB\n",
            n, a[1], a[2], a[3], a[4], a[5], a[6], a[1] / a[3], a[2] / a[4], a[1] / a[5], a[2] / a[6],
            a[7] / 1024 }'
}
compare "HTTP direct (nginx)" "$url" "$url" "$url"
compare "HTTP through tinyproxy" "$url -pa 127.0.0.1 -pp $proxy_port" "-x $proxy $url" \
    "-e use_proxy=yes -e http_proxy=$proxy $url"
compare "FTP passive (pyftpdlib)" "$ftp -pasv" "$ftp" "$ftp"
compare "FTP port mode (pyftpdlib)" "$ftp" "-P 127.0.0.1 --disable-eprt $ftp" "--no-passive-ftp $ftp"
