#!/usr/bin/env python3
"""Writes Steam's binary files for fixture libraries, as a current client does.

  steam_files.py appinfo OUT ID:TYPE:NAME[|deck=N|controller=full|genres=1,3|tags=1716,492|review=N|categories=2,38]...
                                                 appcache/appinfo.vdf (format 0x29)
  steam_files.py shortcuts OUT ID:NAME:EXE...    userdata/<account>/config/shortcuts.vdf
"""
import struct
import sys


def appinfo(apps):
    keys, index = [], {}

    def key(k):
        if k not in index:
            index[k] = len(keys)
            keys.append(k)
        return struct.pack("<I", index[k])

    entries = b""
    for app in apps:
        described, *facts = app.split("|")
        facts = dict(fact.split("=", 1) for fact in facts)
        app_id, kind, name = described.split(":", 2)
        kv = b"\x00" + key("appinfo") + b"\x02" + key("appid") + struct.pack("<I", int(app_id))
        kv += b"\x00" + key("common")
        kv += b"\x01" + key("name") + name.encode() + b"\x00"
        kv += b"\x01" + key("type") + kind.encode() + b"\x00"
        if "controller" in facts:
            kv += b"\x01" + key("controller_support") + facts["controller"].encode() + b"\x00"
        if "review" in facts:
            kv += b"\x02" + key("review_percentage") + struct.pack("<I", int(facts["review"]))
        if "deck" in facts:
            kv += b"\x00" + key("steam_deck_compatibility")
            kv += b"\x02" + key("category") + struct.pack("<I", int(facts["deck"])) + b"\x08"
        if "genres" in facts:
            kv += b"\x00" + key("genres")
            for i, genre in enumerate(facts["genres"].split(",")):
                kv += b"\x01" + key(str(i)) + genre.encode() + b"\x00"
            kv += b"\x08"
        if "tags" in facts:
            kv += b"\x00" + key("store_tags")
            for i, tag in enumerate(facts["tags"].split(",")):
                kv += b"\x02" + key(str(i)) + struct.pack("<I", int(tag))
            kv += b"\x08"
        if "categories" in facts:
            kv += b"\x00" + key("category")
            for category in filter(None, facts["categories"].split(",")):
                kv += b"\x02" + key("category_" + category) + struct.pack("<I", 1)
            kv += b"\x08"
        kv += b"\x08\x08\x08"
        # info state, last updated, PICS token, two SHA-1s, change number
        head = struct.pack("<IIQ", 2, 1700000000, 0) + b"s" * 20 + struct.pack("<I", 99) + b"b" * 20
        entries += struct.pack("<II", int(app_id), len(head) + len(kv)) + head + kv
    entries += struct.pack("<I", 0)
    table = struct.pack("<I", len(keys)) + b"".join(k.encode() + b"\x00" for k in keys)
    return struct.pack("<IIQ", 0x07564429, 1, 16 + len(entries)) + entries + table


def shortcuts(games):
    def key(kind, k):
        return bytes([kind]) + k.encode() + b"\x00"

    out = key(0, "shortcuts")
    for number, game in enumerate(games):
        app_id, name, exe = game.split(":", 2)
        out += key(0, str(number)) + key(2, "appid") + struct.pack("<I", int(app_id))
        for k, v in (("AppName", name), ("Exe", '"%s"' % exe), ("StartDir", '""'), ("LaunchOptions", "")):
            out += key(1, k) + v.encode() + b"\x00"
        out += key(2, "IsHidden") + struct.pack("<I", 0) + key(2, "LastPlayTime") + struct.pack("<I", 0)
        out += key(0, "tags") + b"\x08\x08"
    return out + b"\x08\x08"


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in ("appinfo", "shortcuts"):
        sys.exit(__doc__)
    make = appinfo if sys.argv[1] == "appinfo" else shortcuts
    with open(sys.argv[2], "wb") as out:
        out.write(make(sys.argv[3:]))
