#!/usr/bin/env bash
# Checks that the man page documents every command-line form the programs
# accept and every file they write, so that a new form or file without its
# documentation fails:
#   tests/package/man_page_test.sh BIN_DIR MAN_PAGE SOURCE_ROOT
# The forms are taken from the programs themselves (the usage each prints for
# a command line it does not understand), the files from the names the code
# gives them (the k...File and k...Prefix constants). The page is rendered as
# text, and each must appear in it as the user reads it.
set -euo pipefail
bin=$1
page=$2
root=$3
fail=0

rendered=$(groff -man -Tascii -rLL=1000n -rHY=0 -P-c -P-b -P-u "$page" 2>/dev/null |
  tr -s ' \n' '  ')
documented() { grep -qF -- "$1" <<<"$rendered"; }

for program in START PLANNER SIGNON LEDGER CREW DUTIES SETUP; do
  # The usage lines joined: "usage: SETUP [--sample | --restore FOLDER | --help | --version]".
  usage=$("$bin/$program" --no-such-form 2>&1 >/dev/null | tr -s ' \n' '  ' || true)
  forms=${usage#usage: "$program" [}
  forms=${forms%]*}
  [ "$forms" != "$usage" ] || { echo "no usage from $program: $usage"; fail=1; continue; }
  while IFS= read -r form; do
    case $form in --help | --version) form=$form ;; *) form="$program $form" ;; esac
    documented "$form" || { echo "the man page lacks the form: $form"; fail=1; }
  done < <(sed 's/ | /\n/g' <<<"$forms")
done

names=$(grep -rhoE 'k[A-Za-z]*(File|Prefix) = "[^"]+"' "$root/datafiles" "$root/programs" "$root/runtime" \
  --include='*.h' --include='*.cpp' | sed 's/.*= "\(.*\)"/\1/' | sort -u)
[ -n "$names" ] || { echo "no file names found in $root"; exit 1; }
for name in $names; do
  documented "$name" || { echo "the man page lacks the file: $name"; fail=1; }
done
[ $fail -eq 0 ] && echo "the man page documents every form and file: $(wc -w <<<"$names") file names"
exit $fail
