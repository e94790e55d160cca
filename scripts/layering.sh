#!/usr/bin/env bash
# Checks the floors of model/: every folder is a floor of its own, and every
# include between two of its folders must point to a lower floor, in the order
# model/floors.txt gives (lowest first, one folder a line; "#" starts a
# comment), so no two folders include each other. Nothing under model/ may
# include a Qt header (<Q...>) or anything of app/, gui/ or vis/.
# The editions' own code lives in two wings, simulator/ and legacy/, in
# folders named as those of model/ (or app, gui, vis). Only the legacy wing
# (legacy/ and the tests of a legacy/ folder under tests/) includes legacy/...,
# only the simulator wing includes simulator/...; a wing file of a model
# folder stands on that folder's floor, as a file of the folder does.
# The libraries of app/, gui/ and vis/ stand on a ladder (app/ladder.txt,
# lowest first, one library a line with its folders or file patterns): a file
# of a rung, or of the same path in a wing, includes headers of its own rung or
# a lower one only, and every source file there stands on a rung.
# Prints the includes between folders (count per pair) and between rungs,
# then each fault as file:line with both folders or rungs; exits 1 on a fault,
# 2 when the floors or ladder file is missing, names no floor, puts two
# folders on one line, names a folder twice or leaves a folder of model/ out.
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
status=0
IFS='|' read -r -a groups <<<"$floors"
for group in "${groups[@]}"; do
  read -r -a folders <<<"$group"
  if ((${#folders[@]} != 1)); then
    echo "layering: $floors_file puts ${folders[*]} on one floor: one folder a floor" >&2
    status=2
  fi
  for folder in "${folders[@]}"; do
    if [[ -n "${floor_of[$folder]+set}" ]]; then
      echo "layering: $floors_file names $folder twice" >&2
      status=2
    fi
    floor_of[$folder]=$n
  done
  n=$((n + 1))
done

for dir in model/*/; do
  folder=$(basename "$dir")
  if [[ -z "${floor_of[$folder]+set}" ]]; then
    echo "layering: model/$folder/ stands on no floor of $floors_file" >&2
    status=2
  fi
done
[[ $status -eq 0 ]] || exit $status

ladder_file=app/ladder.txt
if [[ ! -f "$ladder_file" ]]; then
  echo "layering: $ladder_file is missing" >&2
  exit 2
fi
declare -A rung_of=() library_of=()
rungs=()
n=0
while read -r library patterns; do
  for pattern in $patterns; do
    rung_of[$pattern]=$n
    library_of[$pattern]=$library
    rungs+=("$pattern")
  done
  n=$((n + 1))
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$ladder_file")
# The file patterns first, then the folders, longer before shorter.
mapfile -t rungs < <(printf '%s\n' "${rungs[@]}" | awk '{ print ($0 ~ /\/$/ ? 1 : 0), -length($0), $0 }' | sort -k1,1n -k2,2n |
  cut -d' ' -f3-)

# Sets rung to the pattern of the ladder a path stands on (a wing's path as the
# same path of the shared code); empty for a path on no rung.
rung_of_path()
{
  local path=$1 pattern
  case "$path" in
  legacy/* | simulator/*) path=${path#*/} ;;
  esac
  rung=
  for pattern in "${rungs[@]}"; do
    case "$pattern" in
    */) [[ "$path" == "$pattern"* ]] && rung=$pattern && return ;;
    *) [[ "$path" == $pattern ]] && rung=$pattern && return ;;
    esac
  done
  return 0
}

# Includes against these rules not yet taken out, one "file target" a line:
# each is let pass, and one that is gone must leave the list, so the list only
# shrinks.
pending=$(
  cat <<'EOF'
EOF
)
declare -A waived=()
while read -r file target; do
  [[ -n "$file" ]] && waived["$file $target"]=0
done <<<"$pending"

