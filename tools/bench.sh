#!/usr/bin/env bash
# Benchmarks Brimwell against its peers and prints one table.
# Builds its own build folders (build/bench-native, build/bench-windows),
# works in build/bench-work and in its own Wine prefix (build/bench-wineprefix).
#
#   bash tools/bench.sh
#
# Every figure is the median of several runs. Ratios are our time divided by
# the peer's: below 1 we are faster, above 1 slower.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
source tools/display.sh
# A failing step says which it was and what to try.
step="setting up the machine"
trap 'echo "bench: FAILED while $step (line $LINENO: $BASH_COMMAND)." >&2
      echo "  Wine'"'"'s output, if it got that far: build/bench-work/wine.log. Try: bash tools/setup-debian.sh, then run again." >&2' ERR
bash tools/setup-debian.sh >/dev/null

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! dpkg-query -W -f='${Status}' libxml2-dev 2>/dev/null | grep -q "install ok installed"; then
  $SUDO apt-get install -y -q --no-install-recommends libxml2-dev >/dev/null
fi

echo "== building (build/bench-native, build/bench-windows)" >&2
step="building the benchmarks"
cmake -S . -B build/bench-native -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBRIMWELL_BENCHMARKS=ON -DBRIMWELL_TESTS=OFF >/dev/null
cmake --build build/bench-native -j 2 >/dev/null
cmake -S . -B build/bench-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake --no-warn-unused-cli \
      -DBRIMWELL_BENCHMARKS=ON -DBRIMWELL_TESTS=OFF >/dev/null
cmake --build build/bench-windows -j 2 >/dev/null

work="$root/build/bench-work"
rm -rf "$work"
mkdir -p "$work/native" "$work/windows" "$work/slots-native" "$work/slots-windows"
results="$work/results.tsv"
: >"$results"
wine_log="$work/wine.log"
: >"$wine_log"
native="$root/build/bench-native/bench"
windows="$root/build/bench-windows/bench"

export BRIMWELL_WINEPREFIX="$root/build/bench-wineprefix"
export WINEPREFIX="$BRIMWELL_WINEPREFIX"
run() { "$root/tools/wine-run.sh" "$@"; }
win() { winepath -w "$1" 2>/dev/null; }
xvfb=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
echo "== Wine prefix (build/bench-wineprefix)" >&2
step="making the Wine prefix"
# Every Wine session has the display: the first program of a session starts
# Wine's desktop process, and the window can only show if that had one.
start_xvfb "$wine_log"
xvfb="$xvfb_pid"
run wineboot --init >>"$wine_log" 2>&1 || true
timeout 300 wineserver -w >>"$wine_log" 2>&1 || true
wineserver -p 2>/dev/null || true  # stays up between runs, so that every start is a warm one

# Results go to $results as: build<TAB>what<TAB>size<TAB>value
collect() { local build="$1"; shift; "$@" | tr -d '\r' | sed "s/^/$build\t/" >>"$results"; }

sizes=(1000000 10000000 100000000)
runs_for() { case "$1" in 100000000) echo 3 ;; *) echo 5 ;; esac; }

for bytes in "${sizes[@]}"; do
  "$native/brimwell-bench" make-table "$bytes" "$work/table-$bytes.xml"
done

echo "== native" >&2
step="timing the native build"
for bytes in "${sizes[@]}"; do
  table="$work/table-$bytes.xml"
  collect native "$native/brimwell-bench" table "$table" "$work/native" "$(runs_for "$bytes")"
  collect native "$native/brimwell-bench" install-peak "$table" "$work/native"
  collect native "$native/brimwell-bench" floor-peak "$table" "$work/native"
  if [ -x "$native/brimwell-bench-libxml2" ]; then
    collect native "$native/brimwell-bench-libxml2" "$table" "$work/native/libxml2.xml" "$(runs_for "$bytes")"
  fi
done
collect native "$native/brimwell-bench" slots "$work/slots-native" 5
collect native "$native/brimwell-bench" models "$work/slots-native" 9

# A hat pack of 100 hats (well-formed models of about 8 KB with their
# previews, in a folder): imported into an empty catalogue, beside a plain
# unzip of it.
step="timing a 100-hat pack import"
packwork="$work/pack-native"
mkdir -p "$packwork/demo" "$packwork/src/hats"
"$root/build/bench-native/brimwell-make-demo" "$packwork/game" "$packwork/demo" \
    --previews >/dev/null
"$native/brimwell-bench" make-hats 100 "$packwork/src/hats"
for i in $(seq 100 199); do
  cp "$packwork/demo/custom_hats/Santa.jpg" "$packwork/src/hats/Hat$i.jpg"
