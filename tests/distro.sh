#!/usr/bin/env bash
# tests/distro.sh KIND VERSION TARBALL WORK: the source tarball TARBALL
# rebuilt in the new folder WORK as a distribution rebuilds it, from the
# recipe in its packaging/, with the distribution's own tools and flags and
# no patch:
#
#   rpm   rpmbuild -ba of packaging/murvant.spec with Fedora's macros
#         (fedora.macros), debug packages on
#   deb   dpkg-buildpackage -b of packaging/debian/ as debian/, with dh, then
#         lintian and blhc
#   arch  what makepkg does with packaging/PKGBUILD: Arch's flags,
#         CMAKE_BUILD_TYPE=None (makepkg itself is not in Debian)
#
# Each recipe must be at VERSION, project()'s. Each build runs the tests,
# and each compile and link line of the tool must carry the flags of the
# project's presets exactly as often as the distribution's flags do: the
# project adds none of them beside theirs. Status 77, a skip, when a tool
# is missing, with the package that has it; with MURVANT_REQUIRE=1, a
# failure.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: tests/distro.sh rpm|deb|arch VERSION TARBALL WORK" >&2; exit 2; }
kind=$1 version=$2 tarball=$3 work=$4
name=murvant-$version-Source
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
require=${MURVANT_REQUIRE:-}
# The rebuilds run the tests as a distribution's build does: they mount
# nothing and require nothing, whatever this run was asked.
unset MURVANT_MOUNT MURVANT_REQUIRE
need() { # need PACKAGE TOOL...: skip unless every TOOL is on PATH
  local package=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    [ "$require" != 1 ] || fail "MURVANT_REQUIRE=1, and $tool is not installed (Debian package $package)"
    skip "no $tool here (Debian package $package)"
  done
}
recipe_version() { # recipe_version RECIPE VERSION: the recipe's version is project()'s
  [ "$2" = "$version" ] || fail "packaging/$1 is at version '$2', project() at $version: give both the same"
}
show() { # show LOG: its end, for a failure
  tail -n 60 "$1" >&2
}

# The optimisation, hardening and path mapping of the project's presets
# (CMakePresets.json), and the Release build type's -O3.
compile_own=(-O3 _FORTIFY_SOURCE= -ffile-prefix-map= -fstack-protector-strong -fstack-clash-protection -fcf-protection)
link_own=(-z,relro -z,now)
count() { grep -o -F -e "$1" <<< "$2" | wc -l; }
check_lines() { # check_lines LOG COMPILE-FLAGS LINK-FLAGS: the tool's compile and link lines in LOG
  local log=$1 compile link flag
  # A path with a space in it is quoted on the line; a line that is not
  # there is reported below, not ended by set -e.
  compile=$(grep -E -e ' -c ("[^"]*|[^ ]*)/src/sys\.cpp"?$' "$log" | head -n 1) || true
  link=$(grep -E -e 'CMakeFiles/murvant_objects\.dir/src/sys\.cpp\.o .*-o murvant( |$)' "$log" | head -n 1) || true
  [ -n "$compile" ] && [ -n "$link" ] || fail "no compile or link line of murvant in $log"
  for flag in "${compile_own[@]}"; do
    [ "$(count "$flag" "$compile")" -eq "$(count "$flag" "$2")" ] ||
      fail "src/sys.cpp is compiled with $flag $(count "$flag" "$compile") times, the distribution gives it $(count "$flag" "$2") times: $compile"
  done
  for flag in "${link_own[@]}"; do
    [ "$(count "$flag" "$link")" -eq "$(count "$flag" "$3")" ] ||
      fail "murvant is linked with $flag $(count "$flag" "$link") times, the distribution gives it $(count "$flag" "$3") times: $link"
  done
  echo "compile line of src/sys.cpp: $compile"
  echo "link line of murvant: $link"
  echo "$kind: the tool's compile and link lines carry none of the presets' flags beside the distribution's"
}

case $work in
*[[:space:]]*)
  # rpmbuild splits its source paths at spaces, and -ffile-prefix-map,
  # which Arch's flags give, takes no space in its folder either.
  [ "$kind" = deb ] || skip "the folder $work has white space in its path, which $kind's build cannot take"
  ;;
esac
rm -rf "$work"
mkdir -p "$work"

