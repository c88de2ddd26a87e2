#!/usr/bin/env bash
# cmake --install into a fresh prefix P gives the expected tree: the programs
# and tools in P/bin, the sample venues in P/share/vantor-render exactly as
# the build wrote them, a desktop entry per program that validates and
# starts the program in that folder, its icons at their stated sizes, a man
# page per program and tool that renders without warnings, the copyright and
# changelog. The installed tools answer --version, and the installed
# programs, started in the installed venue folder, show their start golden
# images (program_e2e's check, run on the installed files).
# usage: check_install.sh BUILD_DIR PROGRAM_E2E VERSION TOOL...
set -uo pipefail

build=$1 e2e=$2 version=$3
shift 3
tools=("$@")
programs=(hockey_arena basketball_arena)
declare -A venue_of=([hockey_arena]=hockey [basketball_arena]=basketball)
declare -A folder_of=([hockey_arena]=Hockey [basketball_arena]=BasketBall)
icon_sizes=(48 128 256)

prefix=$(mktemp -d "${TMPDIR:-/tmp}/vantor-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  fail "cmake --install failed"
  exit 1
fi
rm -f "$prefix.log"

# The whole tree, file by file, apart from the venues (compared below).
expected=(share/doc/vantor-render/copyright share/doc/vantor-render/changelog.gz)
for p in "${programs[@]}" "${tools[@]}"; do
  expected+=("bin/$p" "share/man/man1/$p.1.gz")
done
for p in "${programs[@]}"; do
  icon=vantor-render-${venue_of[$p]}
  expected+=("share/applications/$icon.desktop")
  for s in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${s}x$s/apps/$icon.png"); done
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$prefix" && find . -path ./share/vantor-render -prune -o -type f -print | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the expected list (< expected, > installed)"
diff -r --exclude=.stamp "$build/data" "$prefix/share/vantor-render" >/dev/null ||
  fail "share/vantor-render is not the build's sample venues"

for p in "${programs[@]}"; do
  [[ -x "$prefix/bin/$p" ]] || fail "bin/$p is not executable"
  icon=vantor-render-${venue_of[$p]}
  desktop=$prefix/share/applications/$icon.desktop
  desktop-file-validate "$desktop" || fail "$desktop does not validate"
  field() { sed -n "s/^$1=//p" "$desktop"; }
  [[ $(field Exec) == "$prefix/bin/$p" ]] || fail "$desktop: Exec=$(field Exec)"
  [[ $(field Path) == "$prefix/share/vantor-render" ]] || fail "$desktop: Path=$(field Path)"
  [[ -d "$(field Path)/${folder_of[$p]}" ]] || fail "$desktop: no ${folder_of[$p]}/ in Path"
  [[ $(field Icon) == "$icon" ]] || fail "$desktop: Icon=$(field Icon)"
  for s in "${icon_sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${s}x$s/apps/$icon.png
    file "$png" | grep -q "PNG image data, $s x $s," || fail "$png: $(file -b "$png")"
  done
done

for t in "${tools[@]}"; do
  out=$("$prefix/bin/$t" --version 2>&1)
  [[ $out == "$t (Vantor Render) $version" ]] || fail "bin/$t --version: $out"
done

# The programs' pages name the installed venue folder, one word that troff
# cannot break: the pages are rendered for warnings at 80 columns beside the
# prefix's own length, so that a long TMPDIR does not make the word too long.
width=$((80 + ${#prefix}))
for p in "${programs[@]}" "${tools[@]}"; do
  page=$prefix/share/man/man1/$p.1.gz
  warnings=$(MANWIDTH=$width LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man -l $page: $warnings"
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null)
  grep -q "^NAME" <<<"$text" && grep -q "^ *$p - " <<<"$text" ||
    fail "man -l $page shows no NAME line for $p"
  grep -q "Vantor Render $version" <<<"$text" || fail "man -l $page does not show version $version"
done
for p in "${programs[@]}"; do
  MANWIDTH=250 LC_ALL=C.UTF-8 man -l "$prefix/share/man/man1/$p.1.gz" 2>/dev/null |
    grep -q "cd $prefix/share/vantor-render && $p" || fail "$p.1 does not name the venue folder"
done

# The installed programs in the installed venue folder, on a virtual X server.
VANTOR_INSTALLED_PREFIX=$prefix xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$e2e" \
  --gtest_filter='Programs/ProgramE2E.SampleVenueShowsTheStartGoldenImage/*' ||
  fail "the installed programs do not show their start golden images"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree under a fresh prefix: all checks passed"
