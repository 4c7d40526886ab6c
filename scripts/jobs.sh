# shellcheck shell=bash
# Sourced by the scripts that run work side by side: sets jobs from
# TOLVARAN_JOBS (default one per core) and exits, naming the variable, when
# it is not a whole number of 1 or more (cmake's -j refuses 0, and a loop
# that keeps that many jobs running would never start one). NAME: the
# script's name for the message.
jobs_from_environment() {
  jobs="${TOLVARAN_JOBS:-$(nproc)}"
  if ! [[ $jobs =~ ^[0-9]+$ ]] || ((10#$jobs == 0)); then
    echo "$1: TOLVARAN_JOBS must be a whole number of 1 or more, not \"$jobs\"" >&2
    exit 2
  fi
}
