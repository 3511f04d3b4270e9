#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made, as a user gets it:
# lintian reports no error and no warning (among them the hardening tags:
# fortify, relro, bindnow, PIE; the overrides the package ships say why each
# tag they name does not apply), its contents, changelog and dependencies, the
# man page rendered without a warning, and the installed command run from a
# staging root (dpkg -x) on a sample data set, through the main menu to the
# public record and back, ending with status 0.
#   tests/package/package_test.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/require_packages.sh lintian
deb=${1:-$(ls -t build-package/jobshare_*.deb | head -1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# lintian's own notes on running as root are not findings.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
grep -E '^[EW]: ' "$work/lintian" && fail "lintian reported the lines above"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/jobshare ./usr/share/man/man1/jobshare.1.gz ./usr/share/doc/jobshare/{README.md,copyright,changelog.Debian.gz} \
  ./usr/share/lintian/overrides/jobshare ./usr/lib/jobshare/{START,PLANNER,SIGNON,LEDGER,CREW,DUTIES,SETUP}; do
  grep -q " $path\( -> .*\)\?\$" <<<"$contents" || fail "$deb lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libcrypt1' <<<"$depends" || fail "Depends lacks libcrypt1: $depends"
version=$(dpkg-deb -f "$deb" Version)
upstream_version=${version%-*}
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case $maintainer in *@localhost* | *@*.localdomain*) fail "a placeholder maintainer: $maintainer" ;; esac

dpkg-deb -x "$deb" "$work/root"
# Every shared library a program loads comes from a package it depends on
# (libcrypt1 among them, unless the programs are linked statically).
needed=$(for program in "$work"/root/usr/lib/jobshare/*; do
  readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
for soname in $needed; do
  # awk reads to the end: quitting early would kill ldconfig with SIGPIPE, which
  # pipefail then takes for a failure.
  library=$(ldconfig -p | awk -v so="$soname" '$1 == so && !found { print $NF; found = 1 }')
  # The path as a package names it, before or after /lib became /usr/lib.
  owner=$( (dpkg -S "$library" "$(readlink -f "$library")" 2>/dev/null || true) | head -1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no package holds $soname"
  grep -qw -- "$owner" <<<"$depends" || fail "$soname comes from $owner, which Depends lacks: $depends"
done
gzip -dc "$work/root/usr/share/doc/jobshare/changelog.Debian.gz" | head -1 | grep -q "^jobshare ($version) " ||
  fail "the changelog's first entry is not of version $version"
gzip -dc "$work/root/usr/share/man/man1/jobshare.1.gz" >"$work/jobshare.1"
warnings=$(groff -man -ww -z "$work/jobshare.1" 2>&1)
[ -z "$warnings" ] || fail "groff -ww: $warnings"
if command -v mandoc >/dev/null; then
  mandoc -T lint "$work/jobshare.1" || fail "mandoc -T lint"
fi
rendered=$(MANWIDTH=80 man -l "$work/jobshare.1" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man -l: $(cat "$work/man.err")"
grep -q 'SHARED FOLDERS' <<<"$rendered" || fail "the man page has no SHARED FOLDERS section"

jobshare=$work/root/usr/bin/jobshare
[ "$("$jobshare" --version)" = "jobshare $upstream_version" ] || fail "jobshare --version: $("$jobshare" --version)"

mkdir "$work/data"
cd "$work/data"
"$work/root/usr/lib/jobshare/SETUP" --sample >/dev/null || fail "SETUP --sample"
# Choice 2 chains to LEDGER in the private folder, which chains back; 7 leaves.
status=0
printf '2\n0\n7\n' | "$jobshare" >"$work/screen" 2>"$work/errors" || status=$?
[ $status -eq 0 ] || fail "jobshare ended with status $status: $(cat "$work/errors")"
[ ! -s "$work/errors" ] || fail "jobshare wrote on standard error: $(cat "$work/errors")"
[ "$(grep -c 'THE JOB SHARING SYSTEM - MAIN MENU' "$work/screen")" -eq 2 ] ||
  fail "the main menu did not come twice"
grep -q 'THE PUBLIC RECORD: THE WEEKLY CALENDAR' "$work/screen" || fail "LEDGER did not run"
echo "package $deb: $(wc -l <<<"$contents") entries, Depends: ${depends:-none}" \
  "(libraries loaded: $(echo ${needed:-none}));" \
  "jobshare ran from the staging root to the main menu and LEDGER, status 0"