case $kind in
rpm)
  need rpm rpmbuild
  need debugedit find-debuginfo
  need elfutils eu-strip
  # find-debuginfo copies the sources for the debugsource package with it.
  need cpio cpio
  top=$work/rpmbuild
  mkdir -p "$top/SOURCES" "$top/SPECS"
  cp "$tarball" "$top/SOURCES/"
  recipe=$top/SPECS/murvant.spec
  tar -xzf "$tarball" -O "$name/packaging/murvant.spec" > "$recipe"
  # Fedora's macros, copied where rpm takes their path, with no space.
  cp "$here/fedora.macros" "$here/fedora-debuginfo.macros" "$work/"
  macros=(--load "$work/fedora.macros")
  # rpm 4.20 makes the debug packages itself; before it, Fedora's override
  # of %install does, which rpm 4.20 cannot take.
  rpm_version=$(rpm --version | sed 's/^RPM version //')
  if [ "$(printf '%s\n' 4.20 "$rpm_version" | sort -V | head -n 1)" != 4.20 ]; then
    macros+=(--load "$work/fedora-debuginfo.macros")
  fi
  recipe_version murvant.spec "$(rpmspec -q --qf '%{VERSION}\n' --srpm "$recipe")"
  optflags=$(rpm "${macros[@]}" --eval '%{optflags}')
  ldflags=$(rpm "${macros[@]}" --eval '%{build_ldflags}')
  log=$work/rpmbuild.log
  # --nodeps: the build requirements are Fedora's package names.
  if ! rpmbuild -ba --nodeps "${macros[@]}" --define "_topdir $top" \
    --define "_smp_ncpus_max $jobs" "$recipe" > "$log" 2>&1; then
    show "$log"
    fail "rpmbuild -ba failed (log: $log)"
  fi
  check_lines "$log" "$optflags" "$ldflags"
  arch=$(rpm --eval '%{_arch}')
  rpms=$top/RPMS/$arch
  for package in murvant murvant-debuginfo murvant-debugsource; do
    [ -f "$rpms/$package-$version-1.$arch.rpm" ] || fail "rpmbuild made no $package"
  done
  rpm -qlp "$rpms/murvant-debugsource-$version-1.$arch.rpm" | grep -E '/src/sys\.cpp$' ||
    fail "the debugsource package lacks src/sys.cpp"
  flags=$(rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpms/murvant-$version-1.$arch.rpm")
  echo "$flags"
  grep -qx 'l /usr/share/licenses/murvant/LICENSE' <<< "$flags" || fail "the license is not marked %license"
  grep -E 'tests passed|tests failed' "$log"
  echo "rpmbuild -ba: $(cd "$top" && ls RPMS/*/*.rpm SRPMS/*.rpm | tr '\n' ' ')"
  ;;

deb)
  need dpkg-dev dpkg-buildpackage
  need debhelper dh
  need lintian lintian
  need blhc blhc
  tar -xzf "$tarball" -C "$work"
  src=$work/$name
  # The project's debian/, as a packager takes it.
  cp -R "$src/packaging/debian" "$src/debian"
  recipe_version debian/changelog "$(cd "$src" && dpkg-parsechangelog -S Version)"
  log=$work/build.log
  if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) > "$log" 2>&1; then
    show "$log"
    fail "dpkg-buildpackage -us -uc -b failed (log: $log)"
  fi
  buildflags() { (cd "$src" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
  check_lines "$log" "$(buildflags CPPFLAGS) $(buildflags CXXFLAGS)" "$(buildflags LDFLAGS)"
  grep -E 'tests passed|tests failed' "$log"
  # BIND_NOW is asked for (hardening=+all); PIE is Debian's gcc's default,
  # for which dpkg-buildflags adds no flag for blhc to see.
  findings=$(blhc --bindnow "$log") || fail "blhc --bindnow: $findings"
  [ -z "$findings" ] || fail "blhc --bindnow: $findings"
  echo "blhc --bindnow: nothing"
  debs=("$work"/*.deb)
  dpkg-deb -c "$work/murvant_${version}_$(dpkg --print-architecture).deb"
  # Its tags are on standard output; standard error has its complaint
  # about running as root, in CI. The one tag left out is about this
  # debian/, not murvant: a first upload to Debian closes its ITP bug.
  status=0
  tags=$(lintian -I --pedantic --suppress-tags initial-upload-closes-no-bugs "${debs[@]}" 2> "$work/lintian.err") || status=$?
  [ "$status" -le 1 ] || { cat "$work/lintian.err" >&2; fail "lintian failed: status $status"; }
  [ -z "$tags" ] || fail "lintian -I --pedantic: $tags"
  echo "lintian -I --pedantic $(cd "$work" && echo *.deb): no tags"
  ;;

arch)
  need cmake cmake
  need g++ g++
  # makepkg: the tarball unpacked into srcdir; build, check and package
  # run in srcdir under set -e, with makepkg.conf's flags for x86_64, the
  # debug and lto options on, as Arch has them.
  srcdir=$work/src
  pkgdir=$work/pkg/murvant
  mkdir -p "$srcdir" "$pkgdir"
  tar -xzf "$tarball" -C "$srcdir"
  cp "$srcdir/$name/packaging/PKGBUILD" "$work/PKGBUILD"
  recipe_version PKGBUILD "$(source "$work/PKGBUILD" && echo "$pkgver")"
  CFLAGS="-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
  CXXFLAGS="$CFLAGS -Wp,-D_GLIBCXX_ASSERTIONS"
  LDFLAGS="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs"
  debug="-g -ffile-prefix-map=$srcdir=/usr/src/debug/murvant"
  CFLAGS+=" $debug -flto=auto" CXXFLAGS+=" $debug -flto=auto" LDFLAGS+=" -flto=auto"
  export CFLAGS CXXFLAGS LDFLAGS srcdir pkgdir
  log=$work/makepkg.log
  for step in build check package; do
    if ! (cd "$srcdir" && set -eE && source "$work/PKGBUILD" && "$step") >> "$log" 2>&1; then
      show "$log"
      fail "the PKGBUILD's $step() failed (log: $log)"
    fi
  done
  check_lines "$log" "$CXXFLAGS" "$LDFLAGS"
  ! grep -E 'warning:' "$log" || fail "the build warned (log: $log)"
  echo "no warning in the build: no _FORTIFY_SOURCE redefined"
  grep -E 'tests passed|tests failed' "$log"
  licenses=$(cd "$pkgdir" && find . -type f -iname 'LICENSE*' | sort)
  [ "$licenses" = "./usr/share/licenses/murvant/LICENSE" ] || fail "the package's license files: $licenses"
  echo "the package holds: $(cd "$pkgdir" && find . -type f | sort | tr '\n' ' ')"
  got=$("$pkgdir/usr/bin/murvant" 1 -1 256)
  [ "$got" = "0x00,0x01,0xFF,0xFF,0x00,0x100," ] || fail "the packaged murvant printed '$got'"
  ;;

*)
  echo "tests/distro.sh: no such kind '$kind': rpm, deb or arch" >&2
  exit 2
  ;;
esac
