#!/usr/bin/env bash
# Runs the README's Slurm recipe ("Beyond one machine") on a real one-host cluster: starts
# munged, slurmctld and slurmd on this machine (localhost is controller and node, a minimal
# slurm.conf: proctrack/linuxproc, no cgroups, everything in a scratch folder and on free
# ports), submits the recipe's job array and its merge as the README has them, apart from the
# paths and the size (4 tasks of 2 CPUs, three months, asteroids 1-400), waits for them and
# checks that the merged file is byte for byte the file of one run over the same range. The
# daemons it started are stopped by their PID files, and it checks that none is left running.
#   usage: tools/slurm-test.sh [--bin DIR] [--tree DIR]
# --bin: the folder of the zelmar3 to run (default build/release); --tree: a data tree, only
# read (default $ZELMAR_REAL_TREE, else build/tree). Exits 77 when Slurm or munge is missing
# or not run as root (slurmd runs the jobs as their user), or the tree is not there.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
bin="$checkout/build/release"
tree="${ZELMAR_REAL_TREE:-$checkout/build/tree}"
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="${2:?--bin needs a folder}"; shift 2 ;;
    --tree) tree="${2:?--tree needs a folder}"; shift 2 ;;
    *) echo "usage: tools/slurm-test.sh [--bin DIR] [--tree DIR]" >&2; exit 2 ;;
  esac
done
skip() { echo "slurm-test: $*: skipped"; exit 77; }
for tool in munged mungekey slurmctld slurmd sbatch scontrol sinfo python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/install-deps.sh installs slurm-wlm and munge)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd and munged are started as root here"
[ -f "$tree/asteroid/asteroid.dat" ] || skip "no data tree at $tree (tools/test.sh builds build/tree)"
# The tree's files are linked into the test's own tree: by their full paths.
tree="$(cd "$tree" && pwd)"
bin="$(cd "$bin" && pwd)"
[ -x "$bin/zelmar3" ] || { echo "slurm-test: no zelmar3 in $bin" >&2; exit 2; }

# The sizes of the test: what the README's recipe becomes here, each replacement required.
shards=4
cpus=2
to=2027-03-31
asteroids=1-400

daemons='^(munged|slurmctld|slurmd|slurmstepd)$'
# PIDs of the daemons running now (zombies aside), to tell ours from any that were there.
running_daemons() {
  ps -eo pid=,stat=,comm= | awk -v re="$daemons" '$2 !~ /^Z/ && $3 ~ re { print $1 " " $3 }' | LC_ALL=C sort
}
before="$(running_daemons)"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/zelmar3-slurm-XXXXXX")"
# munged wants the folders on the way to its socket open to all, its key folder to root alone.
chmod 755 "$scratch"
mkdir -m 755 "$scratch/run"
mkdir -m 700 "$scratch/munge"
mkdir "$scratch/state" "$scratch/spool" "$scratch/log" "$scratch/work"