done
(cd "$packwork/src" && zip -q -r ../hats.zip hats)
pack_ms() {
  local t0 t1
  rm -rf "$packwork/app" "$packwork/unzipped" && mkdir -p "$packwork/app/custom_hats" "$packwork/unzipped"
  t0=$(date +%s%N)
  if [ "$1" = ours ]; then
    "$root/build/bench-native/brimwell-cli" --quiet --app-dir "$packwork/app" import "$packwork/hats.zip"
  else
    unzip -q -o "$packwork/hats.zip" -d "$packwork/unzipped"
  fi
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
for who in ours unzip; do
  times=()
  for _ in 1 2 3 4 5; do times+=("$(pack_ms "$who")"); done
  printf 'native\t%s.pack100_ms\t-\t%s\n' "$who" "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)" >>"$results"
done

echo "== Windows build under Wine" >&2
step="timing the Windows build under Wine"
for bytes in "${sizes[@]}"; do
  table="$(win "$work/table-$bytes.xml")"
  collect windows run "$windows/brimwell-bench.exe" table "$table" "$(win "$work/windows")" "$(runs_for "$bytes")"
  collect windows run "$windows/brimwell-bench.exe" install-peak "$table" "$(win "$work/windows")"
  collect windows run "$windows/brimwell-bench.exe" floor-peak "$table" "$(win "$work/windows")"
done
collect windows run "$windows/brimwell-bench.exe" slots "$(win "$work/slots-windows")" 5
collect windows run "$windows/brimwell-bench.exe" models "$(win "$work/slots-windows")" 9

msxml_note=""
for bytes in "${sizes[@]}"; do
  msxml_runs=3; [ "$bytes" = 100000000 ] && msxml_runs=1
  if ! timeout 240 "$root/tools/wine-run.sh" "$windows/brimwell-bench-msxml.exe" "$(win "$work/table-$bytes.xml")" \
       "$(win "$work/windows/msxml.xml")" "$msxml_runs" >"$work/msxml-$bytes.out" 2>"$work/msxml-$bytes.err"; then
    msxml_note="MSXML 3 under this Wine failed or took over 240 s on the $bytes-byte table: $(tr -d '\r' <"$work/msxml-$bytes.err" | tail -n 1)"
    break
  fi
  tr -d '\r' <"$work/msxml-$bytes.out" | sed "s/^/windows\t/" >>"$results"
done

echo "== start-up under Wine on Xvfb" >&2
step="timing the start-up under Wine on Xvfb"
app="$work/app"
mkdir -p "$app"
cp "build/bench-windows/Brimwell 1.0 Beta.exe" "build/bench-windows/Worms 3D Font.ttf" "$app/"
cp "$windows/brimwell-bench-empty-window.exe" "$app/"
run build/bench-windows/brimwell-make-demo.exe "$(win "$work/game")" "$(win "$app")" \
    --previews >/dev/null
run reg add 'HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem' /v InstallDir /t REG_SZ \
    /d "$(win "$work/game")" /f /reg:32 >/dev/null 2>&1

# Milliseconds from starting the program to its window being shown.
startup_ms() {
  local exe="$1" title="$2" t0 t1 pid
  t0=$(date +%s%N)
  (cd "$app" && exec "$root/tools/wine-run.sh" "$app/$exe" >>"$wine_log" 2>&1) & pid=$!
  local shown=0
  for _ in $(seq 1 3000); do
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && { shown=1; break; }
    sleep 0.01
  done
  t1=$(date +%s%N)
  if [ "$shown" -eq 0 ]; then
    kill "$pid" 2>/dev/null || true
    echo "bench: FAILED: the window \"$title\" of $exe did not appear within a minute (Wine's output: $wine_log)." >&2
    echo "  Try: run again; if it fails again, rm -rf build/bench-wineprefix first." >&2
    exit 1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sleep 0.5
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
startup_ms brimwell-bench-empty-window.exe "Brimwell bench empty window" >/dev/null  # warm-up
startup_ms "Brimwell 1.0 Beta.exe" "Brimwell 1.0 BETA.*" >/dev/null
empty=(); ours=()
for _ in 1 2 3 4 5; do
  empty+=("$(startup_ms brimwell-bench-empty-window.exe "Brimwell bench empty window")")
  ours+=("$(startup_ms "Brimwell 1.0 Beta.exe" "Brimwell 1.0 BETA.*")")
done
printf 'windows\tempty.startup_ms\t-\t%s\n' "$(printf '%s\n' "${empty[@]}" | median)" >>"$results"
printf 'windows\tours.startup_ms\t-\t%s\n' "$(printf '%s\n' "${ours[@]}" | median)" >>"$results"

# One table: each figure, and our figure as a ratio of each peer's.
awk -F'\t' -v note="$msxml_note" '
  { v[$1 "|" $2 "|" $3] = $4; if ($3 != "-" && $3 != "5MB") sz[$3] = 1 }
  function get(b, w, s) { k = b "|" w "|" s; return (k in v) ? v[k] : "" }
  function ms(x) { return x == "" ? "n/a" : sprintf("%.1f ms", x) }
  function ms3(x) { return x == "" ? "n/a" : sprintf("%.3f ms", x) }
  function mb(x) { return x == "" ? "n/a" : sprintf("%.0f MB", x / 1e6) }
  function ratio(a, b) { return (a == "" || b == "" || b == 0) ? "n/a" : sprintf("%.3gx", a / b) }
  END {
    n = split("1MB 10MB 100MB", order, " ")
    for (bi = 1; bi <= 2; ++bi) {
      b = bi == 1 ? "native" : "windows"
      peer = b == "native" ? "libxml2" : "msxml3"
      printf "\n%s build (%s)\n", b, b == "native" ? "Linux, GCC" : "32-bit MinGW under Wine"
      printf "%-7s %10s %10s %10s %10s %10s | %10s %10s %10s | %11s %11s %11s | %9s %9s\n",
             "table", "load", "ids", "17 hats", "save", "install", "floor", "floor+fl", peer,
             "/ floor", "/ floor+fl", "/ " peer, "peak", "peak/size"
      for (i = 1; i <= n; ++i) {
        s = order[i]
        inst = get(b, "ours.install_ms", s)
        peak = get(b, "ours.install_peak_bytes", s)
        printf "%-7s %10s %10s %10s %10s %10s | %10s %10s %10s | %11s %11s %11s | %9s %9s\n", s,
               ms(get(b, "ours.load_ms", s)), ms(get(b, "ours.idcheck_ms", s)),
               ms(get(b, "ours.register17_ms", s)), ms(get(b, "ours.save_ms", s)), ms(inst),
               ms(get(b, "floor.copy_ms", s)), ms(get(b, "floor.copy_flushed_ms", s)),
               ms(get(b, peer ".edit_ms", s)),
               ratio(inst, get(b, "floor.copy_ms", s)), ratio(inst, get(b, "floor.copy_flushed_ms", s)),
               ratio(inst, get(b, peer ".edit_ms", s)), mb(peak), ratio(peak, s * 1e6)
      }
      printf "peak memory of the %s edit: ", peer
      for (i = 1; i <= n; ++i) printf "%s %s  ", order[i], mb(get(b, peer ".edit_peak_bytes", order[i]))
      printf "\nslot copies, 17 files of 5 MB: ours %s, plain copy %s, ratio %s\n",
             ms(get(b, "ours.slots17_ms", "5MB")), ms(get(b, "plain.slots17_ms", "5MB")),
             ratio(get(b, "ours.slots17_ms", "5MB"), get(b, "plain.slots17_ms", "5MB"))
      printf "model check of a 5 MB model, per MB: read and walked %s, read only %s, ratio %s (read with its scene: %s)\n",
             ms3(get(b, "ours.model_check_ms_per_mb", "5MB")), ms3(get(b, "floor.model_read_ms_per_mb", "5MB")),
             ratio(get(b, "ours.model_check_ms_per_mb", "5MB"), get(b, "floor.model_read_ms_per_mb", "5MB")),
             ms3(get(b, "ours.model_read_whole_ms_per_mb", "5MB"))
      if (b == "native")
        printf "hat pack of 100 hats with previews: import %s, plain unzip %s, ratio %s\n",
               ms(get(b, "ours.pack100_ms", "-")), ms(get(b, "unzip.pack100_ms", "-")),
               ratio(get(b, "ours.pack100_ms", "-"), get(b, "unzip.pack100_ms", "-"))
    }
    printf "\nstart-up to a shown window under Wine on Xvfb: Brimwell %s, empty window %s, ratio %s\n",
           ms(get("windows", "ours.startup_ms", "-")), ms(get("windows", "empty.startup_ms", "-")),
           ratio(get("windows", "ours.startup_ms", "-"), get("windows", "empty.startup_ms", "-"))
    if (note != "") printf "%s\n", note
    printf "\ninstall = read the backup, load, check ids, add 17 hats, save as the install job does (flushed temporary, old table kept aside, journal, replace), log the 17 hats.\n"
    printf "floor = the table read whole and written whole; floor+fl = the same, flushed to the disk.\n"
  }' "$results"
echo
echo "raw figures: $results"
