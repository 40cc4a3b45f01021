#!/usr/bin/env bash
# The built LV2 bundle in the tools and hosts people use:
#   lv2_validate   checks the descriptions against the LV2 specifications;
#   lv2ls          lists both plug-ins from the bundle's folder;
#   lv2file        renders a file that equals `spoolex render` of the same settings;
#   jalv           (console, on JACK's dummy back end) loads the stereo plug-in,
#                  takes a control change, reports it on the output port and exits cleanly.
#   cmake --install puts the bundle where lv2ls finds it.
# Usage: RealHostsTest.sh BUNDLE_DIR SPOOLEX_PROGRAM BUILD_DIR
set -euo pipefail
bundle=$1
spoolex=$2
build=$3
work=$(mktemp -d)
jack_pid=
cleanup() {
  if [ -n "$jack_pid" ]; then
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export LV2_PATH=$(dirname "$bundle")

echo "-- lv2_validate"
lv2_validate "$bundle"/*.ttl >"$work/validate.log" 2>&1 || { cat "$work/validate.log"; fail "lv2_validate"; }
grep -q "Found 0 errors" "$work/validate.log" || { cat "$work/validate.log"; fail "lv2_validate reported errors"; }

echo "-- lv2ls, from the build and once installed"
listed=$(lv2ls 2>/dev/null | grep -c '^urn:velkor:spoolex') || true
[ "$listed" = 2 ] || fail "lv2ls lists $listed Spoolex plug-ins from the build, not 2"
cmake --install "$build" --component lv2 --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/lib/lv2/Spoolex.lv2/manifest.ttl" ] || fail "cmake --install did not put the bundle under lib/lv2"
listed=$(LV2_PATH=$work/prefix/lib/lv2 lv2ls 2>/dev/null | grep -c '^urn:velkor:spoolex') || true
[ "$listed" = 2 ] || fail "lv2ls lists $listed installed Spoolex plug-ins, not 2"

echo "-- lv2file against spoolex render"
sox -n -r 48000 -c 2 -b 32 -e float "$work/in.wav" synth 0.5 sine 440 sine 97 vol 0.7
lv2file -i "$work/in.wav" -o "$work/lv2file.wav" -b 512 -p deck_type:5 -p bias_level:1 --ignore-clipping \
  urn:velkor:spoolex >"$work/lv2file.log" 2>&1 || { cat "$work/lv2file.log"; fail "lv2file"; }
"$spoolex" render "$work/in.wav" "$work/spoolex.wav" --float --block 512 -q \
  -p "Deck type=Swiss 30 IPS" -p "Bias level=+3 dB"
# The same samples: the difference of the two renders is silence.
peak=$(sox -m -v 1 "$work/lv2file.wav" -v -1 "$work/spoolex.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
[ "$peak" = "0.000000" ] || fail "lv2file and spoolex render differ (peak difference $peak)"
# And not silence themselves.
level=$(sox "$work/lv2file.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v l="$level" 'BEGIN { exit !(l > 0.1) }' || fail "lv2file rendered near silence ($level)"

echo "-- jalv on JACK's dummy back end"
export JACK_DEFAULT_SERVER=spoolex-test-$$
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
jack_wait -w -t 10 -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 || { cat "$work/jackd.log"; fail "jackd did not start"; }
set +e
{ echo "deck_type = 5"; sleep 1; echo "monitors"; sleep 0.5; } |
  timeout 20 jalv -x -n spoolex-test urn:velkor:spoolex >"$work/jalv.out" 2>"$work/jalv.err"
status=$?
set -e
[ "$status" = 0 ] || { cat "$work/jalv.out" "$work/jalv.err"; fail "jalv exited with $status"; }
grep -q "^deck_type_actual = 5.0" "$work/jalv.out" || { cat "$work/jalv.out"; fail "jalv did not see the change on the output port"; }
echo "all real-host checks passed"
