"""Checks a murvant.exe's version resource and manifest.

Usage: check-pe.py EXE VERSION [--guard-cf]. Also checks that the loader may
place it anywhere (ASLR, 64-bit wide in a PE32+) and that its data is not
executable; --guard-cf, for MSVC builds, that Control Flow Guard is on.
Exits 0 when all is as built, 1 with the differences, 77 (a skip) when
Debian's python3-pefile is not installed.
"""
import sys
import xml.etree.ElementTree as ET

try:
    import pefile
except ImportError:
    print("skipped: python3-pefile is not installed")
    sys.exit(77)

exe, version = sys.argv[1], sys.argv[2]
guard_cf = "--guard-cf" in sys.argv[3:]
pe = pefile.PE(exe)
problems = []

flags = pe.OPTIONAL_HEADER.DllCharacteristics
want_flags = ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
if pe.PE_TYPE == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS:
    want_flags.append("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA")
if guard_cf:
    want_flags.append("IMAGE_DLLCHARACTERISTICS_GUARD_CF")
for name in want_flags:
    if not flags & pefile.DLL_CHARACTERISTICS[name]:
        problems.append(f"{name} is not set")

# The fixed part: four 16-bit numbers, the last 0.
numbers = [int(n) for n in version.split(".")] + [0]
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
          f"manifest asInvoker, Windows 7 to 11; {', '.join(n[len('IMAGE_DLLCHARACTERISTICS_'):] for n in want_flags)}")
sys.exit(1 if problems else 0)
