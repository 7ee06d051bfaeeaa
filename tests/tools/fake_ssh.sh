#!/usr/bin/env bash
# Stands in for ssh in the tests of tools/run_corpus.sh: runs the command for
# host H in the folder $FAKE_SSH_HOSTS/H, its home, so that a shard travels
# there and its log back through rsync as with a real machine. The first job
# sent to a host named in $FAKE_SSH_FLAKY fails as a lost connection does.
set -euo pipefail
while [ $# -gt 0 ]; do
  case "$1" in
    -l | -p | -o | -i | -F) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
host=$1
shift
[ "${1:-}" = "--" ] && shift
home=$FAKE_SSH_HOSTS/$host
mkdir -p "$home"
command="$*"
# parallel starts every job through its perl worker; mkdir makes the
# failure happen once even when two jobs start together.
if [[ " ${FAKE_SSH_FLAKY:-} " == *" $host "* && $command == *GNU_Parallel_worker* ]] &&
    mkdir "$home.failed" 2>/dev/null; then
  echo "ssh: connection to $host closed" >&2
  exit 255
fi
cd "$home"
# sshd gives the command the login's home and shell; parallel's worker
# starts each job with $SHELL, which the caller's environment may lack.
HOME=$home SHELL=$(command -v bash) exec bash -c "$command"
