#!/usr/bin/env bash
# The Debian package CPack writes from this build: its name, its control
# fields with a Depends: computed from the programs' libraries, its contents
# at /usr, the files unpacked into a throwaway root (stripped programs, a
# desktop entry starting the program in /usr/share/vantor-render, a tool
# that runs), and lintian without errors (its warnings are printed).
# usage: check_deb.sh BUILD_DIR VERSION TOOL...
set -uo pipefail

build=$1 version=$2
shift 2
tools=("$@")
programs=(hockey_arena basketball_arena)

out=$(mktemp -d "${TMPDIR:-/tmp}/vantor-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
deb=$out/vantor-render_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "FAIL: no $deb" >&2; ls "$out" >&2; exit 1; }

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[[ $(field Package) == vantor-render ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
# What the programs link, as dpkg-shlibdeps names it, with the versions the
# shlibs files give.
for lib in 'libc6 (>= ' libgl1 libglu1-mesa 'libsdl2-2.0-0 (>= ' 'libstdc++6 (>= '; do
  [[ $depends == *"$lib"* ]] || fail "Depends: lacks $lib"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for p in "${programs[@]}" "${tools[@]}"; do
  grep -qx "./usr/bin/$p" <<<"$contents" || fail "no /usr/bin/$p in the package"
  grep -qx "./usr/share/man/man1/$p.1.gz" <<<"$contents" || fail "no man page of $p in the package"
done
for f in ./usr/share/vantor-render/Hockey/ ./usr/share/vantor-render/BasketBall/ \
  ./usr/share/applications/vantor-render-hockey.desktop \
  ./usr/share/applications/vantor-render-basketball.desktop \
  ./usr/share/icons/hicolor/256x256/apps/vantor-render-hockey.png \
  ./usr/share/doc/vantor-render/copyright ./usr/share/doc/vantor-render/changelog.gz; do
  grep -qx "$f" <<<"$contents" || fail "no $f in the package"
done

root=$out/root
dpkg-deb -x "$deb" "$root"
for p in "${programs[@]}" "${tools[@]}"; do
  file "$root/usr/bin/$p" | grep -q ', stripped' || fail "/usr/bin/$p is not stripped"
done
grep -qx 'Path=/usr/share/vantor-render' "$root/usr/share/applications/vantor-render-hockey.desktop" ||
  fail "the hockey desktop entry does not start in /usr/share/vantor-render"
grep -qx 'Exec=/usr/bin/hockey_arena' "$root/usr/share/applications/vantor-render-hockey.desktop" ||
  fail "the hockey desktop entry does not run /usr/bin/hockey_arena"
got=$("$root/usr/bin/scene_info" "$root/usr/share/vantor-render/Hockey/Glass.ml" 2>&1 | tail -n 1)
[[ $got == *", ok" ]] || fail "the unpacked scene_info on the unpacked venue: $got"

# lintian's own scratch files (a Berkeley DB among them) go into a folder of
# ours, removed with the rest.
mkdir "$out/tmp"
report=$(TMPDIR=$out/tmp lintian "$deb" 2>/dev/null)
[[ -n $report ]] && echo "lintian:" && echo "$report"
grep -q '^E: ' <<<"$report" && fail "lintian reports errors"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "Debian package $(basename "$deb"): all checks passed"
