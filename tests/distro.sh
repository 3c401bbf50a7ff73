#!/usr/bin/env bash
# tests/distro.sh KIND VERSION TARBALL WORK: the source tarball TARBALL
# rebuilt in the new folder WORK as a distribution rebuilds it, with its
# own tools and flags and no patch:
#
#   rpm   rpmbuild -ba of a minimal Fedora recipe, debug packages on
#   deb   dpkg-buildpackage -b of a minimal debian/ with dh, then lintian and blhc
#   arch  what makepkg does with a minimal PKGBUILD: Arch's flags,
#         CMAKE_BUILD_TYPE=None (makepkg itself is not in Debian)
#
# Each build runs the tests, and each compile and link line of the tool
# must carry the flags of the project's presets exactly as often as the
# distribution's flags do: the project adds none of them beside theirs. Status 77, a skip,
# when a tool is missing, with the package that has it.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: tests/distro.sh rpm|deb|arch VERSION TARBALL WORK" >&2; exit 2; }
kind=$1 version=$2 tarball=$3 work=$4
name=murvant-$version-Source
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
need() { # need PACKAGE TOOL...: skip unless every TOOL is on PATH
  local package=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "no $tool here (Debian package $package)"
  done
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
summary="Turn decimal integers into hexadecimal byte pairs"

case $kind in
rpm)
  need rpm rpmbuild
  need debugedit find-debuginfo
  need elfutils eu-strip
  top=$work/rpmbuild
  mkdir -p "$top/SOURCES" "$top/SPECS"
  cp "$tarball" "$top/SOURCES/"
  # What Fedora's redhat-rpm-config and cmake-rpm-macros give every recipe,
  # which Debian's rpm lacks: debug packages on, with their sources (the
  # debugsource package, whose file list debugedit writes), licenses in
  # /usr/share/licenses/NAME, Fedora's compiler and linker flags, and
  # %cmake and its kin.
  optflags="-O2 -g -grecord-gcc-switches -pipe -Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -m64 -mtune=generic -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection"
  ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,now"
  cat > "$work/fedora.macros" <<EOF
%_enable_debug_packages 1
%_debugsource_packages 1
%_docdir_fmt %%{NAME}
%install %{?_enable_debug_packages:%{?buildsubdir:%{debug_package}}}\\
%%install\\
%{nil}
%optflags $optflags
%build_ldflags $ldflags
%__cmake_builddir redhat-linux-build
%cmake \\
  CFLAGS="\${CFLAGS:-%{optflags}}"; export CFLAGS; \\
  CXXFLAGS="\${CXXFLAGS:-%{optflags}}"; export CXXFLAGS; \\
  LDFLAGS="\${LDFLAGS:-%{build_ldflags}}"; export LDFLAGS; \\
  cmake -S . -B "%{__cmake_builddir}" \\\\\\
    -DCMAKE_C_FLAGS_RELEASE:STRING="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE:STRING="-DNDEBUG" \\\\\\
    -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF \\\\\\
    -DCMAKE_INSTALL_PREFIX:PATH=%{_prefix} -DBUILD_SHARED_LIBS:BOOL=ON
%cmake_build cmake --build "%{__cmake_builddir}" %{?_smp_mflags} --verbose
%cmake_install DESTDIR="%{buildroot}" cmake --install "%{__cmake_builddir}"
%ctest ctest --test-dir "%{__cmake_builddir}" --output-on-failure --force-new-ctest-process %{?_smp_mflags}
EOF
  cat > "$top/SPECS/murvant.spec" <<EOF
Name:           murvant
Version:        $version
Release:        1%{?dist}
Summary:        $summary
License:        MIT
URL:            https://example.invalid/murvant
Source0:        $name.tar.gz

BuildRequires:  cmake
BuildRequires:  gcc-c++
BuildRequires:  gtest-devel

%description
murvant reads each argument as a decimal integer and writes it to standard
output as a pair of byte literals.

%prep
%autosetup -n $name

%build
%cmake -DMURVANT_BUILD_TESTS=ON
%cmake_build

%install
%cmake_install

%check
%ctest -LE exhaustive

%files
%license LICENSE
%{_bindir}/murvant
%{_mandir}/man1/murvant.1*
%{_datadir}/cmake/murvant/
EOF
  log=$work/rpmbuild.log
  # --nodeps: the build requirements are Fedora's package names.
  if ! rpmbuild -ba --nodeps --load "$work/fedora.macros" --define "_topdir $top" \
    --define "_smp_ncpus_max $jobs" "$top/SPECS/murvant.spec" > "$log" 2>&1; then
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
  mkdir -p "$src/debian/source"
  echo "3.0 (quilt)" > "$src/debian/source/format"
  cat > "$src/debian/control" <<EOF
Source: murvant
Section: utils
Priority: optional
Maintainer: murvant packagers <murvant@users.noreply.invalid>
Build-Depends: debhelper-compat (= 13), cmake, groff-base, libgtest-dev <!nocheck>, pkg-config <!nocheck>, libfuse3-dev <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no
Homepage: https://example.invalid/murvant

Package: murvant
Architecture: any
Multi-Arch: foreign
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: $summary
 murvant reads each argument as a decimal integer and writes it to
 standard output as a pair of byte literals.
EOF
  cat > "$src/debian/changelog" <<EOF
murvant ($version-1) unstable; urgency=medium

  * Packaged from the source tarball.

 -- murvant packagers <murvant@users.noreply.invalid>  $(date -R -u -d "@${SOURCE_DATE_EPOCH:-0}")
EOF
  printf '#!/usr/bin/make -f\nexport DEB_BUILD_MAINT_OPTIONS = hardening=+all\n\n%%:\n\tdh $@ --buildsystem=cmake\n\noverride_dh_auto_configure:\n\tdh_auto_configure -- -DMURVANT_BUILD_TESTS=ON\n\noverride_dh_auto_test:\n\tdh_auto_test -- ARGS+="-LE exhaustive"\n' > "$src/debian/rules"
  chmod 755 "$src/debian/rules"
  # The project's own copyright file and its lintian override (why the
  # tool has no fortified call to show), as they are.
  cp "$src/packaging/debian/copyright" "$src/debian/copyright"
  cp "$src/packaging/debian/lintian-overrides" "$src/debian/murvant.lintian-overrides"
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
  dpkg-deb -c "$work/murvant_${version}-1_$(dpkg --print-architecture).deb"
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
  cat > "$work/PKGBUILD" <<EOF
pkgname=murvant
pkgver=$version
pkgrel=1
pkgdesc="$summary"
arch=('x86_64')
url="https://example.invalid/murvant"
license=('MIT')
depends=('glibc')
makedepends=('cmake' 'gtest')
source=("\$pkgname-\$pkgver-Source.tar.gz")
sha256sums=('$(sha256sum < "$tarball" | cut -d' ' -f1)')

build() {
  cmake -B build -S "\$pkgname-\$pkgver-Source" -DCMAKE_BUILD_TYPE=None \\
    -DCMAKE_INSTALL_PREFIX=/usr -DMURVANT_BUILD_TESTS=ON -Wno-dev
  cmake --build build --verbose
}

check() {
  ctest --test-dir build --output-on-failure -LE exhaustive
}

package() {
  DESTDIR="\$pkgdir" cmake --install build
  install -Dm644 "\$pkgname-\$pkgver-Source/LICENSE" -t "\$pkgdir/usr/share/licenses/\$pkgname"
}
EOF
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
