#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A command on a fresh Debian base system of the given release, by default the test command
# (scripts/zartelio.sh test): on Debian 13 "trixie" its GCC 14, Qt 6.8, weston, Orca and lintian
# are met here before a school's machines meet them; on either release, the README's commands and
# the Debian package must install everything they need onto a bare system
# (scripts/fresh-system.sh). Or another command that needs Debian 13 (the browser build,
# scripts/web/build.sh).
#
# usage: debian.sh 12|13 [--cache] [--out PATH]... [--keep ROOT] [--display N]
#                  [COMMAND [ARGUMENT]...]
#   COMMAND  run from the top of the copied tree instead of scripts/zartelio.sh test (a shell
#            command line: bash -c '…')
#   --cache  the command sees $ZARTELIO_CACHE as its own cache (/root/.cache/zartelio), so that
#            what it builds once there is kept for the next run
#   --out    PATH of the tree (a file or folder) is copied back into this checkout when the
#            command succeeds, in place of what was there
#   --keep   the system is kept in ROOT (made from the base when ROOT does not exist yet) and
#            run in again next time, with what was installed and built there; only the
#            checkout's files in /root/zartelio are put there afresh (the soak, scripts/soak.sh)
#   --display the command may reach this machine's X server :N through its socket, bound into
#            the system's /tmp; the system's own X servers leave that number alone
#
# The base is made with mmdebstrap into $ZARTELIO_CACHE (default ~/.cache/zartelio), anew when a
# week old or from another mirror; delete debianRELEASE-base.tar there to make it anew now. Each run unpacks a fresh copy, puts this
# checkout's tracked files into /root/zartelio and runs the command there as root with a plain
# environment, in mount, PID and network namespaces of its own, so that every mount and process
# started inside ends with it, and what it listens on (an X server's abstract socket, a port) is
# its own: on this machine's network an X server in the system met the machine's X servers of the
# same number. The network reaches out through slirp4netns. Exits with the command's status.
set -euo pipefail

usage() {
    echo "usage: $0 12|13 [--cache] [--out PATH]... [--keep ROOT] [--display N] [COMMAND...]" >&2
    exit 2
}
arguments=("$@")
release=${1:-}
case "$release" in
12) suite=bookworm ;;
13) suite=trixie ;;
*) usage ;;
esac
shift
name=debian$release
share_cache=
outs=()
keep=
display=
while [ $# -gt 0 ]; do
    case "$1" in
    --cache) share_cache=1 ;;
    --out)
        outs+=("$2")
        shift
        ;;
    --keep)
        keep=$2
        shift
        ;;
    --display)
        display=$2
        shift
        ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
    esac
    shift
done
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(scripts/zartelio.sh test)

if [ "$(id -u)" -ne 0 ]; then
    # chroot, mounts and namespaces need root.
    exec sudo env ${ZARTELIO_CACHE+"ZARTELIO_CACHE=$ZARTELIO_CACHE"} bash "$0" "${arguments[@]}"
fi

cd "$(dirname "$0")/.."


scripts/install-missing.sh mmdebstrap debian-archive-keyring git slirp4netns iproute2

cache=${ZARTELIO_CACHE:-$HOME/.cache/zartelio}
base=$cache/$name-base.tar

sources_dir=
work=
inner=
slirp=
finish() {
    set +e
    [ -z "$slirp" ] || kill "$slirp" 2>/dev/null
    # Stopped early: unshare holds off TERM, and with --kill-child its end ends the namespace
    # and every process in it.
    if [ -n "$inner" ]; then
        kill -KILL "$inner" 2>/dev/null
        wait "$inner" 2>/dev/null
    fi
    # The mounts lived in the namespace only; --one-file-system in case one did not.
    [ -z "$work" ] || [ -n "$keep" ] || rm -rf --one-file-system "$work"
    [ -z "$sources_dir" ] || rm -rf "$sources_dir" "$base.part"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# The Debian mirror this machine's apt already uses (for its own release and its security
# updates), so that the base comes from the same place; deb.debian.org when there is none.
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=
security=
while IFS='|' read -r origin release uri; do
    [ -z "$origin" ] || [ "$origin" = Debian ] || continue
    if [ -z "$mirror" ] && [ "$release" = "$host_release" ]; then
        mirror=${uri%/}
    elif [ -z "$security" ] && [ "$release" = "$host_release-security" ]; then
        security=${uri%/}
    fi
done < <([ -n "$host_release" ] &&
    apt-get indextargets --format '$(ORIGIN)|$(RELEASE)|$(REPO_URI)' 'Identifier: Packages' |
    sort -u)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

# The host's debian-archive-keyring (bookworm's and later) holds both releases' keys; inside, apt's
# own dependency debian-archive-keyring puts the same file in the same place.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# Passes side by side (the test pass and the web build) make the base once: the one that comes
# second waits for the first's, then finds it made.
mkdir -p "$cache"
exec 8>"$base.lock"
flock 8
# A fresh system is today's: the base is made anew when it came from another mirror or is more
# than a week old, so that its own packages (libc, apt, dpkg) are the release's current ones, as
# on a machine installed now, whatever day the cache was filled.
recipe="$suite $mirror $security minbase"
if [ ! -s "$base" ] || [ "$(cat "$base.stamp" 2>/dev/null)" != "$recipe" ] ||
    [ -n "$(find "$base" -mtime +6)" ]; then
    rm -f "$base" "$base.stamp"
    # mmdebstrap names the base's sources after this file.
    sources_dir=$(mktemp -d)
    sources=$sources_dir/debian.sources
    cat >"$sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: $keyring
SOURCES
    echo "$name: making the $suite base from $mirror into $base"
    started=$SECONDS
    status=0
    mmdebstrap --mode=root --variant=minbase --format=tar "$suite" "$base.part" "$sources" ||
        status=$?
    if [ "$status" -ne 0 ]; then
        echo "$name: mmdebstrap failed ($status)" >&2
        exit "$status"
    fi
    mv "$base.part" "$base"
    echo "$recipe" >"$base.stamp"
    rm -rf "$sources_dir"
    sources_dir=
    echo "$name: base made in $((SECONDS - started)) s"
fi
exec 8>&-

# On disk rather than in /tmp, which may be memory: the system and both builds take some 3 GB.
if [ -n "$keep" ]; then
    work=$keep
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/var/tmp}/zartelio-$name-XXXXXX")
fi