status=0
stop_daemons() {
  local name pid left
  for name in slurmd slurmctld munged; do
    [ -s "$scratch/run/$name.pid" ] || continue
    pid="$(cat "$scratch/run/$name.pid")"
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do
      [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || break
      sleep 0.1
    done
    if [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; then
      echo "slurm-test: $name ($pid) did not stop on SIGTERM: killed"
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.5
    fi
    echo "stopped $name (PID $pid)"
  done
  # A job step's slurmstepd may take a moment to end after its slurmd: wait up to 10 s for it.
  for _ in $(seq 50); do
    left="$(LC_ALL=C comm -13 <(echo "$before") <(running_daemons))"
    [ -n "$left" ] || break
    sleep 0.2
  done
  if [ -n "$left" ]; then
    echo "slurm-test: FAILED: still running after the stop: $left" >&2
    status=1
  else
    echo "no munged, slurmctld, slurmd or slurmstepd of this test left running"
  fi
}
finish() {
  local code=$?
  [ "$code" -eq 0 ] || status="$code"
  if [ "$status" -ne 0 ]; then
    for log in "$scratch"/log/*.log "$scratch"/munge/munged.log "$scratch"/work/slurm-*.out; do
      [ -f "$log" ] && { echo "--- $log"; tail -25 "$log"; }
    done
  fi
  stop_daemons
  rm -rf "$scratch"
  [ "$status" -eq 0 ] && echo "slurm-test: passed"
  exit "$status"
}
trap finish EXIT
# Stopped from outside (ctest's timeout, Ctrl-C): the daemons are stopped all the same.
trap 'exit 143' TERM INT
fail() { echo "slurm-test: FAILED: $*" >&2; exit 1; }

seconds_since() { awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'; }
# A daemon writes its PID file once it runs in the background.
wait_pid_file() {
  for _ in $(seq 100); do
    [ -s "$scratch/run/$1.pid" ] && { echo "started $1 (PID $(cat "$scratch/run/$1.pid"))"; return; }
    sleep 0.1
  done
  fail "$1 wrote no PID file"
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# munge: a key of this test's own and a socket in the scratch folder.
mungekey --create --keyfile="$scratch/munge/munge.key"
munged --socket="$scratch/run/munge.socket" --key-file="$scratch/munge/munge.key" \
  --pid-file="$scratch/run/munged.pid" --log-file="$scratch/munge/munged.log" --seed-file="$scratch/munge/munged.seed"
wait_pid_file munged

conf="$scratch/slurm.conf"
cat >"$conf" <<EOF
ClusterName=zelmartest
SlurmctldHost=localhost
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/run/munge.socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/run/slurmctld.pid
SlurmdPidFile=$scratch/run/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MinJobAge=600
# The node offers what the array asks for at once, whatever this machine's count.
SlurmdParameters=config_overrides
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$((shards * cpus)) State=UNKNOWN
PartitionName=zelmar Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$conf"
slurmctld -f "$conf"
wait_pid_file slurmctld
slurmd -f "$conf" -N localhost
wait_pid_file slurmd
for _ in $(seq 120); do
  [ "$(sinfo -h -n localhost -o %T 2>/dev/null)" = idle ] && break
  sleep 0.5
done
[ "$(sinfo -h -n localhost -o %T)" = idle ] || fail "the node did not come up: $(sinfo -h -n localhost -o '%T %E')"
echo "cluster: $(sinfo -h -o '%P %a %D %T %C' | head -1) (partition, state, nodes, node state, CPUs A/I/O/T)"

# The shared tree: the real one's files linked, an asteroid/ folder of its own for the parts.
root="$scratch/zelmar"
mkdir -p "$root/asteroid"
for entry in "$tree"/*; do
  [ "$(basename "$entry")" = asteroid ] || ln -s "$entry" "$root/"
done
for entry in "$tree"/asteroid/*; do
  case "$(basename "$entry")" in asteroid.pos | asteroid.tmp | occelmnt*) ;; *) ln -s "$entry" "$root/asteroid/" ;; esac
done

# The README's recipe: the indented block after the line that names this script.
recipe="$(awk '/<!-- tools\/slurm-test.sh runs the block below -->/ { on = 1; next }
               on && /^    / { print substr($0, 5); seen = 1; next }
               on && seen && !/^$/ { exit }' "$checkout/README.md")"
[ -n "$recipe" ] || fail "README.md has no Slurm recipe marked for this script"
replace() {
  [[ "$recipe" == *"$1"* ]] || fail "the README's recipe has no '$1' to replace: update this script with it"
  recipe="${recipe//"$1"/"$2"}"
}
replace /shared/zelmar "$root"
replace --array=1-32 "--array=1-$shards"
replace of32 "of$shards"
replace --cpus-per-task=4 "--cpus-per-task=$cpus"
replace "--to 2027-12-31" "--to $to"
replace "--asteroids 1-15396335" "--asteroids $asteroids"
echo "--- the recipe as run:"
echo "$recipe"
echo "---"

export PATH="$bin:$PATH"
# One run over the same range, for the bytes the merge must give.
start=$(date +%s.%N)
zelmar3 --root "$root" search --from 2027-01-01 --to "$to" --asteroids "$asteroids" --ext y27 --jobs "$cpus" \
  >"$scratch/one-run.log" 2>&1 || { cat "$scratch/one-run.log"; fail "the one run"; }
echo "one run: $(tail -1 "$scratch/one-run.log") ($(seconds_since "$start") s)"
mv "$root/asteroid/occelmnt.y27" "$scratch/one-run.y27"

cd "$scratch/work"
start=$(date +%s.%N)
bash -e -c "$recipe" >"$scratch/recipe.log" 2>&1 || { cat "$scratch/recipe.log"; fail "the recipe"; }
merge_job="$(sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' "$scratch/recipe.log" | tail -1)"
[ -n "$merge_job" ] || { cat "$scratch/recipe.log"; fail "no merge job was submitted"; }
state=""
for _ in $(seq 1200); do
  state="$(scontrol -o show job "$merge_job" | grep -o 'JobState=[A-Z_]*' | cut -d= -f2)"
  reason="$(scontrol -o show job "$merge_job" | grep -o 'Reason=[^ ]*' | cut -d= -f2)"
  case "$state" in
    COMPLETED | FAILED | CANCELLED | TIMEOUT | NODE_FAIL | OUT_OF_MEMORY | BOOT_FAIL | DEADLINE) break ;;
  esac
  [ "$reason" = DependencyNeverSatisfied ] && break
  sleep 0.5
done
elapsed="$(seconds_since "$start")"
echo "the array and the merge took $elapsed s from submission to the merge's end"

# The array's tasks, as the controller saw them.
tasks="$(scontrol -o show jobs | grep 'JobName=occ2027' | grep -o 'ArrayTaskId=[0-9]* .*' || true)"
count=0
while read -r line; do
  [ -n "$line" ] || continue
  count=$((count + 1))
  id="$(grep -o 'ArrayTaskId=[0-9]*' <<<"$line" | cut -d= -f2)"
  tstate="$(grep -o 'JobState=[A-Z_]*' <<<"$line" | cut -d= -f2)"
  exit_code="$(grep -o ' ExitCode=[0-9:]*' <<<"$line" | cut -d= -f2)"
  ncpus="$(grep -o 'CPUs/Task=[0-9]*' <<<"$line" | cut -d= -f2)"
  runtime="$(grep -o 'RunTime=[0-9:-]*' <<<"$line" | cut -d= -f2)"
  out="$(ls "$scratch"/work/slurm-*_"$id".out 2>/dev/null | head -1)"
  echo "task $id: $tstate, exit $exit_code, $ncpus CPUs (--jobs $ncpus), $runtime: $(tail -1 "$out" 2>/dev/null)"
  [ "$tstate" = COMPLETED ] && [ "$exit_code" = 0:0 ] && [ "$ncpus" = "$cpus" ] || status=1
done <<<"$tasks"
[ "$count" -eq "$shards" ] || fail "$count array tasks seen, not $shards"
[ "$status" -eq 0 ] || fail "an array task did not end well"
[ "$state" = COMPLETED ] || fail "the merge job ended $state ($reason)"
echo "merge: $(cat "$scratch"/work/slurm-"$merge_job".out)"
merged="$root/asteroid/occelmnt.y27"
[ -s "$merged" ] || fail "the merge wrote no $merged"
cmp "$merged" "$scratch/one-run.y27" || fail "the merged file differs from the one run's"
echo "merged: $(stat -c %s "$merged") bytes, the same bytes as the one run ($(stat -c %s "$scratch/one-run.y27") bytes)"