# Sets wing to the wing a path belongs to: legacy or simulator for legacy/...,
# simulator/... and the tests under a legacy/ or simulator/ folder of tests/;
# empty for the shared code.
wing_of()
{
  case "$1" in
  legacy/* | tests/legacy/* | tests/*/legacy/*) wing=legacy ;;
  simulator/* | tests/simulator/* | tests/*/simulator/*) wing=simulator ;;
  *) wing= ;;
  esac
}

# Sets folder to the folder of model/ a path stands in, model/<folder>/... or
# a wing's <folder>/...; empty for any other path.
model_folder_of()
{
  folder=
  case "$1" in
  model/*/* | legacy/*/* | simulator/*/*)
    folder=${1#*/}
    folder=${folder%%/*}
    [[ -n "${floor_of[$folder]+set}" ]] || folder=
    ;;
  esac
}

declare -A pairs=() rung_pairs=()
faults=()
# Records a fault of the include at $file:$line of $target, unless pending.
fault()
{
  if [[ -n "${waived["$file $target"]+set}" ]]; then
    waived["$file $target"]=1
  else
    faults+=("$file:$line: $1")
  fi
}

for wing in legacy simulator; do
  for dir in "$wing"/*/; do
    [[ -d "$dir" ]] || continue
    folder=$(basename "$dir")
    case "$folder" in app | gui | vis) continue ;; esac
    [[ -n "${floor_of[$folder]+set}" ]] || faults+=("$dir: named for no folder of model/ (nor app, gui, vis)")
  done
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ "$text" =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] || continue
  target=${BASH_REMATCH[1]}
  case "$target" in
  legacy/* | simulator/*)
    to_wing=${target%%/*}
    wing_of "$file"
    [[ "$wing" == "$to_wing" ]] || fault "includes $target: only the $to_wing wing includes $to_wing/"
    ;;
  esac
  rung_of_path "$file"
  from_rung=$rung
  if [[ -n "$from_rung" ]]; then
    rung_of_path "$target"
    if [[ -n "$rung" && "${library_of[$rung]}" != "${library_of[$from_rung]}" ]]; then
      from_library=${library_of[$from_rung]}
      to_library=${library_of[$rung]}
      rung_pairs["$from_library -> $to_library"]=$((${rung_pairs["$from_library -> $to_library"]:-0} + 1))
      if ((rung_of[$rung] > rung_of[$from_rung])); then
        fault "$from_library includes $target of $to_library, a higher library of $ladder_file"
      fi
    fi
  fi
  model_folder_of "$file"
  from=$folder
  [[ -n "$from" ]] || continue
  case "$target" in
  model/*/* | legacy/*/* | simulator/*/*)
    model_folder_of "$target"
    to=$folder
    if [[ -z "$to" ]]; then
      case "$target" in
      */app/* | */gui/* | */vis/*) fault "$from/ includes $target: the model links no application or view code" ;;
      *) fault "$from/ includes $target, which is in no folder of model/" ;;
      esac
      continue
    fi
    [[ "$to" == "$from" ]] && continue
    pairs["$from -> $to"]=$((${pairs["$from -> $to"]:-0} + 1))
    if ((floor_of[$to] > floor_of[$from])); then
      fault "$from/ includes $target from $to/, a higher floor"
    fi
    ;;
  app/* | gui/* | vis/*)
    fault "$from/ includes $target: the model links no application or view code"
    ;;
  Q*)
    [[ "$text" == *"<"* ]] && fault "$from/ includes <$target>: the model links no Qt"
    ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' --include='*.h' --include='*.cpp' --include='*.def' \
  model legacy simulator app gui vis tests bench tools | sort -t: -k1,1 -k2,2n)

echo "Includes between folders of model/ and its wings (floors: $(sed -E 's/[[:space:]]+/ /g; s/ ?\| ?/ | /g; s/^ //; s/ $//' <<<"$floors")):"
for pair in "${!pairs[@]}"; do
  printf '  %-28s %4d\n' "$pair" "${pairs[$pair]}"
done | sort

echo "Includes between the libraries of $ladder_file:"
for pair in "${!rung_pairs[@]}"; do
  printf '  %-28s %4d\n' "$pair" "${rung_pairs[$pair]}"
done | sort

# Every source file of the application and the windows stands on a rung.
while IFS= read -r file; do
  rung_of_path "$file"
  [[ -n "$rung" ]] || faults+=("$file: stands on no rung of $ladder_file")
done < <(find app gui vis legacy/app legacy/gui legacy/vis simulator/app simulator/gui simulator/vis \
  \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

for entry in "${!waived[@]}"; do
  if [[ "${waived[$entry]}" == 0 ]]; then
    gone="${entry%% *}: no longer includes ${entry#* } against the rules"
    faults+=("$gone: take it off the pending list in scripts/layering.sh")
  fi
done

if ((${#faults[@]} > 0)); then
  printf '%s\n' "${faults[@]}"
  echo "layering: ${#faults[@]} fault(s) against the floors and the wings"
  exit 1
fi
echo "layering: OK"
