#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a packager would, and uses
# what was installed from a directory that is neither the source nor the
# build tree: the programs, the examples, the manual pages and the desktop
# entry.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=/opt/tovaro-install-test
stage=$(mktemp -d)
away=$(mktemp -d)
trap 'rm -rf "$stage" "$away"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"
examples="$root/share/tovaro/examples"

# The programs, each with its manual page; the examples with the shell's
# description file; the desktop entry with its icon.
programs=(tov tovcfg)
[ -e "$build/bin/vantov" ] && programs+=(vantov)
for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
  [ -f "$root/share/man/man1/$program.1" ] || fail "the manual page of $program is not installed"
done
for file in DEMO.SND DRUM.SND SYNTH.SND SWEEP.SND BELL.SND ZAP.SND vantov.dat; do
  [ -f "$examples/$file" ] || fail "share/tovaro/examples/$file is not installed"
done
desktop="$root/share/applications/tovaro.desktop"
[ -f "$desktop" ] || fail "the desktop entry is not installed"
[ -f "$root/share/icons/hicolor/scalable/apps/tovaro.svg" ] || fail "the icon is not installed"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"

# Every manual page, installed or not, renders without a warning.
for page in "$build"/dist/man/*.1 "$root"/share/man/man1/*.1; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The installed tov plays an installed example, started from elsewhere.
cd "$away"
TOV_HOST=headless TOV_AUDIO_OUT=sound.wav "$root/bin/tov" "$examples/DEMO.SND" /P \
  || fail "the installed tov /P ended with $?"
[ -n "$(tail -c +45 sound.wav | tr -d '\000')" ] || fail "the installed tov played nothing"

# The desktop entry's command, with the installed paths moved into the
# stage, opens the editor on the installed examples (File > Exit ends it).
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
eval "command=($exec_line)"
[ "${command[0]}" = "$prefix/bin/tov" ] || fail "the desktop entry starts ${command[0]}"
for i in "${!command[@]}"; do command[i]="$stage${command[i]}"; done
TOV_HOST=headless TOV_KEYS="F1 E" TOV_DUMP=dump "${command[@]}" >/dev/null \
  || fail "the desktop entry's command ended with $?"
grep -q '"name": "DEMO.SND    "' dump/state.json || fail "the desktop entry did not open DEMO.SND"
grep -q '"name": "SYNTH.SND   "' dump/state.json || fail "the desktop entry did not open SYNTH.SND"
echo "installed into DESTDIR and run from $away: ok"
