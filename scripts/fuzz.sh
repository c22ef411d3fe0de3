#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the "fuzz" preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# replays every regression input once, then fuzzes each harness for the given seconds (default 60) from
# its seed corpus. Exits non-zero on the first crash, hang or sanitizer report; the failing input is
# kept under build/fuzz/artifacts/. Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/install_deps.sh
cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "${FUZZ_JOBS:-$(nproc)}"

harnesses=(binary_serializer json_serializer config_text lz4_frame message_header http_reply init_data
  udp_datagram design_data profile_cache_file battle_client_decode battle_server_json)
mkdir -p build/fuzz/artifacts

# Runs one fuzzer command; its output goes to a log, whose end is shown on failure. The stack is 1 MiB,
# as small as a player's device may give a thread, so unbounded recursion on outside input is a crash
# here rather than only on the device.
run() {
  local log="build/fuzz/artifacts/${name}.log"
  if ! (ulimit -s 1024 && "$@") >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: ${name} failed; the input is under build/fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^(Done|Executed)' "$log" | tail -n 1
}

for name in "${harnesses[@]}"; do
  bin="build/fuzz/fuzz/${name}_fuzz"
  options=(-timeout=10 -rss_limit_mb=2048 "-artifact_prefix=build/fuzz/artifacts/${name}-")
  # The config pools keep their items between inputs, which would make libFuzzer scan for leaks after
  # every one of them.
  if [ "$name" = config_text ]; then options+=(-detect_leaks=0); fi
  regressions=(fuzz/regressions/"$name"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== ${name}: ${#regressions[@]} regression inputs"
    run "$bin" "${options[@]}" "${regressions[@]}"
  fi
  # New inputs go to the build folder; the seeds in the repository are only read.
  work="build/fuzz/corpus/${name}"
  mkdir -p "$work"
  echo "== ${name}: ${seconds} s"
  run "$bin" "${options[@]}" -max_len=32768 -max_total_time="$seconds" "$work" "fuzz/corpus/${name}"
done
