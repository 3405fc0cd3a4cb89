"""Packs a folder into a .zip that is the same bytes wherever and whenever it
is made: its entries in one order (by name, byte for byte), each dated
SOURCE_DATE_EPOCH, files 0644 and folders 0755, and no owner.

python3 zip_folder.py FOLDER OUTPUT   (the entries are named FOLDER's name/...)
"""

import os
import sys
import time
import zipfile


def main(folder, output):
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit(f"zip_folder.py: SOURCE_DATE_EPOCH: '{epoch}' is not a number of seconds")
    # A zip's times are local and start in 1980.
    stamp = max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))
    base = os.path.dirname(os.path.abspath(folder))
    entries = []
    for root, folders, files in os.walk(folder):
        entries += [os.path.join(root, name) for name in folders + files]
    entries.append(folder)
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(entries, key=lambda p: os.path.relpath(p, base).encode()):
            name = os.path.relpath(path, base).replace(os.sep, "/")
            if os.path.islink(path):
                sys.exit(f"zip_folder.py: {path} is a symbolic link, which a site's .zip does not hold")
            if os.path.isdir(path):
                entry = zipfile.ZipInfo(name + "/", stamp)
                entry.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(entry, b"")
            else:
                entry = zipfile.ZipInfo(name, stamp)
                entry.external_attr = 0o100644 << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as source:
                    archive.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: python3 zip_folder.py FOLDER OUTPUT")
    main(sys.argv[1], sys.argv[2])
