#!/usr/bin/env bash
# Sets up and builds the demo, makes a sample library of about thirty books (most fetched
# beforehand, a few waiting at the store), starts a local stand-in for the store and opens
# とめしぇる on it. The demo lives in build/demo/; the real program in build/bin/ is untouched.
# Closing the window ends the demo and the local store.
#
# Environment: TOMESHEL_BUILD_DIR (default build/), JOBS (parallel build jobs, default all).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOMESHEL_BUILD_DIR:-$root/build}"
demo="$build/demo"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" \
  --target tomeshel-demo make_demo_library local_store_server

store_root="$demo/store"
mkdir -p "$store_root"
store_log="$(mktemp)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -f "$store_log"
}
trap cleanup EXIT

# The store prints "localhost:<port>" once it listens.
"$build/tests/support/local_store_server" --root "$store_root" --ca-out "$demo/demo-ca.pem" \
  >"$store_log" 2>&1 &
server_pid=$!
host=""
for _ in $(seq 1 100); do
  host="$(head -n 1 "$store_log" | tr -d '\r')"
  case "$host" in localhost:*) break ;; esac
  if ! kill -0 "$server_pid" 2>/dev/null; then cat "$store_log" >&2; exit 1; fi
  sleep 0.1
done
case "$host" in
  localhost:*) ;;
  *) echo "demo: the local store did not start" >&2; cat "$store_log" >&2; exit 1 ;;
esac

"$build/app/make_demo_library" --program "$demo" --content "$demo/My Kindle Content" \
  --store "$store_root" --host "$host"

cat >"$demo/demo-store.txt" <<CONFIG
store-host = $host
image-host = $host
ca-file = $demo/demo-ca.pem
CONFIG

echo "Local store on $host. Opening とめしぇる (close its window to end the demo)."
"$demo/tomeshel-demo"
