#!/usr/bin/env bash
# The cluster test: the shared data folder on a GlusterFS volume of two bricks,
# reached through two FUSE mounts by two client processes, as two machines
# reach it. Everything runs in a temporary folder and a private network
# namespace with loopback only; the tests named Cluster* (tests/stations/
# cluster_*) then run across the two mounts and their figures are printed.
# Whatever it started is stopped and removed on every way out.
#
#   scripts/cluster-test.sh          the tested strict configuration
#   scripts/cluster-test.sh --loose  the volume and mounts as they come, to see
#                                    what goes wrong without it (it fails)
#
# JOBSHARE_BUILD names the build folder (default build, configured and built
# here when needed); JOBSHARE_CLUSTER_TESTS a gtest filter for some of the
# tests; JOBSHARE_LONG=1 and JOBSHARE_SEED=N as for scripts/test.sh.
#
# Exit status: 0 passed, 1 failed, 77 cannot run on this machine (the reason
# is printed: not root, no FUSE, no network namespaces, packages missing).
set -uo pipefail
cd "$(dirname "$0")/.."

readonly kCannotRun=77
cannot_run() {
  echo "cluster test: CANNOT RUN here: $*" >&2
  exit "$kCannotRun"
}
fail() {
  echo "cluster test: FAILED: $*" >&2
  exit 1
}

strict=1
case "${1:-}" in
  "") ;;
  --loose) strict=0 ;;
  *)
    echo "usage: scripts/cluster-test.sh [--loose]" >&2
    exit 2
    ;;
esac

[ "$(id -u)" -eq 0 ] || cannot_run "it must run as root (FUSE mounts, a network namespace, glusterd)"
[ -c /dev/fuse ] || cannot_run "there is no /dev/fuse"
command -v ip >/dev/null && command -v nsenter >/dev/null ||
  cannot_run "ip (iproute2) and nsenter (util-linux) are needed"
scripts/require_packages.sh glusterfs-server glusterfs-client fuse3 ||
  cannot_run "the packages glusterfs-server, glusterfs-client and fuse3 could not be installed"

