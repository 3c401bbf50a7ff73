# Checks one kind of package made from the build tree BUILD, or a project
# that consumes murvant's, in a scratch folder WORK that it empties first:
#
#   KIND=deb       cpack -G DEB: its files, its murvant run, lintian silent,
#                  its binary hardened
#   KIND=tgz       cpack -G TGZ of a static tree: the binary static, a PIE
#                  where STATIC_PIE; BINARY, the tree's, with stack canaries
#                  and RELRO, as OBJDUMP, NM and READELF show
#   KIND=hardened  BINARY hardened as hardening-check sees it: PIE, stack
#                  protector, RELRO and BIND_NOW
#   KIND=source    the source tarball of SOURCE's last commit, named after
#                  VERSION: no build tree or .git, and it builds
#   KIND=consumer  the install found by find_package, murvant as a
#                  subdirectory, and a version too new refused
#   KIND=multiarch the package installed under Debian's multiarch library
#                  folder, found by a consumer cross-compiling for aarch64
#                  as dh configures one, whose murvant runs here
#   KIND=windows   the stripped Windows install, its exe checked by PE_CHECK
#                  (check-pe.py, "|" between its words), found by a project
#                  that cross-compiles with TOOLCHAIN and runs it under EMULATOR
#
# SOURCE is murvant's source folder. A tool that is not installed makes it
# a skip that names the tool: a line "skipped: TOOL is not installed
# (Debian: PACKAGE)", then a failure; with MURVANT_REQUIRE=1 in the
# environment, a failure that names it.
cmake_minimum_required(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/missing.cmake)
function(skip_without program package)
  find_program(found_${program} ${program})
  if(NOT found_${program})
    murvant_missing(${program} ${package})
  endif()
  set(${program} ${found_${program}} PARENT_SCOPE)
endfunction()

# run(COMMAND...): runs it in WORK, fails with its output if it fails;
# its standard output is in `out`.
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd}: status ${rc}\n${stdout}${stderr}")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
endfunction()

