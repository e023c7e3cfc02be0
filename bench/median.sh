# Sourced by the side-by-side bench scripts.
# median NUMBER...: the middle one of the numbers, or the mean of the middle two; nothing for none.
median() {
  [ $# -gt 0 ] || return 0
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}
