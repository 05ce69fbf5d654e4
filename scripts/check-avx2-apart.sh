#!/usr/bin/env bash
# Fails when a function of the given objects, libraries or programs holds AVX
# instructions (VEX- or EVEX-coded: mnemonics starting with "v") and its name
# does not say avx2 or x86_64_v4 (AVX-512). Code built for these must only ever
# run behind a check of the processor, so it carries the name in its own (a
# namespace, a suffix or a compiler's clone); anything else with such
# instructions is a baseline function compiled for them by mistake, which
# would fault on a processor without them.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 2
fi
status=0
for file in "$@"; do
  found=$(objdump -d --no-show-raw-insn -C "$file" | awk '
    /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); next }
    /^ *[0-9a-f]+:\t/ {
      split($0, parts, "\t")
      mnemonic = parts[2]
      sub(/ .*/, "", mnemonic)
      if (mnemonic ~ /^v/ && tolower(name) !~ /avx2|x86_64_v4/ && !(name in seen)) { seen[name] = 1; print name }
    }')
  if [ -n "$found" ]; then
    echo "$file: AVX instructions in functions not named for AVX2:" >&2
    echo "$found" >&2
    status=1
  fi
done
exit $status
