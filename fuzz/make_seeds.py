#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/ (small, committed):
- fuzz_link_reply: a request choice, a wire damage, a point type and reply data;
- fuzz_link_identify: the same, every request of an identification answered with it;
- fuzz_firmware_reply: a request choice, a wire damage, an error code and the reply
  data of an update point read, a session-key request or a long login;
- fuzz_file_binary: older binary configuration files of the older and mid series;
- fuzz_fst_decode: FST code for each device group (byte 0 the device, byte 1 how
  point references show), the golden code of each family and the damaged shapes;
- fuzz_keypad_image: keypad display images: the simulated site's (read from
  sim/sim_keypad_personas.cpp), the empty one, a format 0 one and cut copies;
- fuzz_display_file: user display files: the simulated device's format-2 images
  (read from sim/sim_display_personas.cpp), cut copies, 300 nested frames (a
  thousand objects would bound the replay's speed; the display window's tests
  open 3,000),
  expressions nested 3,000 deep and one asking for gigabytes of text, and
  format-1 text files (a caption, an unknown kind, 300 nested frames);
- fuzz_script: display scripts (byte 0: expression, module or global code):
  nesting past the evaluator's limit of every kind and texts past its size;
- fuzz_file_960: ".960" files, shrunk copies of a saved configuration given on
  the command line (make_seeds.py --from-960 saved.960), when one is given;
- fuzz_history_file, fuzz_efm_file, fuzz_log_files: shrunk copies of a history
  file, an EFM file and alarm or event log files the program saved, given as
  --from-history saved.pdb, --from-efm saved.efm and --from-log saved.alm:
  the tables their readers read, a few rows of each, in small pages, and the
  copy cut after its first pages.
