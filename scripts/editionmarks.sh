#!/usr/bin/env bash
# Counts the places where the shared code (model/, app/, gui/, vis/) chooses an
# edition, and prints them per folder (model/ by its folders):
# - the lines "#if ... YB_LEGACY" and "#elif ... YB_LEGACY" in any shared file;
# - the lines of shared .cpp files that name LEGACY_EDITION (an
#   "if constexpr (LEGACY_EDITION)" or a "LEGACY_EDITION ? … : …").
# What differs between the editions belongs in the wings, simulator/ and
# legacy/; the shared headers mark only members, enumerators, declarations
# and table rows of one edition, and a shared function body keeps no branch
# of its own on the edition.
# The figures below are a ratchet: a folder whose count rises above its figure
# fails, and so does one whose count falls below it, until the change that
# lowered the count lowers the figure too, so it never rises again. A folder
# with no figure has the figure 0.
# A wing (simulator/, legacy/) holds no "#if YB_LEGACY" at all.
# Exits 0 when every count is its figure, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

preprocessor_figures='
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
'

branch_figures='
model/params 1
'

faults=()

# ratchet TITLE FIGURES: compares the per-file counts "file:n" on standard
# input, summed per folder, with the figures.
ratchet()
{
  local title="$1" figures="$2" folder n f file
  local -A figure=() count=()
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
  done
  local total=0 recorded=0
  echo "$title (count, figure):"
  for folder in $(printf '%s\n' "${!count[@]}" | sort); do
    n=${count[$folder]}
    f=${figure[$folder]:-0}
    printf '  %-20s %4d %4d\n' "$folder" "$n" "$f"
    total=$((total + n))
    recorded=$((recorded + f))
    if ((n > f)); then
      faults+=("$title, $folder: $n, above its figure $f: choose the edition in the wings (simulator/, legacy/)")
    elif ((n < f)); then
      faults+=("$title, $folder: $n, below its figure $f: lower the figure in scripts/editionmarks.sh to $n")
    fi
  done
  printf '  %-20s %4d %4d\n' total "$total" "$recorded"
}

ratchet "Lines choosing an edition by #if/#elif YB_LEGACY in shared code" "$preprocessor_figures" \
  < <(grep -rcE '^\s*#\s*(if|elif).*YB_LEGACY' model app gui vis)
ratchet "Lines naming LEGACY_EDITION in shared .cpp files" "$branch_figures" \
  < <(grep -rc --include='*.cpp' 'LEGACY_EDITION' model app gui vis)

# Inside a wing the edition is known: a branch on it there is never compiled.
while IFS= read -r line; do
  faults+=("$line: a wing is built in one edition only; this branch is dead")
done < <(grep -rnE '^\s*#\s*(if|elif).*\bYB_LEGACY\b' simulator legacy || true)

if ((${#faults[@]} > 0)); then
  printf 'editionmarks: %s\n' "${faults[@]}"
  exit 1
fi
echo "editionmarks: OK"
