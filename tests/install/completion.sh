# The installed bash completion, driven as bash drives it: subcommands,
# options, the choices of an option, file names; and every option of every
# subcommand's --help is offered.
source "$(dirname "$0")/common.sh"
work=$(scratch completion)
completions=$ROOT/$GX_DATADIR/bash-completion/completions
mkdir -p "$work/files/album"
touch "$work/files/a.png" "$work/files/ab.bmp" "$work/files/z.jpg"

# complete LINE: what the completion offers for the last word of LINE
# (a line ending in a blank completes a new, empty word), one per line,
# sorted. Words are split at blanks only.
complete_line() {
  bash -c '
    source "$1"
    read -r -a COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$2
    COMP_POINT=${#2}
    $(complete -p "${COMP_WORDS[0]}" | sed "s/.*-F \([^ ]*\) .*/\1/")
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completions/${1%% *}" "$1"
}
lines() { printf '%s\n' "$@" | sort; }

cases=(
  "glimmerdex-cli |$(clean_env "$CLI" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\)  .*/\1/p' | sort)"
  "glimmerdex-cli ca|catalog"
  "glimmerdex-cli --v|--version"
  "glimmerdex-cli catalog --for|--format"
  "glimmerdex-cli catalog --format |$(lines bmp jpeg jpg png)"
  "glimmerdex-cli catalog --format j|$(lines jpeg jpg)"
  "glimmerdex-cli catalog --format = p|png"
  "glimmerdex-cli catalog --pager |$(lines images numbers text)"
  "glimmerdex-cli reduce --affix-at |$(lines end start)"
  "glimmerdex-cli reduce --same-folder --affix-at s|start"
  "glimmerdex-cli catalog --columns |"
  "glimmerdex-cli catalog --keep|$(lines --keep-aspect)"
  "glimmerdex-cli catalog --no-k|--no-keep-aspect"
  "glimmerdex-cli catalog -o $work/files/al|$work/files/album"
  "glimmerdex-cli catalog --title x $work/files/a|$(lines "$work/files/a.png" "$work/files/ab.bmp" "$work/files/album")"
  "glimmerdex-cli info $work/files/z|$work/files/z.jpg"
)
if [ "$GX_QT" = 1 ]; then
  cases+=(
    "glimmerdex --|$(lines --help --version)"
    "glimmerdex $work/files/a|$(lines "$work/files/a.png" "$work/files/ab.bmp" "$work/files/album")"
  )
fi
for case in "${cases[@]}"; do
  line=${case%%|*}
  expect_equal "completion of [$line]" "$(complete_line "$line")" "${case#*|}"
done

# Every option that a subcommand's help lists.
for sub in $(clean_env "$CLI" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\)  .*/\1/p'); do
  offered=$(complete_line "glimmerdex-cli $sub -")
  for option in $(clean_env "$CLI" "$sub" --help | grep -o -- '^  -[-a-z0-9,]*' | tr ',' ' '); do
    grep -qx -- "$option" <<<"$offered" || fail "completion of $sub does not offer $option"
  done
done
finish
