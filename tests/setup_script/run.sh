#!/usr/bin/env bash
# What scripts/run and scripts/setup ask apt for, with stand-ins for apt-get and dpkg-query
# first on PATH: dpkg-query reports every package missing (or, for the last case, every one
# installed); apt-get records what it is asked, writes apt's status lines for a long install
# and then fails, so that nothing is installed and the scripts stop there.
#   - scripts/run asks for the program's own packages and none of the suites' hosts;
#   - scripts/setup --suites asks for those and the hosts as well;
#   - the install shows its progress in a few lines, and its failure fails setup;
#   - on a machine that has every package, setup prints nothing and asks apt for nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "setup script: FAILED: $*" >&2; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >>"$STANDIN_LOG"
case " $* " in *" install "*) ;; *) exit 0 ;; esac
case " $* " in *" APT::Status-Fd=1 "*) ;; *) exit 100 ;; esac
# phase KIND ITEM TEXT OTHER: 401 status lines of one phase (ITEM a format of the step's
# number), each after another of apt's lines.
phase() {
  i=0
  while [ $i -le 400 ]; do
    echo "$4 $i"
    echo "$1:$(printf "$2" $i):$((i / 4)).5000:$3 $i"
    i=$((i + 1))
  done
}
phase dlstatus %d "Retrieving file" "Get:"
phase pmstatus package-%d:amd64 "Installing package" "Setting up package"
echo "E: the stand-in installs nothing" >&2
exit 100
STANDIN
printf '#!/bin/sh\n[ -z "$STANDIN_INSTALLED" ] || printf "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export STANDIN_LOG="$work/apt.log" STANDIN_INSTALLED=""

# The hosts and tools only the suites run under: none of them is the program's.
suite_hosts="gnome-shell gnome-shell-extension-appindicator plasma-desktop plasma-workspace kwin-x11
  kwin-wayland xdg-desktop-portal-kde sway waybar weston mate-panel lxqt-panel xfce4-panel xfwm4
  i3-wm openbox trayer chromium webkit2gtk-driver xvfb xdotool wayvnc grim tesseract-ocr clang
  xcompmgr libgtest-dev"
# What building and running the program cannot do without.
program_needs="g++ cmake libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev libsodium-dev
  postgresql fonts-inter xdg-utils dbus"

# asked_for COMMAND...: runs it with the stand-ins, which must make it fail at the install,
# and prints the packages it asked to install, one a line.
asked_for() {
  local status=0
  : >"$STANDIN_LOG"
  PATH="$work/bin:$PATH" "$@" >"$work/out" 2>&1 </dev/null || status=$?
  [ "$status" != 0 ] || { cat "$work/out" >&2; fail "$* passed although apt failed"; }
  { grep -E '(^| )install ' "$STANDIN_LOG" || true; } | tr ' ' '\n' |
    { grep -v -e '^-' -e '=' -e '^install$' -e '^$' || true; } | sort -u
}

# scripts/run, as a new user starts it.
asked=$(asked_for bash "$root/scripts/run")
[ -n "$asked" ] || { cat "$work/out" >&2; fail "scripts/run asked apt to install nothing"; }
for package in $suite_hosts; do
  ! grep -qxF "$package" <<<"$asked" || fail "scripts/run asks to install $package, which only the suites use"
done
for package in $program_needs; do
  grep -qxF "$package" <<<"$asked" || fail "scripts/run does not ask for $package, which the program needs"
done
grep -q "^setup: installing $(wc -l <<<"$asked") packages" "$work/out" ||
  { cat "$work/out" >&2; fail "setup does not say how many packages it installs"; }
echo "setup script: scripts/run asks for the program's $(wc -l <<<"$asked") packages, none of the suites' hosts"

# The test command's set: the program's packages and the suites' hosts.
suites_asked=$(asked_for bash "$root/scripts/setup" --suites)
for package in $program_needs $suite_hosts; do
  grep -qxF "$package" <<<"$suites_asked" || fail "scripts/setup --suites does not ask for $package"
done
echo "setup script: scripts/setup --suites asks for those and the suites' hosts ($(wc -l <<<"$suites_asked") packages)"

# The install's progress: both phases, each at a few steps, none of apt's other lines.
progress=$(grep -E '^setup: +[0-9]+% ' "$work/out" || true)
downloads=$(grep -c 'Retrieving file' <<<"$progress" || true)
installs=$(grep -c 'Installing package' <<<"$progress" || true)
if [ "$downloads" -lt 5 ] || [ "$downloads" -gt 11 ] || [ "$installs" -lt 5 ] || [ "$installs" -gt 11 ] ||
  grep -q -e '^Get:' -e '^Setting up' "$work/out"; then
  cat "$work/out" >&2
  fail "the install's progress is not shown in a few lines ($downloads of the download, $installs of the install)"
fi
grep -q 'the stand-in installs nothing' "$work/out" || fail "apt's error is not shown"
echo "setup script: the install shows its progress in $((downloads + installs)) lines, and its failure fails setup"

# A machine that has everything: nothing to say, nothing to install.
: >"$STANDIN_LOG"
STANDIN_INSTALLED=1 PATH="$work/bin:$PATH" bash "$root/scripts/setup" --suites >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; fail "setup failed with every package installed"; }
[ ! -s "$work/out" ] || { cat "$work/out" >&2; fail "setup printed something with every package installed"; }
[ ! -s "$STANDIN_LOG" ] || fail "setup called apt-get with every package installed: $(cat "$STANDIN_LOG")"
echo "setup script: with every package installed it is silent"
