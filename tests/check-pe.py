"""Checks a murvant.exe: what it is, what it imports, how it is hardened,
its version resource and its manifest.

Usage: check-pe.py --version VERSION --arch x86|x64 [--stack-protector] [--gs]
                   [--safe-seh] [--guard-cf] [--stripped] EXE

Always: a console program for ARCH (PE32 for x86, PE32+ for x64) that
imports only DLLs every Windows has; ASLR (64-bit wide in a PE32+), with
base relocations that move something (not padding alone), and DEP;
the version resource and the manifest. VERSION is the packages' version:
the version strings hold it whole, a snapshot's name too
(1.0.0~git20261220120000.0123abcd4567), the fixed numbers its first three
and 0. Besides:
  --stack-protector  GCC's stack protector is linked in (its __stack_chk_fail
                     is in the symbol table, so the EXE must not be stripped)
  --gs               MSVC's /GS: the load configuration names a security cookie
  --safe-seh         on x86, NO_SEH, or a table of safe exception handlers
  --guard-cf         Control Flow Guard is on
  --stripped         no symbol table and no debug sections
Where GUARD_CF is set, asked or not, the load configuration must hold its
tables.
Exits 0 when all is as asked, 1 with the differences, 77 (a skip) when
Debian's python3-pefile is not installed, or 1 then with MURVANT_REQUIRE=1.
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

try:
    import pefile
except ImportError:
    if os.environ.get("MURVANT_REQUIRE") == "1":
        print("MURVANT_REQUIRE=1, and python3-pefile is not installed")
        sys.exit(1)
    print("skipped: python3-pefile is not installed")
    sys.exit(77)

parser = argparse.ArgumentParser()
parser.add_argument("exe")
parser.add_argument("--version", required=True)
parser.add_argument("--arch", choices=["x86", "x64"], required=True)
for flag in ("--stack-protector", "--gs", "--safe-seh", "--guard-cf", "--stripped"):
    parser.add_argument(flag, action="store_true")
args = parser.parse_args()
exe, version = args.exe, args.version
pe = pefile.PE(exe)
problems = []
seen = []  # what was found as asked, for the summary

# What it is.
machine, pe_type = {
    "x86": (pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pefile.OPTIONAL_HEADER_MAGIC_PE),
    "x64": (pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS),
}[args.arch]
if pe.FILE_HEADER.Machine != machine or pe.PE_TYPE != pe_type:
    problems.append(f"machine {pe.FILE_HEADER.Machine:#x}, optional header {pe.PE_TYPE:#x}: not {args.arch}")
if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
    problems.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not the console")
seen.append(f"{'PE32+' if args.arch == 'x64' else 'PE32'} console")

# What it imports: only what every Windows has.
system = {"kernel32.dll", "msvcrt.dll", "advapi32.dll", "ucrtbase.dll"}
imports = sorted({e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])})
for dll in imports:
    if dll not in system and not dll.startswith("api-ms-win-crt-"):
        problems.append(f"imports {dll}, a DLL beyond the system's")
seen.append("imports " + " ".join(imports))

# How it is hardened.
flags = pe.OPTIONAL_HEADER.DllCharacteristics
want_flags = ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
if args.arch == "x64":
    want_flags.append("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA")
if args.guard_cf:
    want_flags.append("IMAGE_DLLCHARACTERISTICS_GUARD_CF")
for name in want_flags:
    if not flags & pefile.DLL_CHARACTERISTICS[name]:
        problems.append(f"{name} is not set")
seen.append(f"DllCharacteristics {flags:#06x}: "
            + " ".join(n[len("IMAGE_DLLCHARACTERISTICS_"):] for n in want_flags))

# ASLR moves only an exe with base relocations: without the directory,
# Windows loads it at its preferred base whatever DYNAMIC_BASE says.
# A block's entries of type IMAGE_REL_BASED_ABSOLUTE (0) are padding, which
# moves nothing.
relocations = sum(1 for block in getattr(pe, "DIRECTORY_ENTRY_BASERELOC", [])
                  for entry in block.entries
                  if entry.type != pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"])
if pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"] or not relocations:
    problems.append("no base relocations, so Windows loads it at a fixed address")
else:
    seen.append(f"{relocations} base relocations")

load_config = getattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
# Control Flow Guard checks calls against the tables that the load
# configuration names: the header bit without them guards nothing.
if flags & pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_GUARD_CF"]:
    guard = {name: getattr(load_config.struct, name, 0) if load_config is not None else 0
             for name in ("GuardCFCheckFunctionPointer", "GuardCFFunctionTable", "GuardCFFunctionCount",
                          "GuardFlags")}
    IMAGE_GUARD_CF_INSTRUMENTED = 0x100
    if load_config is None:
        problems.append("GUARD_CF is set, but there is no load configuration for its tables")
    elif not (guard["GuardFlags"] & IMAGE_GUARD_CF_INSTRUMENTED and guard["GuardCFCheckFunctionPointer"]):
        problems.append(f"GUARD_CF is set, but the load configuration has no guard tables: {guard}")
    else:
        seen.append(f"CFG table of {guard['GuardCFFunctionCount']} functions")
if args.gs:
    if load_config is None or not load_config.struct.SecurityCookie:
        problems.append("no /GS security cookie in the load configuration")
    else:
        seen.append("/GS cookie")
if args.safe_seh and args.arch == "x86":
    if flags & pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_NO_SEH"]:
        seen.append("NO_SEH")
    elif load_config is not None and load_config.struct.SEHandlerTable and load_config.struct.SEHandlerCount:
        seen.append(f"SafeSEH table of {load_config.struct.SEHandlerCount}")
    else:
        problems.append("neither NO_SEH nor a SafeSEH table")


def coff_symbols():
    """The names of the symbols that the COFF symbol table defines."""
    table, count = pe.FILE_HEADER.PointerToSymbolTable, pe.FILE_HEADER.NumberOfSymbols
    data = pe.__data__
    strings = table + 18 * count
    names, i = set(), 0
    while i < count:
        raw = data[table + 18 * i: table + 18 * i + 18]
        short, section, aux = raw[:8], struct.unpack_from("<h", raw, 12)[0], raw[17]
        if short[:4] == b"\0\0\0\0":
            at = strings + struct.unpack_from("<I", short, 4)[0]
            name = data[at: data.find(b"\0", at)]
        else:
            name = short.rstrip(b"\0")
        if section > 0:
            names.add(name.decode(errors="replace"))
        i += 1 + aux
    return names


if args.stack_protector:
    if not pe.FILE_HEADER.NumberOfSymbols:
        problems.append("no symbol table, so no sign of the stack protector: check the unstripped exe")
    elif not {"__stack_chk_fail", "___stack_chk_fail"} & coff_symbols():
        problems.append("no __stack_chk_fail: built without -fstack-protector")
    else:
        seen.append("stack protector")
if args.stripped:
    debug = [s.Name.rstrip(b"\0").decode() for s in pe.sections if s.Name.startswith(b".debug")]
    if pe.FILE_HEADER.NumberOfSymbols or debug:
        problems.append(f"not stripped: {pe.FILE_HEADER.NumberOfSymbols} symbols, sections {debug}")
    else:
        seen.append("stripped")

# The version resource: the fixed part, four 16-bit numbers, the last 0.
release = re.match(r"(\d+)\.(\d+)\.(\d+)(?:[~+]git\d+\.[0-9a-f]+)?$", version)
if release is None:
    sys.exit(f"--version {version}: not MAJOR.MINOR.PATCH, with a snapshot's ~git or +git name or none")
numbers = [int(n) for n in release.groups()] + [0]
fixed = pe.VS_FIXEDFILEINFO[0]
for name in ("FileVersion", "ProductVersion"):
    ms, ls = getattr(fixed, name + "MS"), getattr(fixed, name + "LS")
    got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    if got != numbers:
        problems.append(f"fixed {name} is {got}, not {numbers}")

strings = {}
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
want = {
    "FileVersion": version,
    "ProductVersion": version,
    "ProductName": "murvant",
    "OriginalFilename": "murvant.exe",
}
for key, value in want.items():
    if strings.get(key) != value:
        problems.append(f"{key} is {strings.get(key)!r}, not {value!r}")
for key in ("FileDescription", "LegalCopyright"):
    if not strings.get(key):
        problems.append(f"{key} is missing")

# The manifest: resource type 24, id 1.
manifest = None
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if kind.id == 24:
        for entry in kind.directory.entries:
            if entry.id == 1:
                data = entry.directory.entries[0].data.struct
                manifest = pe.get_data(data.OffsetToData, data.Size)
if manifest is None:
    problems.append("no manifest resource 1")
else:
    root = ET.fromstring(manifest)
    ns = {"v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1"}
    levels = [e.get("level") for e in root.iterfind(".//v3:requestedExecutionLevel", ns)]
    if levels != ["asInvoker"]:
        problems.append(f"requestedExecutionLevel is {levels}, not ['asInvoker']")
    oses = {e.get("Id") for e in root.iterfind(".//c:supportedOS", ns)}
    want_oses = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
    }
    if oses != want_oses:
        problems.append(f"supportedOS ids are {sorted(oses)}")

for p in problems:
    print(f"{exe}: {p}")
if not problems:
    print(f"{exe}: version {strings['FileVersion']}, {strings['FileDescription']!r}; "
          f"manifest asInvoker, Windows 7 to 11; {'; '.join(seen)}")
sys.exit(1 if problems else 0)
