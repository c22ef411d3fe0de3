#!/usr/bin/env bash
# Checks the layer order of src/: a file under one top folder includes only files under the same or an
# earlier top folder of the list below (lowest first; testing/ stands beside platform/). Prints every
# include that breaks the order and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(platform framework integrations uikit audio messaging gamedata core bundles telemetry social
  battle profile network game view ui boot tools app)
declare -A rank=([testing]=0)
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
# Every top folder must have its place in the order.
for dir in */; do
  dir="${dir%/}"
  if [ -z "${rank[$dir]+x}" ]; then
    echo "src/$dir/ has no place in the layer order (scripts/check_layers.sh)"
    status=1
  fi
done

while IFS=: read -r file line text; do
  from="${file%%/*}"
  target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  to="${target%%/*}"
  [ "$to" = "$target" ] && continue  # a header beside the file
  [ -z "${rank[$to]+x}" ] && continue  # not a folder of src/
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    echo "src/$file:$line includes \"$target\": $to/ stands above $from/"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' . | sed 's#^\./##')

if [ "$status" -eq 0 ]; then echo "layers: every include follows the order"; fi
exit "$status"
