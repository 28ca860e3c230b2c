# Shared by scripts/fuzz, scripts/fuzz-ci and fuzz/generate-corpus (sourced, bash).
# QV_FUZZ_BUILD: the clang build folder (default build-fuzz in the repository).

qv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qv_fuzz_build=${QV_FUZZ_BUILD:-$qv_root/build-fuzz}
qv_fuzz_targets=(image_decode nsimage_file bitmap_ops trash_folder qvimage_args geometry icon_theme)

# The committed corpus folder a target starts from.
qv_fuzz_corpus_of() {
  case "$1" in
    image_decode|nsimage_file) echo "$qv_root/fuzz/corpus/image" ;;
    *) echo "$qv_root/fuzz/corpus/$1" ;;
  esac
}

qv_fuzz_build() {
  if [ ! -f "$qv_fuzz_build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$qv_root/fuzz" -B "$qv_fuzz_build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$qv_fuzz_build" -j "${QV_FUZZ_JOBS:-$(nproc)}" --target "$@"
}

# Sanitizer reports stop the run; leaks count as failures.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Common libFuzzer flags: silent targets (the library's own resource lines would drown
# the report), a memory ceiling above the decoders' 256 MiB budget, and a timeout far
# above any single input's honest cost.
qv_fuzz_flags=(-close_fd_mask=3 -rss_limit_mb=3072 -malloc_limit_mb=1536 -timeout=30 -print_final_stats=1)

# Runs the target once over every saved crash input of fuzz/regressions/TARGET.
qv_fuzz_regressions() {
  local target=$1 folder="$qv_root/fuzz/regressions/$1"
  [ -d "$folder" ] || return 0
  local inputs=("$folder"/*)
  [ -e "${inputs[0]}" ] || return 0
  echo "== $target: ${#inputs[@]} regression input(s)"
  "$qv_fuzz_build/fuzz_$target" "${qv_fuzz_flags[@]}" "${inputs[@]}"
}