root=$work/root
if [ ! -d "$root" ]; then
    mkdir "$root.part"
    tar -C "$root.part" --numeric-owner -xpf "$base"
    mv "$root.part" "$root"
fi
# This tree's tracked files as they are now, without .git and without build folders.
rm -rf "$root/root/zartelio"
mkdir "$root/root/zartelio"
git -c safe.directory="$PWD" ls-files -z --cached |
    while IFS= read -r -d '' file; do
        if [ -e "$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar --null -T - -cf - | tar -C "$root/root/zartelio" -xf -
# slirp4netns answers there for this machine's resolver.
rm -f "$root/etc/resolv.conf"
echo "nameserver 10.0.2.3" >"$root/etc/resolv.conf"

# Runs inside the new namespaces as their process 1: a /dev of its own with only the
# usual devices, its own pseudo-terminals and shared memory, sysfs read-only, /proc of the new
# PID namespace, a /tmp in memory.
inside='
set -euo pipefail
root=$1
cache=$2
display=$3
shift 3
# The root a mount point of its own, as on a machine, so that an unshare inside can make its
# mounts private; /proc then on top of it.
mount --bind "$root" "$root"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
# The X server of this machine (--display), with a lock naming this shell, which lives as long
# as the system, so that an X server started inside takes another number.
if [ -n "$display" ]; then
    mkdir -m 1777 "$root/tmp/.X11-unix"
    touch "$root/tmp/.X11-unix/X$display"
    mount --bind "/tmp/.X11-unix/X$display" "$root/tmp/.X11-unix/X$display"
    printf "%10d\n" 1 >"$root/tmp/.X$display-lock"
fi
# The network: slirp4netns makes the way out from outside; wait for its default route.
for _ in $(seq 600); do
    grep -q "^tap0[[:space:]]00000000" /proc/net/route && break
    sleep 0.1
done
if ! grep -q "^tap0[[:space:]]00000000" /proc/net/route; then
    echo "$0: no network (slirp4netns)" >&2
    exit 1
fi
# The cache the command builds into, kept between runs (--cache).
if [ -n "$cache" ]; then
    mkdir -p "$root/root/.cache/zartelio"
    mount --bind "$cache" "$root/root/.cache/zartelio"
fi
# This shell stays process 1, so the command is an ordinary process, as on a machine.
status=0
chroot "$root" env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/zartelio && exec \"\$@\"" command "$@" || status=$?
# What the tests left running; it ends with this shell.
for process in "$root"/proc/[0-9]*; do
    [ "${process##*/}" = 1 ] && continue
    command=()
    mapfile -d "" command 2>/dev/null <"$process/cmdline" || true
    echo "$0: left running: ${process##*/} ${command[*]}"
done
exit "$status"
'

echo "$name: ${command[*]} on $suite in $root"
started=$SECONDS
status=0
shared=
if [ -n "$share_cache" ]; then
    mkdir -p "$cache"
    shared=$cache
fi
unshare --mount --pid --net --fork --kill-child bash -c "$inside" "$name" "$root" "$shared" \
    "$display" "${command[@]}" </dev/null &
inner=$!
# The new network namespace, once unshare has made it: its loopback up, and a way out.
for _ in $(seq 600); do
    [ "$(readlink "/proc/$inner/ns/net")" != "$(readlink /proc/self/ns/net)" ] && break
    sleep 0.05
done
nsenter --target "$inner" --net ip link set lo up
slirp4netns --configure --mtu=65520 --disable-host-loopback "$inner" tap0 >"$work/slirp4netns.log" 2>&1 &
slirp=$!
wait "$inner" || status=$?
inner=
kill "$slirp" 2>/dev/null
wait "$slirp" 2>/dev/null || true
slirp=
echo "$name: ${command[*]} exited with $status after $((SECONDS - started)) s"
if [ "$status" -eq 0 ]; then
    # What the command made, owned as the checkout is (sudo made it root's).
    owner=$(stat -c %u:%g .)
    for out in "${outs[@]}"; do
        rm -rf "./$out"
        mkdir -p "$(dirname "./$out")"
        cp -a "$root/root/zartelio/$out" "./$out"
        chown -R "$owner" "./$out"
        echo "$name: copied $out out"
    done
fi
exit "$status"
