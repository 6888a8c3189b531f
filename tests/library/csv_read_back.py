"""Reads a CSV file the program wrote with Python's csv module and compares it with the
expected table (a JSON list of rows). Prints the first difference and exits 1 on a mismatch."""
import csv
import json
import sys

csv_path, expected_path = sys.argv[1], sys.argv[2]
with open(csv_path, "rb") as raw:
    if raw.read(3) != b"\xef\xbb\xbf":
        sys.exit("no UTF-8 byte-order mark")
with open(csv_path, encoding="utf-8-sig", newline="") as text:
    rows = list(csv.reader(text, strict=True))
with open(expected_path, encoding="utf-8") as text:
    expected = json.load(text)
if len(rows) != len(expected):
    sys.exit(f"{len(rows)} rows read, {len(expected)} expected")
for number, (row, want) in enumerate(zip(rows, expected)):
    if row != want:
        sys.exit(f"row {number}: read {row!r}, expected {want!r}")
