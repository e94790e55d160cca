#!/usr/bin/env bash
# Counts the lines of the shared code (model/, app/, gui/, vis/) that choose an
# edition by the preprocessor, "#if ... YB_LEGACY" and "#elif ... YB_LEGACY",
# and prints them per folder (model/ by its folders). What differs between the
# editions belongs in the wings, simulator/ and legacy/; the shared files mark
# only members, enumerators, declarations and table rows of one edition.
# The figures below are a ratchet: a folder whose count rises above its figure
# fails, and so does one whose count falls below it, until the change that
# lowered the count lowers the figure too, so it never rises again. A folder
# with no figure has the figure 0.
# Exits 0 when every count is its figure, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

figures=$(
  cat <<'EOF'
app 1
gui 1
model/agentbase 3
model/core 2
model/diffusion 2
model/drugs 3
model/engine 5
model/grid 1
model/mtb 5
model/recruitment 1
model/stats 1
vis 1
EOF
)

declare -A figure=() count=()
while read -r folder n; do
  [[ -n "$folder" ]] && figure[$folder]=$n && count[$folder]=0
done <<<"$figures"

while IFS=: read -r file n; do
  [[ "$n" == 0 ]] && continue
  case "$file" in
  model/*/*)
    folder=${file#model/}
    folder=model/${folder%%/*}
    ;;
  *) folder=${file%%/*} ;;
  esac
  count[$folder]=$((${count[$folder]:-0} + n))
done < <(grep -rcE '^\s*#\s*(if|elif).*YB_LEGACY' model app gui vis)

total=0
recorded=0
faults=()
echo "Lines choosing an edition by #if/#elif YB_LEGACY in shared code (count, figure):"
for folder in $(printf '%s\n' "${!count[@]}" | sort); do
  n=${count[$folder]}
  f=${figure[$folder]:-0}
  printf '  %-20s %4d %4d\n' "$folder" "$n" "$f"
  total=$((total + n))
  recorded=$((recorded + f))
  if ((n > f)); then
    faults+=("$folder: $n lines, above its figure $f: choose the edition in the wings (simulator/, legacy/)")
  elif ((n < f)); then
    faults+=("$folder: $n lines, below its figure $f: lower the figure in scripts/editionmarks.sh to $n")
  fi
done
printf '  %-20s %4d %4d\n' total "$total" "$recorded"

if ((${#faults[@]} > 0)); then
  printf 'editionmarks: %s\n' "${faults[@]}"
  exit 1
fi
echo "editionmarks: OK"