build=${JOBSHARE_BUILD:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null || fail "the build could not be configured"
fi
cmake --build "$build" -j "$(nproc)" >/dev/null || fail "the build failed"

work=$(mktemp -d /tmp/jobshare-cluster.XXXXXX) || fail "no temporary folder"
namespace=jobshare-cluster-$$
volume=jobshare$$
glusterd_up=0
set_up=0
tests_pid=

in_namespace() { nsenter --net="/run/netns/$namespace" "$@"; }
cli() {
  in_namespace gluster --glusterd-sock="$work/glusterd.socket" --log-file="$work/log/cli.log" \
    --mode=script "$@"
}
# Ends a process by the pid in a file, and waits until it is gone.
stop_pid_file() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$tests_pid" ]; then
    kill -KILL -- "-$tests_pid" 2>/dev/null
    wait "$tests_pid" 2>/dev/null
  fi
  if [ "$status" -ne 0 ] && [ "$set_up" -eq 0 ] && [ -d "$work/log" ]; then
    echo "--- the last lines of the GlusterFS logs ---" >&2
    for log in "$work"/log/*.log "$work"/log/bricks/*.log; do
      [ -f "$log" ] && echo "== ${log##*/}" >&2 && tail -n 5 "$log" >&2
    done
  fi
  for mount in a b; do
    if mountpoint -q "$work/$mount"; then
      fusermount3 -u "$work/$mount" 2>/dev/null || umount -l "$work/$mount"
    fi
    stop_pid_file "$work/client-$mount.pid"
  done
  # glusterd puts the bricks' sockets in /var/run/gluster whatever its run
  # folder: they are read off the bricks' command lines before the bricks stop.
  local sockets=() arguments=() pid_file i
  for pid_file in "$work"/run/vols/"$volume"/*.pid; do
    [ -f "$pid_file" ] || continue
    mapfile -t -d '' arguments <"/proc/$(cat "$pid_file")/cmdline" 2>/dev/null
    for ((i = 0; i + 1 < ${#arguments[@]}; i++)); do
      [ "${arguments[i]}" = -S ] && sockets+=("${arguments[i + 1]}")
    done
  done
  if [ "$glusterd_up" -eq 1 ]; then
    cli volume stop "$volume" force >/dev/null 2>&1
    cli volume delete "$volume" >/dev/null 2>&1
  fi
  for pid_file in "$work"/run/vols/"$volume"/*.pid; do
    [ -f "$pid_file" ] && stop_pid_file "$pid_file"
  done
  for socket in "${sockets[@]}"; do
    case "$socket" in /var/run/gluster/*.socket | /run/gluster/*.socket) rm -f "$socket" ;; esac
  done
  stop_pid_file "$work/glusterd.pid"
  ip netns delete "$namespace" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A network of its own with loopback only: glusterd, the bricks and the two
# clients talk over 127.0.0.2 there and nowhere else.
ip netns add "$namespace" 2>/dev/null || cannot_run "network namespaces cannot be made (ip netns add)"
in_namespace ip link set lo up || fail "loopback would not come up in the namespace"

# glusterd with its working, run and log folders in the temporary folder.
mkdir -p "$work"/{glusterd,run,log,bricks/1,bricks/2,a,b}
cp -r /var/lib/glusterd/hooks /var/lib/glusterd/groups "$work/glusterd/"
sed -e "s#/var/lib/glusterd#$work/glusterd#" \
  -e "s#^end-volume#    option glusterd-sockfile $work/glusterd.socket\n    option run-directory $work/run\n    option logging-directory $work/log\nend-volume#" \
  /etc/glusterfs/glusterd.vol >"$work/glusterd.vol"
in_namespace glusterd -f "$work/glusterd.vol" -p "$work/glusterd.pid" -l "$work/log/glusterd.log" ||
  fail "glusterd did not start"
glusterd_up=1
for _ in $(seq 100); do
  cli volume list >/dev/null 2>&1 && break
  sleep 0.2
done
cli volume list >/dev/null 2>&1 || fail "glusterd does not answer"

# The command line refuses 127.0.0.1 and localhost as a brick's host.
cli volume create "$volume" "127.0.0.2:$work/bricks/1" "127.0.0.2:$work/bricks/2" force >/dev/null ||
  fail "the volume could not be made"
cli volume start "$volume" >/dev/null || fail "the volume did not start"
mount_options=()
if [ "$strict" -eq 1 ]; then
  for option in performance.open-behind performance.quick-read performance.stat-prefetch \
    performance.write-behind; do
    cli volume set "$volume" "$option" off >/dev/null || fail "volume set $option off refused"
  done
  mount_options=(--attribute-timeout=0 --entry-timeout=0 --negative-timeout=0
    --direct-io-mode=enable)
fi
for mount in a b; do
  in_namespace glusterfs --process-name fuse --volfile-server=127.0.0.2 --volfile-id="$volume" \
    "${mount_options[@]}" --log-file="$work/log/client-$mount.log" -p "$work/client-$mount.pid" \
    "$work/$mount" || fail "mount $mount failed"
done
for mount in a b; do
  for _ in $(seq 100); do
    mountpoint -q "$work/$mount" && [ -e "$work/$mount/." ] && break
    sleep 0.1
  done
  mountpoint -q "$work/$mount" || fail "mount $mount is not there"
done
set_up=1
configuration="strict: four volume options off, mounts ${mount_options[*]}"
[ "$strict" -eq 1 ] || configuration="loose: the default volume and mounts"
echo "cluster test: GlusterFS $(glusterfs --version | head -n 1 | awk '{print $2}'), a volume of" \
  "two bricks on 127.0.0.2, two FUSE mounts; $configuration"

export JOBSHARE_CLUSTER_A="$work/a" JOBSHARE_CLUSTER_B="$work/b"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
started=$SECONDS
# In a process group of its own, so that a signal to this script ends the
# tests and every program they started before the mounts go.
# Shown as it comes, and kept for the figures.
: >"$work/tests.out"
setsid "$build/bin/unit_tests" --gtest_filter="${JOBSHARE_CLUSTER_TESTS:-Cluster*}" --gtest_color=no >"$work/tests.out" 2>&1 &
tests_pid=$!
tail -n +1 -f --pid="$tests_pid" "$work/tests.out" &
shown_pid=$!
wait "$tests_pid"
tests_status=$?
tests_pid=
wait "$shown_pid"
echo
echo "cluster test figures ($((SECONDS - started)) s):"
grep -a -F '[ figures  ]' "$work/tests.out" | sed 's/^\[ figures  \] /  /'
grep -a -E '^\[  SKIPPED \] [A-Za-z]+\.[A-Za-z]+ \(' "$work/tests.out" |
  sed -e 's/^\[  SKIPPED \] /  not run yet: /' -e 's/ (.*//'
[ "$tests_status" -eq 0 ] || fail "the Cluster* tests failed ($configuration)"
echo "cluster test: passed ($configuration)"