function(expect what got want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: '${got}', not '${want}'")
  endif()
endfunction()

# cpack(GENERATOR): makes the package into WORK, sets `package` to its
# path.
function(cpack generator)
  run(${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${WORK} -G ${generator})
  file(GLOB made LIST_DIRECTORIES false ${WORK}/*.deb ${WORK}/*.tar.gz)
  list(LENGTH made n)
  expect("packages made by cpack -G ${generator}" "${n}" 1)
  set(package ${made} PARENT_SCOPE)
endfunction()

# hardened(BINARY): its tool's fortify check counts calls, and the tool's
# one fortifiable call, poll(&p, 1, -1), has its bounds checked at compile
# time, so glibc calls plain poll, in a distribution's build too. Debian
# 12's start files are not built for CET, so no binary linked here is
# marked for it. Newer versions (devscripts 2.25) check arm64's branch
# protection too, on every architecture, which the presets do not ask
# for; older ones do not know the option, so their help is asked first
# (which exits with 1).
function(hardened binary)
  skip_without(hardening-check devscripts)
  execute_process(COMMAND ${hardening-check} --help OUTPUT_VARIABLE help ERROR_VARIABLE help)
  set(options --nofortify --nocfprotection)
  if(help MATCHES "--nobranchprotection")
    list(APPEND options --nobranchprotection)
  endif()
  run(${hardening-check} ${options} ${binary})
  message("${out}")
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

if(KIND STREQUAL "deb")
  skip_without(dpkg-deb dpkg)
  skip_without(lintian lintian)
  cpack(DEB)
  run(${dpkg-deb} -c ${package})
  foreach(f ./usr/bin/murvant ./usr/share/man/man1/murvant.1.gz ./usr/share/doc/murvant/copyright)
    string(FIND "${out}" " ${f}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the .deb lacks ${f}:\n${out}")
    endif()
  endforeach()
  run(${dpkg-deb} -x ${package} ${WORK}/root)
  run(${WORK}/root/usr/bin/murvant 1 -1)
  expect("the packaged murvant 1 -1" "${out}" "0x00,0x01,0xFF,0xFF,")
  # lintian says nothing with its status. It writes its scratch files in
  # TMPDIR, and cannot open them again under a folder whose name is not
  # ASCII (lintian 2.116): they go in a folder of their own in the
  # system's temporary folder, removed after.
  set(tmp /tmp)
  if(NOT "$ENV{TMPDIR}" STREQUAL "")
    set(tmp $ENV{TMPDIR})
  endif()
  string(RANDOM LENGTH 12 id)
  set(scratch ${tmp}/murvant-lintian-${id})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${scratch} ${lintian} -I --pedantic ${package}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${scratch})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lintian -I --pedantic: status ${rc}\n${out}${err}")
  endif()
  expect("lintian -I --pedantic" "${out}" "")
  hardened(${WORK}/root/usr/bin/murvant)
elseif(KIND STREQUAL "hardened")
  hardened(${BINARY})
elseif(KIND STREQUAL "tgz")
  skip_without(file file)
  cpack(TGZ)
  run(${CMAKE_COMMAND} -E tar xzf ${package})
  file(GLOB binary ${WORK}/murvant-*/bin/murvant)
  run(${file} -b ${binary})
  # No loader; a static PIE, loaded at a random address, where the C
  # library can start one (STATIC_PIE).
  if(STATIC_PIE)
    set(linked "static-pie linked")
  else()
    set(linked "statically linked")
  endif()
  if(NOT out MATCHES "${linked}")
    message(FATAL_ERROR "the tarball's bin/murvant is not ${linked}: ${out}")
  endif()
  file(GLOB license ${WORK}/murvant-*/share/doc/murvant/LICENSE)
  if(NOT license)
    message(FATAL_ERROR "the tarball lacks share/doc/murvant/LICENSE")
  endif()
  # Hardened as the .deb is, in the tree's unstripped BINARY, whose symbols
  # name the tool's own functions (namespaces sys and program, and the
  # unnamed one of its sources): stack canaries in some of them, whatever
  # the C library's own functions do, and RELRO.
  run(${NM} --defined-only ${BINARY})
  string(REGEX MATCHALL "[ \t](_ZN(3sys|7program|12_GLOBAL__N_1)[A-Za-z0-9_]+)\n" own "${out}")
  list(TRANSFORM own STRIP)
  list(REMOVE_DUPLICATES own)
  if(NOT own)
    message(FATAL_ERROR "${NM} finds none of the tool's own functions in ${BINARY}")
  endif()
  set(guarded "")
  foreach(function IN LISTS own)
    run(${OBJDUMP} -d --disassemble=${function} ${BINARY})
    if(out MATCHES "<__stack_chk_fail")
      list(APPEND guarded ${function})
    endif()
  endforeach()
  if(NOT guarded)
    message(FATAL_ERROR "no stack canary in any of the tool's own functions (${own}): built without -fstack-protector-strong")
  endif()
  run(${READELF} -lW ${BINARY})
  if(NOT out MATCHES "GNU_RELRO")
    message(FATAL_ERROR "${BINARY} has no GNU_RELRO segment: linked without -z relro")
  endif()
  message("${linked}; stack canaries in ${guarded}; GNU_RELRO")
elseif(KIND STREQUAL "source")
  # The source tarball of SOURCE's last commit, as packaging/release makes
  # it, named after VERSION: only what git tracks, and it builds.
  skip_without(git git)
  run(${CMAKE_COMMAND} -DGIT=${git} -DSOURCE=${SOURCE} -DVERSION=${VERSION} -DOUT=${WORK}
    -P ${SOURCE}/cmake/source-tarball.cmake)
  set(name murvant-${VERSION}-Source)
  run(${CMAKE_COMMAND} -E tar tzf ${WORK}/${name}.tar.gz)
  if(out MATCHES "/(build|\\.git)/")
    message(FATAL_ERROR "the source tarball holds build/ or .git/:\n${out}")
  endif()
  foreach(f CMakeLists.txt src/main.hpp LICENSE)
    if(NOT out MATCHES "(^|\n)${name}/${f}\n")
      message(FATAL_ERROR "the source tarball lacks ${f}")
    endif()
  endforeach()
  run(${CMAKE_COMMAND} -E tar xzf ${WORK}/${name}.tar.gz)
  run(${CMAKE_COMMAND} -S ${WORK}/${name} -B ${WORK}/build)
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${WORK}/build/murvant 1 -1 256)
  expect("built from the source tarball, murvant 1 -1 256" "${out}" "0x00,0x01,0xFF,0xFF,0x00,0x100,")
elseif(KIND STREQUAL "consumer")
  set(consumer ${SOURCE}/tests/consumer)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  foreach(f bin/murvant share/man/man1/murvant.1)
    if(NOT EXISTS ${WORK}/prefix/${f})
      message(FATAL_ERROR "the install lacks ${f}")
    endif()
  endforeach()
  foreach(how found sub)
    if(how STREQUAL "found")
      set(where -DCMAKE_PREFIX_PATH=${WORK}/prefix)
    else()
      set(where -DMURVANT_SOURCE_DIR=${SOURCE})
    endif()
    run(${CMAKE_COMMAND} -S ${consumer} -B ${WORK}/${how} ${where})
    run(${CMAKE_COMMAND} --build ${WORK}/${how})
    run(${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/${how} --output-on-failure)
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${consumer} -B ${WORK}/newer
    -DCMAKE_PREFIX_PATH=${WORK}/prefix -DMURVANT_VERSION_WANTED=2.0
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "find_package(murvant 2.0) was satisfied by an older murvant")
  endif()
elseif(KIND STREQUAL "multiarch")
  skip_without(aarch64-linux-gnu-gcc gcc-aarch64-linux-gnu)
  skip_without(qemu-aarch64-static qemu-user-static)
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_INSTALL_PREFIX=/usr
    -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu)
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${CMAKE_COMMAND} -E env DESTDIR=${WORK}/root ${CMAKE_COMMAND} --install ${WORK}/build)
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${WORK}/consumer -DCMAKE_SYSTEM_NAME=Linux
    -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_C_COMPILER=${aarch64-linux-gnu-gcc}
    -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_CROSSCOMPILING_EMULATOR=${qemu-aarch64-static}
    -DCMAKE_PREFIX_PATH=${WORK}/root/usr)
  run(${CMAKE_COMMAND} --build ${WORK}/consumer)
  run(${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/consumer --output-on-failure)
elseif(KIND STREQUAL "windows")
  run(${CMAKE_COMMAND} --install ${BUILD} --strip --prefix ${WORK}/prefix)
  foreach(f murvant.exe cmake/murvantConfig.cmake LICENSE.txt murvant.txt)
    if(NOT EXISTS ${WORK}/prefix/${f})
      message(FATAL_ERROR "the Windows install lacks ${f}")
    endif()
  endforeach()
  # The exe check (check-pe.py), PE_CHECK with its arguments, of the
  # stripped exe; it exits with 77 where it cannot run.
  string(REPLACE "|" ";" check "${PE_CHECK}")
  execute_process(COMMAND ${check} --stripped ${WORK}/prefix/murvant.exe RESULT_VARIABLE rc OUTPUT_VARIABLE stdout)
  if(NOT rc EQUAL 0 AND NOT rc EQUAL 77)
    message(FATAL_ERROR "the installed murvant.exe:\n${stdout}")
  endif()
  message("${stdout}")
  run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${WORK}/build --toolchain ${TOOLCHAIN}
    -Dmurvant_DIR=${WORK}/prefix/cmake -DMURVANT_FOR_TARGET=ON -DCMAKE_CROSSCOMPILING_EMULATOR=${EMULATOR})
  run(${CMAKE_COMMAND} --build ${WORK}/build)
  run(${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/build --output-on-failure)
else()
  message(FATAL_ERROR "KIND is '${KIND}': deb, tgz, hardened, source, consumer, multiarch or windows")
endif()
