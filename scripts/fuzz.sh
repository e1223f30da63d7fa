#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and the sanitizers in $FUZZ_BUILD, then runs each
# for $FUZZ_SECONDS seconds, from its seeds in fuzz/corpus/<target>/ and what earlier runs
# found. An input that fails a target is kept in $FUZZ_BUILD/crashes/<target>/ and fails the
# script, once every target has had its turn.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}")"
seconds="${FUZZ_SECONDS:-180}"
jobs="${JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLMOOR_SANITIZE=ON -DQUILLMOOR_FUZZ=ON -DQUILLMOOR_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs" --target fuzzers

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets write files for each input: in memory, a flush to disk costs nothing.
scratch_parent=/dev/shm
[[ -w "$scratch_parent" ]] || scratch_parent="$build"
TMPDIR="$(mktemp -d "$scratch_parent/quillmoor-fuzz.XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

failed=()
for target in markdown front_matter lock_file tarball push_body; do
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    options=(-max_total_time="$seconds" -timeout=30 -artifact_prefix="$crashes/" -print_final_stats=1)
    [[ -f "$root/fuzz/$target.dict" ]] && options+=(-dict="$root/fuzz/$target.dict")
    echo "fuzz: $target for ${seconds}s"
    # New inputs go to the build tree's corpus; the seeds in the repository are only read.
    "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" ||
        failed+=("$target")
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: ${failed[*]} failed; the inputs are in $build/crashes/" >&2
    exit 1
fi
