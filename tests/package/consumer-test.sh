#!/usr/bin/env bash
# Follows docs/library.md from a clean folder: its install command (for build folder BUILD,
# into a temporary prefix), then its consumer CMakeLists.txt with each of its programs (and
# consumer/quickstart.cpp, which checks every call's error code), each run from an empty folder;
# the string-call program must print what the guide shows.   consumer-test.sh BUILD
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
guide="$here/../../docs/library.md"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The guide's pieces: its install command, its CMakeLists.txt, its C++ programs and the output
# it shows for the last one.
python3 - "$guide" "$tmp" <<'PY'
import pathlib, re, sys
text = open(sys.argv[1]).read()
out = pathlib.Path(sys.argv[2])
blocks = re.findall(r"^```(\w+)\n(.*?)^```\n", text, re.S | re.M)
cmake = [b for lang, b in blocks if lang == "cmake"]
cpp = [b for lang, b in blocks if lang == "cpp"]
install = [l.strip() for l in text.splitlines() if l.strip().startswith("cmake --install")]
prints = re.search(r"^It prints\n\n((?:    .*\n)+)", text, re.M)
if len(cmake) != 1 or len(cpp) < 2 or len(install) != 1 or not prints:
    sys.exit("docs/library.md: expected one install command, one cmake block, two cpp blocks "
             "and the output of the string call")
(out / "install.txt").write_text(install[0] + "\n")
(out / "CMakeLists.txt").write_text(cmake[0])
for i, b in enumerate(cpp):
    (out / ("guide%d.cpp" % i)).write_text(b)
(out / "expected.txt").write_text("".join(l[4:] + "\n" for l in prints.group(1).splitlines()))
PY

# The install command as the guide writes it, for this build folder and a temporary prefix.
read -r -a cmd < "$tmp/install.txt"
for i in "${!cmd[@]}"; do
  case "${cmd[$i]}" in
    build/release) cmd[$i]="$build" ;;
    /opt/veltrix) cmd[$i]="$tmp/prefix" ;;
  esac
done
"${cmd[@]}" > "$tmp/install.log"

# One consumer project a program, built with the guide's CMakeLists.txt; prints its output.
consume() {
  local name="$1" src="$2" dir="$tmp/$1"
  mkdir -p "$dir/src" "$dir/run"
  cp "$tmp/CMakeLists.txt" "$dir/src/CMakeLists.txt"
  cp "$src" "$dir/src/app.cpp"
  cmake -S "$dir/src" -B "$dir/build" -DCMAKE_PREFIX_PATH="$tmp/prefix" > "$dir/cfg.log" \
    || { cat "$dir/cfg.log"; return 1; }
  cmake --build "$dir/build" > "$dir/build.log" || { cat "$dir/build.log"; return 1; }
  # The installed tree alone: run from an empty folder, far from the source and build folders.
  (cd "$dir/run" && "$dir/build/app")
}

consume quickstart "$here/consumer/quickstart.cpp"
consume guide-quickstart "$tmp/guide0.cpp"
consume guide-string-call "$tmp/guide1.cpp" | tee "$tmp/got.txt"
if ! diff -u "$tmp/expected.txt" "$tmp/got.txt"; then
  echo "the string-call program does not print what docs/library.md shows" >&2
  exit 1
fi
