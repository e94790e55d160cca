#!/usr/bin/env bash
# Checks the floors of model/: every include between two of its folders must
# point to the folder's own floor or one below, in the order model/floors.txt
# gives (lowest first, one floor a line, the folders of a floor separated by
# spaces; "#" starts a comment). Nothing under model/ may include a Qt header
# (<Q...>) or anything of app/, gui/ or vis/.
# Prints the includes between folders (count per pair), then each fault as
# file:line with both folders; exits 1 on a fault, 2 when the floors file is
# missing, names no floor or leaves a folder of model/ out.
set -euo pipefail
cd "$(dirname "$0")/.."

floors_file=model/floors.txt
if [[ ! -f "$floors_file" ]]; then
  echo "layering: $floors_file is missing" >&2
  exit 2
fi
floors=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$floors_file" | paste -sd '|')
if [[ -z "$floors" ]]; then
  echo "layering: $floors_file names no floor" >&2
  exit 2
fi

declare -A floor_of=()
n=0
IFS='|' read -r -a groups <<<"$floors"
for group in "${groups[@]}"; do
  for folder in $group; do
    floor_of[$folder]=$n
  done
  n=$((n + 1))
done

status=0
for dir in model/*/; do
  folder=$(basename "$dir")
  if [[ -z "${floor_of[$folder]+set}" ]]; then
    echo "layering: model/$folder/ stands on no floor of $floors_file" >&2
    status=2
  fi
done
[[ $status -eq 0 ]] || exit $status

# Upward includes not yet taken out, one "file target" a line: each is let
# pass, and one that is gone must leave the list, so the list only shrinks.
pending=$(
  cat <<'EOF'
EOF
)
declare -A waived=()
while read -r file target; do
  [[ -n "$file" ]] && waived["$file $target"]=0
done <<<"$pending"

declare -A pairs=()
faults=()
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ "$text" =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
  target=${BASH_REMATCH[1]}
  from=${file#model/}
  from=${from%%/*}
  case "$target" in
  model/*/*)
    to=${target#model/}
    to=${to%%/*}
    [[ "$to" == "$from" ]] && continue
    pairs["$from -> $to"]=$((${pairs["$from -> $to"]:-0} + 1))
    if [[ -z "${floor_of[$to]+set}" ]]; then
      faults+=("$file:$line: $from/ includes $target, which is in no folder of model/")
    elif ((floor_of[$to] > floor_of[$from])); then
      if [[ -n "${waived["$file $target"]+set}" ]]; then
        waived["$file $target"]=1
      else
        faults+=("$file:$line: $from/ includes $target from $to/, a higher floor")
      fi
    fi
    ;;
  app/* | gui/* | vis/*)
    faults+=("$file:$line: $from/ includes $target: the model links no application or view code")
    ;;
  Q*)
    [[ "$text" == *"<"* ]] && faults+=("$file:$line: $from/ includes <$target>: the model links no Qt")
    ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.def' model | sort -t: -k1,1 -k2,2n)

echo "Includes between folders of model/ (floors: $(sed -E 's/[[:space:]]+/ /g; s/ ?\| ?/ | /g; s/^ //; s/ $//' <<<"$floors")):"
for pair in "${!pairs[@]}"; do
  printf '  %-28s %4d\n' "$pair" "${pairs[$pair]}"
done | sort

for entry in "${!waived[@]}"; do
  if [[ "${waived[$entry]}" == 0 ]]; then
    faults+=("${entry%% *}: no longer includes ${entry#* } upward: take it off the pending list in scripts/layering.sh")
  fi
done

if ((${#faults[@]} > 0)); then
  printf '%s\n' "${faults[@]}"
  echo "layering: ${#faults[@]} include(s) against the floors"
  exit 1
fi
echo "layering: OK"
