# The configuration program as a sysop uses it: start with no files in an
# 80x25 terminal, set things up by keys, quit, check both files byte for
# byte, then start again and see the values back.
source "$(dirname "$0")/lib/config.sh"

start

# General: CONFIG.TG and the log path (typed in lower case), the uploader.
keys Enter Enter; typed 'c:\tg\config.tg'; keys Enter
keys Down Enter; typed 'c:\pelmo.log'; keys Enter
keys Down Enter BSpace BSpace BSpace BSpace BSpace; typed 'Sysop'; keys Enter
see "C:\\TG\\CONFIG.TG"
keys Escape

# CD Type Setup with no definitions: the form of a new one opens at once.
keys Down Down Enter
see "CD-Rom Format Definitions"
see "Name of CD-Rom Format"
keys Enter; typed 'Night Owl 12'; keys Enter
keys Down Enter Enter
see "Night Owl CD Format"
keys Down Down Down Enter; typed 'files.bbs'; keys Enter
keys Down Down Enter; typed '13'; keys Enter
keys Escape
see "View 1/1"
see "F5-Browse"
# A second one with Ins: a list format with its area file.
keys IC
see "Name of CD-Rom Format"
keys Enter; typed 'Plain list'; keys Enter
keys Down Down Enter; typed '\areas.txt'; keys Enter
keys Down Enter; typed '2'; keys Enter
keys Escape
see "View 2/2"
keys Escape

# Log Options: no debugging lines.
keys Down Enter
see "Log Options"
keys Down Down Down Down Enter
keys Escape

# File Area Setup: a filename prefix and the scan type.
keys Up Up Enter
see "TG File Area Setup"
keys Down Enter; typed 'cd'; keys Enter
keys Down Down Down Down Down Down Down Enter
see "Default OFF"
keys Escape

# Quit.
keys Down Down Down Down Enter
finished
[ "$status" = 0 ] || fail "exit status $status"
see "PELMO Version: 1.00"

python3 - "$work" <<'EOF' || fail "the files differ from the expected bytes"
import struct, sys, pathlib
work = pathlib.Path(sys.argv[1])

def text(value, width):
    data = value.encode("ascii")
    assert len(data) < width
    return data + b"\0" * (width - len(data))

config = (text("C:\\TG\\CONFIG.TG", 50) + text("C:\\PELMO.LOG", 50) + text("Sysop", 20)
          + struct.pack("<6h", -1, -1, -1, -1, 0, -1)
          + text("", 20) + text("CD", 4) + text("", 9) + text("", 41) * 5
          + struct.pack("<h", 1) + text("", 41)
          + struct.pack("<7h", 0, 0, 0, 0, 0, 0, 0))
assert len(config) == 427

def definition(name, area, fmt, areaskip, desc, descskip, descpos, extpos):
    return (text(name, 50) + text(area, 50) + struct.pack("<2h", fmt, areaskip) + text(desc, 13)
            + struct.pack("<3h", descskip, descpos, extpos))

cddefs = (definition("Night Owl 12", "", 2, 0, "FILES.BBS", 0, 13, 0)
          + definition("Plain list", "\\AREAS.TXT", 0, 2, "", 0, 0, 0))
assert len(cddefs) == 246

for name, expected in (("PELMO.CFG", config), ("CDDEFS.CFG", cddefs)):
    got = (work / name).read_bytes()
    if got != expected:
        for i, (a, b) in enumerate(zip(got, expected)):
            if a != b:
                print(f"{name}: first difference at byte {i}: {a} != {b}", file=sys.stderr)
                break
        print(f"{name}: {len(got)} bytes, expected {len(expected)}", file=sys.stderr)
        sys.exit(1)
EOF

# Again: the values come back.
start
keys Enter
see "C:\\TG\\CONFIG.TG"
see "C:\\PELMO.LOG"
see "Sysop"
keys Escape
keys Down Down Enter
see "View 1/2"
see "Night Owl 12"
see "FILES.BBS"
keys Right
see "View 2/2"
see "Plain list"
see "\\AREAS.TXT"
keys Escape
keys Escape
finished
[ "$status" = 0 ] || fail "exit status $status on the second run"
finish
