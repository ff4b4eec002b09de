#!/usr/bin/env bash
# Prints the bundled fluid files and predefined mixtures as the Markdown lists of
# docs/library.md ("Fluids"), from the files themselves: one line a fluid file (file, short and
# full name from its first and third lines) and one line a mixture file (name, components with
# their mole fractions).
#   scripts/list-fluids.sh > list.md     (then replace the lists in docs/library.md)
set -euo pipefail
data="$(cd "$(dirname "$0")/../data" && pwd)"
field() { sed -n "$2p" "$1" | sed 's/ *!.*//; s/[[:space:]]*$//'; }

echo "Fluid files in \`data/fluids\` (\`.FLD\` an equation of state, \`.PPF\` a pseudo-pure blend):"
echo
for f in "$data"/fluids/*.FLD "$data"/fluids/*.PPF; do
  [ -e "$f" ] || continue
  echo "- \`$(basename "$f")\`: $(field "$f" 1) ($(field "$f" 3))"
done
echo
echo "Predefined mixtures in \`data/mixtures\` (mole fractions):"
echo
for f in "$data"/mixtures/*.MIX; do
  [ -e "$f" ] || continue
  n=$(field "$f" 3)
  comps=$(sed -n "4,$((3 + n))p" "$f" | sed 's/[[:space:]]*$//; s/\.FLD$//; s/\.fld$//' | paste -sd' ')
  fracs=$(sed -n "$((4 + n))p" "$f")
  echo "- \`$(basename "$f" .MIX)\`: $(awk -v c="$comps" -v x="$fracs" 'BEGIN {
      nc = split(c, cs, " "); split(x, xs, /[ ,]+/); s = ""
      for (i = 1; i <= nc; i++) s = s (i > 1 ? ", " : "") cs[i] " " sprintf("%.4f", xs[i]); print s }')"
done