"""
import os
import shutil
import sqlite3
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


# --- the link's replies ----------------------------------------------------------
def link_seeds():
    tag = b"FT-101 DP ".ljust(10)
    point_103 = tag + struct.pack("<f", 12.5) + bytes([1, 0, 3]) + struct.pack("<ff", 0.0, 100.0)
    config = bytes(range(0, 90))  # a configuration reply's worth of bytes
    params = bytes([3, 103, 0, 0, 103, 0, 1, 103, 1, 2]) + tag + struct.pack("<f", 1.0) + struct.pack("<f", 2.0)
    events = bytes([5, 0, 1, 0]) + bytes(22) * 5
    seeds = {
        "config": bytes([0, 6, 0]) + config,
        "point": bytes([1, 6, 103]) + bytes([103, 0, 0, 20]) + point_103,
        "point_saving": bytes([2, 6, 103]) + bytes([103, 0, 0, 20]) + point_103,
        "parameters": bytes([3, 6, 103]) + params,
        "events": bytes([4, 6, 0]) + events,
        "alarms": bytes([5, 6, 0]) + events,
        "bad_crc": bytes([1, 0, 103]) + point_103,
        "stray": bytes([3, 1, 103]) + params,
        "short": bytes([0, 2, 0]) + config,
        "oversize": bytes([0, 3, 0]) + config,
        "error_reply": bytes([1, 4, 3]),
        "trailing": bytes([3, 5, 103]) + params,
    }
    for name, data in seeds.items():
        write("fuzz_link_reply", name, data)
    # The identification: every request answered with the same reply, whole or damaged.
    identify = {
        "config": bytes([0, 6, 0]) + config,
        "bad_crc": bytes([0, 0, 0]) + config,
        "short": bytes([0, 2, 0]) + config,
        "error_reply": bytes([0, 4, 3]),
    }
    for name, data in identify.items():
        write("fuzz_link_identify", name, data)


# --- the firmware update's and the long logons' replies ------------------------------
def firmware_seeds():
    wrap = bytes(range(0x30, 0x30 + 24))  # the length of a wrapped key; it does not unwrap
    seeds = {
        "values": bytes([0, 6, 0]) + bytes([90, 0, 2, 0, 200, 254]),
        "count_past_reply": bytes([1, 6, 0]) + bytes([90, 0, 200, 0, 1, 2]),
        "count_past_values": bytes([0, 6, 0]) + bytes([90, 0, 3, 0, 1, 2, 3]),
        "other_first": bytes([0, 6, 0]) + bytes([90, 0, 2, 5, 1, 2, 3]),
        "no_header": bytes([0, 6, 0]) + bytes([90, 0]),
        "session_key": bytes([2, 6, 0]) + wrap,
        "session_key_short": bytes([2, 6, 0]) + wrap[:10],
        "long_login": bytes([3, 6, 0]) + wrap,
        "error_reply": bytes([2, 4, 3]),
        "bad_crc": bytes([0, 0, 0]) + bytes([90, 0, 2, 0, 1, 2]),
    }
    for name, data in seeds.items():
        write("fuzz_firmware_reply", name, data)


# --- older binary configuration files ----------------------------------------------
ORDER = [(1, 128), (2, 128), (3, 128), (4, 128), (5, 128), (6, 256), (7, 256), (11, 256), (15, 256), (19, 0),
         (9, 43), (17, 128), (16, 256), (0, 256), (40, 256), (41, 256), (42, 256), (43, 256), (44, 256),
         (45, 256), (46, 256), (47, 256), (48, 256), (-1, 1680)] + [(t, 256) for t in range(22, 40)]


def record(ptype, size, parameters, values):
    r = bytearray(size)
    r[0] = ptype
    r[2] = parameters
    r[4:4 + len(values)] = values
    return bytes(r[:size])


def binary_file(kiv_type, records, table=60):
    points = bytearray(table)
    for t, rs in records.items():
        points[t] = len(rs)
    spare = bytearray(256)
    spare[0] = kiv_type
    out = bytearray(b"H" * 31) + points + bytes(140) + spare
    mid = kiv_type in (4, 5)
    for t, size in ORDER:
        if t == -1:
            if not mid:
                out += b"D" * (2 * 1680)
            continue
        if t == 19 and not mid:
            out += bytes(12)
            continue
        if t == 19:
            t, size = 8, 256
        if t >= table or (45 <= t <= 48 and not mid):
            continue
        for i in range(points[t]):
            rs = records.get(t, [])
            out += rs[i].ljust(size, b"\0")[:size] if i < len(rs) else record(t, size, 0, b"")
    return bytes(out)


def di(tag, status):
    return record(1, 128, 3, tag.ljust(10, b"\0") + struct.pack("<f", 2.5) + bytes([status]))


def firmware(version):
    values = bytearray(b" " * 50)
    values[30:30 + len(version)] = version
    return record(15, 256, 0, bytes(values))


def binary_seeds():
    write("fuzz_file_binary", "older_two_di",
          binary_file(2, {1: [di(b"Pump On", 1), di(b"Pump Off", 0)], 15: [firmware(b"W68101 Ver 1.10")]}))
    write("fuzz_file_binary", "older_short_table",
          binary_file(2, {1: [di(b"Door", 1)], 3: [record(3, 128, 2, b"PT-101".ljust(10, b"\0"))],
                          15: [firmware(b"W68101 Ver 1.10")]}, table=40))
    write("fuzz_file_binary", "mid_series",
          binary_file(4, {1: [di(b"ESD", 1)], 15: [firmware(b"W40001 Ver 1.10")], 46: [record(46, 256, 1, b"Mtr")]}))


# --- .960 files ----------------------------------------------------------------------
def file960_seeds(saved):
    work = tempfile.mkdtemp()
    try:
        copy = os.path.join(work, "seed.960")
        shutil.copy(saved, copy)
        cn = sqlite3.connect(copy)
        # A few points of a few point types, small displays: the shape of a saved file, in a few pages.
        cn.execute("DELETE FROM tConfigData WHERE PointNumber > 2 OR PointType NOT IN "
                   "(SELECT DISTINCT PointType FROM tConfigData ORDER BY PointType LIMIT 8)")
        for table, column in (("tKivDisplay", "Data"), ("tKivDisplay", "Data2"), ("tFST", "Code"),
                              ("tKivKeypadDisplay", "Data")):
            try:
                cn.execute(f"UPDATE {table} SET {column} = substr({column}, 1, 64) WHERE {column} IS NOT NULL")
            except sqlite3.DatabaseError:
                pass
        try:
            cn.execute("DELETE FROM tKivDisplay WHERE DisplayNumber > 4")
        except sqlite3.DatabaseError:
            pass
        cn.commit()
        cn.execute("PRAGMA page_size = 512")
        cn.execute("VACUUM")
        cn.close()
        with open(copy, "rb") as f:
            write("fuzz_file_960", os.path.splitext(os.path.basename(saved))[0], f.read())
    finally:
        shutil.rmtree(work)


# --- history, EFM and log files --------------------------------------------------------
# The tables each reader reads; the rest of the data-file template is left out
# so that a seed opens in a few pages.
READ_TABLES = {
    "fuzz_history_file": ["tFileInformation", "tKivHeader", "tHistoryHeader", "tHistoryDataHeader",
                          "tHistoryPointParameters", "tTimeStamps", "tHistoryData"],
    "fuzz_efm_file": ["tKivHeader", "tHistoryHeader", "tHistorySegmentParameters", "tHistoryDataHeader",
                      "tHistoryPointParameters", "tTimeStamps", "tHistoryData", "tAlarms", "tEvents"],
    "fuzz_log_files": ["tFileInformation", "tKivHeader", "tAlarmHeader", "tAlarms", "tEventHeader", "tEvents"],
}


def data_file_seeds(target, saved, rows=6):
    work = tempfile.mkdtemp()
    try:
        copy = os.path.join(work, "seed.db")
        shutil.copy(saved, copy)
        cn = sqlite3.connect(copy)
        keep = READ_TABLES[target]
        for (kind, name) in cn.execute("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') "
                                       "AND name NOT LIKE 'sqlite_%'").fetchall():
            if name not in keep:
                cn.execute(f'DROP {kind.upper()} IF EXISTS "{name}"')
        for name in keep:
            try:
                cn.execute(f'DELETE FROM "{name}" WHERE rowid NOT IN (SELECT rowid FROM "{name}" ORDER BY rowid '
                           f'LIMIT {rows})')
            except sqlite3.DatabaseError:
                pass
        cn.commit()
        cn.execute("PRAGMA page_size = 512")
        cn.execute("VACUUM")
        cn.close()
        with open(copy, "rb") as f:
            data = f.read()
        base = os.path.splitext(os.path.basename(saved))[0] + os.path.splitext(saved)[1].replace(".", "_")
        write(target, base, data)
        if target == "fuzz_history_file":
            # The file that once crashed the viewer: its tables views of 5,000,000 time stamps and 200 points.
            crash = os.path.join(work, "crash.db")
            with open(crash, "wb") as f:
                f.write(data)
            cn = sqlite3.connect(crash)
            cn.executescript(
                "DROP TABLE tTimeStamps; CREATE VIEW tTimeStamps AS WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM s WHERE i < 5000000) SELECT i AS TimeStampID, '03/14/2026 11:00:00' AS TimeStamp "
                "FROM s; DROP TABLE tHistoryPointParameters; CREATE VIEW tHistoryPointParameters AS WITH RECURSIVE "
                "p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 200) SELECT i AS HistoryPointID, 0 AS "
                "PointNumber, 'P' AS PointTag, '' AS UserTag, 1 AS ArchiveType, 'PGM DATA' AS ArchiveTypeName, "
                "'X' AS ParameterName, 1 AS HistorySegmentID FROM p;")
            cn.close()
            with open(crash, "rb") as f:
                write(target, "views_5000000_stamps_200_points", f.read())
        # Cut after its header and after its first pages: the prefixes a damaged copy leaves.
        for cut in (100, 512, 1536, len(data) // 2):
            if cut < len(data):
                write(target, "%s_cut_%d" % (base, cut), data[:cut])
    finally:
        shutil.rmtree(work)


# --- FST code ---------------------------------------------------------------------
def fst_seeds():
    older, flagship, general = 0, 1, 2
    seeds = {
        "older_golden": (older, "17 24 D0 07 00 00 2F 26 05 00 00 00 2E 26 19 00 0C 00 34 00 00 54 4F 50 20 20 20"
                                " 24 22 02 00 00 00 20"),
        "older_addresses": (older, "17 10 00 70 00 00 1A 10 2E 71 00 00 18 12 30 71 00 00 17 10 54 80 00 00 20"),
        "older_points": (older, "1C 47 04 14 02 00 17 10 04 72 00 00 17 40 0A 00 17 00 20"),
        "flagship_golden": (flagship, "17 24 07 D0 00 00 02 21 FF 00 00 00 2E 26 00 0C 00 19 34 00 00 53 54 41 52 54 20"
                                      " 2D 20 02 48 49 1F 26 00 00 00 05 26 00 01 00 03 2F 26 00 00 00 05 20"),
        "flagship_reversed": (flagship, "22 26 00 00 00 07 40 8E 02 05 00 20"),
        "flagship_labels": (flagship, "06 06 06 06 06 15 34 00 04 46 49 56 45 20 20 17 24 07 D0 00 00"
                                      " 15 34 00 0C 4D 49 44 20 20 20 20"),
        "general_bits": (general, "18 4D 07 00 2E 01 18 4D 2E 00 2F 02 17 40 0A 00 17 00 20"),
        "undefined_class": (older, "19 05 24 D0 07 00 00 20"),
        "undefined_type": (flagship, "17 29 07 00 00 00 20"),
        "undefined_command": (general, "06 FF 20"),
        "truncated_label": (flagship, "15 34 00"),
        "truncated_text": (older, "2D 20 05 48 49"),
        "end_alone": (general, "20"),
        "empty": (flagship, ""),
    }
    for name, (device, code) in seeds.items():
        for shown in (0, 1):
            write("fuzz_fst_decode", "%s_%d" % (name, shown), bytes([device, shown]) + bytes.fromhex(code))


# --- keypad display images ----------------------------------------------------------
def keypad_seeds():
    import re
    with open(os.path.join(HERE, "..", "sim", "sim_keypad_personas.cpp")) as f:
        text = f.read()
    body = text[text.index("kSiteImageHex[] ="):]
    body = body[:body.index(";")]
    site = bytes.fromhex("".join(re.findall(r'"([0-9A-F]*)"', body)))
    empty = bytes.fromhex("000E444953504C41595F434F4E46494700012D6F0000FFFF00000000")
    write("fuzz_keypad_image", "site", site)
    write("fuzz_keypad_image", "empty", empty)
    # Format 0: the site's bytes under version 0 (its name fields then read no text).
    write("fuzz_keypad_image", "site_format0", site[:17] + b"\x00" + site[18:])
    for cut in (17, 22, 40, len(site) // 2, len(site) - 6, len(site) - 1):
        write("fuzz_keypad_image", "cut_%d" % cut, site[:cut])
    write("fuzz_keypad_image", "undefined_type", empty[:22] + bytes.fromhex("0009"))


# --- user display files ----------------------------------------------------------
def section(ident, body):
    return struct.pack(">HI", ident, 6 + len(body)) + body


def display_seeds():
    import re
    with open(os.path.join(HERE, "..", "sim", "sim_display_personas.cpp")) as f:
        text = f.read()
    images = [bytes.fromhex(h) for h in re.findall(r'"([0-9a-f]{40,})"', text)]
    inputs = images[0]
    for n, image in enumerate(images):
        write("fuzz_display_file", "device_%d" % (n + 1), image)
    for cut in (6, 37, 60, len(inputs) - 20, len(inputs) - 1):
        write("fuzz_display_file", "cut_%d" % cut, inputs[:cut])
    head_length = struct.unpack(">I", inputs[2:6])[0]
    header = inputs[:head_length]
    no_tlps = section(1001, b"\x03")

    def objects(records):
        return section(1002, b"\x03" + b"".join(records))

    def record(kind, container, text, left=300, top=300, height=285, width=2400, extra=b""):
        return (struct.pack(">BHhhHHH", kind, container, left, top, height, width, 0) + extra +
                text.encode("latin-1") + b"\x00")

    # Frame k (from 1) inside frame k - 1, the first on the canvas.
    frames = [record(1, k, "F\x0c1\x0c1", 30, 30, 4000, 4000) for k in range(300)]
    write("fuzz_display_file", "nested_frames_300", header + no_tlps + objects(frames))
    deep = "(" * 3000 + "1" + ")" * 3000
    write("fuzz_display_file", "deep_visible",
          header + no_tlps + objects([record(2, 0, "Caption\x0c" + deep + "\x0c")]))
    chained = "1" + "+1" * 5000
    write("fuzz_display_file", "chained_expression",
          header + no_tlps + objects([record(2, 0, "Caption\x0c1\x0c" + chained)]))
    huge = 'Replace(Space(65535)," ",Space(65535))'
    write("fuzz_display_file", "huge_text_expression",
          header + no_tlps + objects([record(2, 0, "Caption\x0c1\x0c" + huge)]))
    write("fuzz_display_file", "text_caption",
          b"BEGIN Label\r\n  Left 120\r\n  Top 240\r\n  Caption Flow Rate\r\n  Tag 91.41L1\r\nEND\r\n")
    write("fuzz_display_file", "text_unknown_kind",
          b"BEGIN Frame\r\nIndex 3\r\nEND\r\nBEGIN TextBox\r\nContainer Frame(3)\r\nTabStop 1\r\nEND\r\n"
          b"BEGIN Shape\r\nLeft 10\r\nEND\r\nBEGIN Label\r\nCaption after\r\nEND\r\n")
    nested = [b"BEGIN Frame\r\nIndex %d\r\n%sEND\r\n" % (k, b"Container Frame(%d)\r\n" % (k - 1) if k else b"")
              for k in range(300)]
    write("fuzz_display_file", "text_nested_frames_300", b"".join(nested))


# --- display scripts ----------------------------------------------------------
def script_seeds():
    expression, module, code = b"\x00", b"\x01", b"\x02"
    seeds = {
        "sum": expression + b"1 + 2 * 3 & \"a\"",
        "function": module + b"Function F()\r\n  For i = 1 To 10\r\n    F = F & i\r\n  Next\r\nEnd Function",
        "select": module + b"Function F()\r\n  Select Case 2\r\n  Case 1, 2\r\n    F = Array(1, 2)\r\n"
                           b"  Case Else\r\n    F = Null\r\n  End Select\r\nEnd Function",
        "global": code + b"Dim a(3)\r\na(1) = \"x\"\r\nIf a(1) = \"x\" Then b = Split(\"a b c\")",
        "parentheses_3000": expression + b"(" * 3000 + b"1" + b")" * 3000,
        "chained_5000": expression + b"1" + b"+1" * 5000,
        "minus_5000": expression + b"-" * 5000 + b"1",
        "not_3000": expression + b"Not " * 3000 + b"1",
        "calls_3000": expression + b"Abs(" * 3000 + b"1" + b")" * 3000,
        "if_blocks_3000": module + b"Function F()\r\n" + b"If 1 Then\r\n" * 3000 + b"F = 1\r\n" +
                          b"End If\r\n" * 3000 + b"End Function",
        "single_line_ifs_3000": module + b"Function F()\r\n" + b"If 1 Then " * 3000 + b"F = 1\r\nEnd Function",
        "replace_gigabytes": expression + b'Replace(Space(65535), " ", Space(65535))',
        "doubling": module + b"Function F()\r\n  s = \"ab\"\r\n  Do\r\n    s = s & s\r\n  Loop\r\nEnd Function",
        "nested_arrays": module + b"Function F()\r\n  a = Array()\r\n  For i = 1 To 5000\r\n    a = Array(a)\r\n"
                                  b"  Next\r\nEnd Function",
        "recursion": module + b"Function F()\r\n  F = F()\r\nEnd Function",
    }
    for name, data in seeds.items():
        write("fuzz_script", name, data)


if __name__ == "__main__":
    link_seeds()
    firmware_seeds()
    binary_seeds()
    fst_seeds()
    keypad_seeds()
    display_seeds()
    script_seeds()
    args = sys.argv[1:]
    while args:
        if args[0] == "--from-960" and len(args) > 1:
            file960_seeds(args[1])
            args = args[2:]
        elif args[0] in ("--from-history", "--from-efm", "--from-log") and len(args) > 1:
            target = {"--from-history": "fuzz_history_file", "--from-efm": "fuzz_efm_file",
                      "--from-log": "fuzz_log_files"}[args[0]]
            data_file_seeds(target, args[1])
            args = args[2:]
        else:
            sys.exit("usage: make_seeds.py [--from-960 saved.960] [--from-history saved.pdb] "
                     "[--from-efm saved.efm] [--from-log saved.alm]...")
