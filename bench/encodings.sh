#!/usr/bin/env bash
# Encodes the five pictures in several ways (into a scratch directory, never data/) and times
# decoding each set in one interleaved run, beside its size and its distance from a
# near-lossless set (quality 100, 4:4:4). Used to choose make-pictures.sh's defaults.
#
#   bench/encodings.sh [QUALITY:SAMPLING:INTERLACE ...]
# Output directory: ENCODINGS_DIR (default: a new directory under /tmp, kept for viewing).
set -euo pipefail
. "$(dirname "$0")/../tools/setup.sh"
need_packages run bench pictures
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

variants=("$@")
if [ ${#variants[@]} -eq 0 ]; then
    for q in 75 85 90 95; do
        for s in 4:2:0 4:4:4; do
            for i in none plane; do variants+=("$q:$s:$i"); done
        done
    done
    variants+=("90:4:2:2:none")
fi

out=${ENCODINGS_DIR:-$(mktemp -d /tmp/slidebox-encodings.XXXXXX)}
mkdir -p "$out"

build build-bench -DCMAKE_BUILD_TYPE=Release -DSLIDEBOX_TESTS=OFF -DSLIDEBOX_BENCH=ON >/dev/null

# dir_of Q:S:I -> a directory name without colons
dir_of() { local v=$1; echo "$out/q${v%%:*}-$(echo "${v#*:}" | tr ':' '-')"; }

make_set() {
    local q=$1 s=$2 i=$3 d=$4
    JPEG_QUALITY=$q JPEG_SAMPLING=$s JPEG_INTERLACE=$i PICTURES_DIR=$d ICONS_DIR=$d/icons \
        "$slidebox_root/tools/make-pictures.sh" >/dev/null
}

make_set 100 4:4:4 none "$out/reference" &
dirs=()
for v in "${variants[@]}"; do
    q=${v%%:*}
    rest=${v#*:}
    i=${rest##*:}
    s=${rest%:*}
    d=$(dir_of "$v")
    dirs+=("$d")
    make_set "$q" "$s" "$i" "$d" &
done
wait

json=$out/decode.json
cd "$slidebox_root/build-bench/game"
../bench/slidebox_bench --benchmark_filter='^decode:' \
    --benchmark_repetitions="${BENCH_REPETITIONS:-9}" --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json "${dirs[@]}" >"$out/decode.log" 2>&1 ||
    { cat "$out/decode.log" >&2; exit 2; }

if command -v magick >/dev/null 2>&1; then compare=(magick compare); else compare=(compare); fi
printf '%-22s %9s %12s %9s %13s\n' encoding 'decode ms' 'decode cpu' 'KiB' 'worst PSNR dB'
for k in "${!variants[@]}"; do
    d=${dirs[$k]}
    read -r ms cpu < <(jq -r --arg n "decode:$d" \
        '.benchmarks[] | select(.run_name == $n and .aggregate_name == "median") | "\(.real_time) \(.cpu_time)"' "$json")
    kib=$(( $(cat "$d"/*.jpg | wc -c) / 1024 ))
    worst=
    for f in "$d"/*.jpg; do
        p=$("${compare[@]}" -metric PSNR "$f" "$out/reference/$(basename "$f")" null: 2>&1 >/dev/null || true)
        p=${p%% *}
        if [ -z "$worst" ] || awk -v a="$p" -v b="$worst" 'BEGIN { exit !(a < b) }'; then worst=$p; fi
    done
    printf '%-22s %9.2f %12.2f %9d %13.2f\n' "${variants[$k]}" "$ms" "$cpu" "$kib" "$worst"
done
echo "sets in $out"
