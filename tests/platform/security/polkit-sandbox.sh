#!/bin/sh
# Runs a command in a private mount namespace (start it under `unshare -m`) in which
# the machine's polkit setup is replaced by the test's: its own system message bus,
# its own polkitd, the given action file, and two accounts that exist only here
# (qvuser, an ordinary user, and qvadmin, an administrator with a known password).
# Its root is a folder of its own into which the machine's top-level entries are
# bound, with the Dock's resource folder beside them. Nothing outside the namespace
# changes; the mounts end with it.
#   polkit-sandbox.sh WORKDIR polkit|nobus POLICY COMMAND...
# "nobus" leaves /run/dbus empty: no authorisation service at all.
set -eu
work=$1 mode=$2 policy=$3
shift 3

mount --make-rprivate /

# The Dock's resource folder, which the editor looks for before it asks for rights,
# exists only in this namespace: the root becomes a fresh folder with the machine's
# top-level entries bound into it, as bubblewrap lays one out (bubblewrap itself sets
# no-new-privileges, under which pkexec cannot run). Nothing is made at the real root.
root="$work/root"
mkdir -p "$root"
mount -t tmpfs tmpfs "$root"
for entry in /* /.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry#/}
    if [ -L "$entry" ]; then
        ln -s "$(readlink "$entry")" "$root/$name"
    elif [ -d "$entry" ]; then
        mkdir "$root/$name" && mount --rbind "$entry" "$root/$name"
    else
        : >"$root/$name" && mount --bind "$entry" "$root/$name"
    fi
done
mkdir -p "$root/System/Library/CoreServices/Dock.app/Contents/Resources" "$root/.old-root"
cd "$root"
pivot_root . .old-root
cd /
umount -l /.old-root
rmdir /.old-root
mkdir -p "$work/dbus" "$work/actions"
mount --bind "$work/dbus" /run/dbus

cp /usr/share/polkit-1/actions/* "$work/actions/" 2>/dev/null || true
cp "$policy" "$work/actions/"
mount --bind "$work/actions" /usr/share/polkit-1/actions

cp /etc/passwd /etc/shadow /etc/group "$work/"
cat >> "$work/passwd" <<USERS
qvuser:x:64001:64001:Trash editor test user:/nonexistent:/bin/sh
qvadmin:x:64002:64002:Trash editor test administrator:/nonexistent:/bin/sh
USERS
# The administrator's password is "qv-admin-password".
cat >> "$work/shadow" <<'SHADOW'
qvuser:!:19000:0:99999:7:::
qvadmin:$6$trasheditortest$nnSiAaKHMeDPC.Nn.HVx13RrSkM8IKQWyhNjFpix2W96VAeOcfHkfTRro7B9FC/FYwhnC2p.heLxbQThyCNAY1:19000:0:99999:7:::
SHADOW
# polkit's default rule takes the members of "sudo" as administrators: only qvadmin.
sed -i 's/^sudo:.*/sudo:x:27:qvadmin/' "$work/group"
printf 'qvuser:x:64001:\nqvadmin:x:64002:\n' >> "$work/group"
for file in passwd shadow group; do mount --bind "$work/$file" "/etc/$file"; done

bus= authority=
stop() {
    [ -n "$authority" ] && kill "$authority" 2>/dev/null || true
    [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
}
trap stop EXIT INT TERM
if [ "$mode" = polkit ]; then
    dbus-daemon --system --nofork --nopidfile --nosyslog 2>/dev/null &
    bus=$!
    tries=0
    until [ -S /run/dbus/system_bus_socket ]; do
        tries=$((tries + 1)); [ $tries -lt 100 ] || { echo "no system bus" >&2; exit 125; }
        sleep 0.05
    done
    /usr/lib/polkit-1/polkitd --no-debug 2>/dev/null &
    authority=$!
    # Ready once pkcheck gets an answer from polkitd rather than "no service" (126).
    tries=0
    while pkcheck --action-id org.freedesktop.policykit.exec --process $$ >/dev/null 2>&1; [ $? -eq 126 ]; do
        tries=$((tries + 1)); [ $tries -lt 100 ] || { echo "no polkitd" >&2; exit 125; }
        sleep 0.05
    done
fi
set +e
"$@"
status=$?
exit $status
