#!/usr/bin/env bash
# The bash completion of pelmo, driven as bash drives it: COMP_WORDS,
# COMP_CWORD, COMP_LINE and COMP_POINT set as bash sets them for a line,
# then the completion function, whose COMPREPLY is compared. It runs on a
# copy of the sample with areas imported, while another run holds the
# lock, and nothing in the copy may change.
#   completion.sh PELMO COMPLETION-SCRIPT SAMPLE-FOLDER
set -euo pipefail
pelmo=$(realpath "$1")
script=$(realpath "$2")
sample=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cp -R "$sample/bbs" "$sample/cd" "$scratch/"
for drive in C D E F G H I J K L M N O P Q R S T U V W X Y Z; do unset "PELMO_DRIVE_$drive"; done
unset PELMO_DOSBOX_CONF
export PELMO_DRIVE_C=$scratch/bbs PELMO_DRIVE_E=$scratch/cd/comma PELMO_DRIVE_J=$scratch/cd/archives
export PELMO_INDEXER=/bin/true
cd "$scratch/bbs/PELMO"
"$pelmo" /B E: 1 >/dev/null || fail "the sample import ended with $?"

# Another run holds the lock (this shell, as an import would): a TAB must
# not wait for it.
exec {lock}>>"$scratch/bbs/TG/DATA/PELMO.LCK"
flock -x -n "$lock" || fail "the lock could not be taken for the test"
before=$(cd "$scratch" && find . -printf '%p %s %T@\n' | sort)

# shellcheck source=/dev/null
source "$script"
# The words bash makes of a line: split at unquoted blanks, a colon a word
# of its own (COMP_WORDBREAKS), backslashes and quotes kept as typed.
split_like_bash() {
  local line=$1 word= quote= i c
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ -n "$quote" ]; then
      word+=$c
      [ "$c" = "$quote" ] && quote=
    elif [ "$c" = '\' ]; then
      word+=$c${line:i+1:1}
      ((i++)) || true
    elif [ "$c" = '"' ] || [ "$c" = "'" ]; then
      word+=$c
      quote=$c
    elif [ "$c" = ' ' ]; then
      [ -n "$word" ] && COMP_WORDS+=("$word")
      word=
    elif [ "$c" = : ]; then
      [ -n "$word" ] && COMP_WORDS+=("$word")
      COMP_WORDS+=(:)
      word=
    else
      word+=$c
    fi
  done
  # A word begun at the cursor, or after a blank an empty one.
  if [ -n "$word" ] || [ "${line: -1}" = ' ' ]; then COMP_WORDS+=("$word"); fi
}

# What bash offers for the line, the cursor at its end: the replies one per
# line.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  split_like_bash "$COMP_LINE"
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pelmo "$pelmo" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

cases=(
  # line | the replies, joined by ";"
  'pelmo |/\?;-h;/C;/I;/B;/L;/V;/R;/W'
  'pelmo /r|/R'
  'pelmo /B |C:;E:;J:'
  'pelmo /B e|E:'
  'pelmo /B E: Sample\ J|Sample\ J:\ Archive\ search'
  'pelmo /b E: sample\ e|Sample\ E:\ DIRS.TXT\,\ comma'
  'pelmo /B E: Sample\ J:\ A|\ Archive\ search'
  'pelmo /B E: 1 |/A;/N'
  'pelmo /B E: 1 /A /|/A;/N'
  'pelmo /R |E:\\GAMES\\;E:\\UTIL\\ARCHIVE\\;E:\\PICTURES\\'
  'pelmo /R E:\\G|\\GAMES\\'
  'pelmo /R e:\\u|\\UTIL\\ARCHIVE\\'
  'pelmo /R E:\\GAMES\\ |/Y'
  'pelmo /W |DRIVES;FORMATS;TARGETS'
  'pelmo /L |'
)
for entry in "${cases[@]}"; do
  line=${entry%%|*}
  want=${entry#*|}
  got=$(complete_line "$line" | paste -sd ';')
  [ "$got" = "$want" ] || fail "'$line': offered '$got', expected '$want'"
done

# Every reply is one word to the shell, and the word is what pelmo takes.
eval "words=($(complete_line 'pelmo /B E: Sample\ J' | head -1))"
[ "${words[0]}" = "Sample J: Archive search" ] || fail "the quoted format name reads back as '${words[0]}'"

# The switch itself: one word a line, status 0; a bad kind is status 4.
[ "$("$pelmo" /W drives | paste -sd ' ')" = "C: E: J:" ] || fail "/W drives: $("$pelmo" /W drives)"
status=0
"$pelmo" /W NOTHING >/dev/null 2>&1 || status=$?
[ "$status" = 4 ] || fail "/W NOTHING ended with $status"
# Without PELMO.CFG and CDDEFS.CFG there are no words, and no question.
(cd "$scratch" && [ -z "$("$pelmo" /W TARGETS; "$pelmo" /W FORMATS)" ]) || fail "words without the settings"

after=$(cd "$scratch" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the completion changed files: $(diff <(echo "$before") <(echo "$after"))"
[ "$failures" = 0 ] && echo "ok: completion"
exit $((failures > 0))
