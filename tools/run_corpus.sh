#!/usr/bin/env bash
# Runs the test cases of a working directory as shards, on the local cores
# or on several machines, with GNU parallel, and merges the shards' logs into
# the working directory's QuenlixOutput.txt in test-case order.
#   run_corpus.sh WORKDIR [--jobs N] [--shards N] [--sshloginfile FILE]
#                 [--binary PATH] [--shards-dir DIR] [--fresh]
#   --jobs N           shards run at once on each machine (default: one per
#                      core)
#   --shards N         number of shards (default: four per job)
#   --sshloginfile F   run on the machines listed in F (parallel's format:
#                      [jobs/]host per line, ":" for this one). Each machine
#                      gets the shared data once and every shard it runs,
#                      and sends the shard's log back.
#   --binary PATH      the quenlix to run (default: build/quenlix, built
#                      first); on other machines the same path must hold it
#   --shards-dir DIR   where the shards are kept (default: WORKDIR/.shards)
#   --fresh            start over instead of resuming
# The shards, their logs and parallel's job log stay in the shards folder. A
# run that was interrupted, or in which a shard failed twice, resumes when
# started again with the same test-case file: finished shards are kept,
# failed and unfinished ones run again. The exit status is 1 when a shard
# failed (it is named), 2 on a usage error.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  sed -n '5,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

[ $# -ge 1 ] || usage
workdir=$1
shift
jobs='' shards='' loginfile='' binary='' shards_dir='' fresh=''
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs | --shards | --sshloginfile | --binary | --shards-dir)
      [ $# -ge 2 ] || usage
      case "$1" in
        --jobs) jobs=$2 ;;
        --shards) shards=$2 ;;
        --sshloginfile) loginfile=$(realpath "$2") ;;
        --binary) binary=$2 ;;
        --shards-dir) shards_dir=$2 ;;
      esac
      shift 2
      ;;
    --fresh) fresh=yes; shift ;;
    *) usage ;;
  esac
done
[ -d "$workdir" ] || { echo "No working directory $workdir" >&2; exit 2; }
for n in "$jobs" "$shards"; do
  [[ -z $n || $n =~ ^[1-9][0-9]*$ ]] || usage
done
workdir=$(realpath "$workdir")
shards_dir=$(realpath -m "${shards_dir:-$workdir/.shards}")

# GNU parallel runs the shards and rsync carries them to other machines.
if [ -z "$binary" ] || ! command -v parallel >/dev/null ||
    ! command -v rsync >/dev/null; then
  QUENLIX_EXTRA_PACKAGES="${QUENLIX_EXTRA_PACKAGES:-} parallel rsync python3" \
    bash "$root/tools/setup.sh" >&2
fi
binary=${binary:-${QUENLIX_BUILD_DIR:-$root/build}/quenlix}
[[ $binary == */* ]] && binary=$(realpath "$binary")

plan=$shards_dir/plan.txt
digest=$(sha256sum 2>/dev/null <"$workdir/TestCases/SimpleTestCases.txt" |
  cut -d' ' -f1 || true)
resume=
if [ -z "$fresh" ] && [ -f "$plan" ]; then
  { read -r state; read -r old_digest; read -r old_count; read -r remote_dir; } \
    <"$plan" || true
  if [ "${state:-}" = ready ] && [ "$old_digest" = "$digest" ] &&
      [[ -z $shards || $shards == "$old_count" ]]; then
    resume=yes
  fi
fi

# Whether a log ends as a complete run's does.
finished() {
  [ -f "$1" ] && tail -c 7 "$1" | cmp -s - <(printf '\nDone.\n')
}

if [ -n "$resume" ]; then
  echo "Resuming the run in $shards_dir" >&2
  python3 "$root/tools/shard.py" finished "$shards_dir"
else
  if [ -e "$shards_dir" ]; then
    # Only a folder this script made is removed.
    if [ -f "$plan" ] || [ -z "$(ls -A "$shards_dir")" ]; then
      rm -rf "$shards_dir"
    else
      echo "$shards_dir is not a shards folder; choose another with --shards-dir" >&2
      exit 2
    fi
  fi
  mkdir -p "$shards_dir"
  echo preparing >"$plan"
  count=${shards:-$((4 * ${jobs:-$(nproc)}))}
  python3 "$root/tools/shard.py" split "$workdir" "$shards_dir" \
    --shards "$count" >&2
  # The saved dictionary is built (or found usable) once, before the shards
  # start; they all load it.
  if ! (cd "$shards_dir/data" && "$binary" </dev/null >/dev/null) ||
      ! finished "$shards_dir/data/QuenlixOutput.txt"; then
    echo "The dictionary could not be set up; see $shards_dir/data/QuenlixOutput.txt" >&2
    exit 1
  fi
  remote_dir=quenlix-shards-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')
  printf 'ready\n%s\n%s\n%s\n' "$digest" "$(wc -l <"$shards_dir/shards.txt")" \
    "$remote_dir" >"$plan"
fi

cd "$shards_dir"
options=(--joblog jobs.log --resume-failed --retries 2)
[ -n "$jobs" ] && options+=(--jobs "$jobs")
[ -t 2 ] && options+=(--bar)
if [ -n "$loginfile" ]; then
  # Remote jobs run in $remote_dir below the login folder; parallel moves
  # local jobs into the same relative folder, which is this one.
  ln -sfn . "$remote_dir"
  options+=(--sshloginfile "$loginfile" --workdir "$remote_dir"
    --basefile data --transferfile {} --return {}/QuenlixOutput.txt --cleanup)
fi
trap 'exit 130' INT TERM
parallel "${options[@]}" \
  "cd {} && $(printf %q "$binary") </dev/null >/dev/null" :::: shards.txt || true
if [ -n "$loginfile" ]; then
  # --cleanup removes files only; the shards' folders go with the host's.
  parallel --nonall --sshloginfile "$loginfile" "rm -rf ./$remote_dir" || true
  rm -f "$remote_dir"
fi

if python3 "$root/tools/shard.py" merge "$shards_dir" "$workdir/QuenlixOutput.txt"; then
  echo "Merged $(wc -l <shards.txt) shards into $workdir/QuenlixOutput.txt" >&2
else
  echo "Run this again to retry the failed shards (job log: $shards_dir/jobs.log)" >&2
  exit 1
fi
