#!/bin/sh
# Writes the CSV fixtures of the import tests: keepassxc.csv by keepassxc-cli 2.7 from a database this
# script creates, python.csv by Python's csv module from the same rows. Run from this folder; review the diff.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db="$work/fixture.kdbx"
pass='Fixture pass 1'
printf '%s\n%s\n' "$pass" "$pass" | keepassxc-cli db-create -q -t 100 -p "$db"
printf '%s\n' "$pass" | keepassxc-cli mkdir -q "$db" Banking
printf '%s\n%s\n' "$pass" 'pa"ss,word' | keepassxc-cli add -q -p -u ivan --url https://bank.example \
    --notes "$(printf 'line one\nline two')" "$db" 'Banking/Первый банк 銀行'
printf '%s\n%s\n' "$pass" 'simple' | keepassxc-cli add -q -p -u me --url https://mail.example "$db" 'Mail'
printf '%s\n' "$pass" | keepassxc-cli export -q -f csv "$db" > keepassxc.csv
python3 - <<'PY'
import csv
rows = [
    ["Title", "Username", "Password", "URL", "Notes"],
    ["Первый банк 銀行", "ivan", 'pa"ss,word', "https://bank.example", "line one\nline two"],
    ["Mail", "me", "simple", "https://mail.example", ""],
]
with open("python.csv", "w", newline="", encoding="utf-8") as out:
    csv.writer(out).writerows(rows)
PY
