#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh made, as a distribution
# and a user get them:
#   tests/package/package_test.sh [DSC CHANGES DEB]
# - lintian on the source package (.dsc), the upload (.changes) and the binary
#   package (.deb), pedantic, informational and experimental tags shown,
#   reports no tag at all: a tag that does not apply is overridden in
#   debian/*lintian-overrides with a comment saying why;
# - the binary package's contents, version and dependencies: every shared
#   library a program loads comes from a package it depends on;
# - the man page rendered without a warning, and the installed README free of
#   what only a checkout of the sources holds;
# - the autopkgtest's own script (debian/tests/session) on the package
#   installed, when run as root; otherwise on the package unpacked.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/require_packages.sh lintian
if [ $# -eq 3 ]; then
  dsc=$1 changes=$2 deb=$3
else
  dsc=$(ls -t build-package/jobshare_*.dsc | head -1)
  changes=$(ls -t build-package/jobshare_*.changes | head -1)
  deb=$(ls -t build-package/jobshare_*.deb | head -1)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# lintian's own notes on running as root are not findings.
lintian --pedantic --display-info --display-experimental "$dsc" "$changes" "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
grep -E '^[EWIPXO]: ' "$work/lintian" && fail "lintian reported the tags above"
# An override without its reason is a tag hidden, not explained.
for overrides in debian/*lintian-overrides debian/source/lintian-overrides; do
  [ -f "$overrides" ] || continue
  awk -v file="$overrides" '
    /^#/ { reason = 1; next }
    /^[[:space:]]*$/ { reason = 0; next }
    !reason { print file ": no comment says why: " $0; bad = 1 }
    END { exit bad }' "$overrides" || fail "an override without its reason"
done

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/jobshare ./usr/share/man/man1/jobshare.1.gz \
  ./usr/share/doc/jobshare/{README.md.gz,copyright,changelog.gz} ./usr/share/lintian/overrides/jobshare \
  ./usr/lib/jobshare/{START,PLANNER,SIGNON,LEDGER,CREW,DUTIES,SETUP}; do
  grep -q " $path\( -> .*\)\?\$" <<<"$contents" || fail "$deb lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libcrypt1' <<<"$depends" || fail "Depends lacks libcrypt1: $depends"
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$(dpkg-parsechangelog -S Version)" ] ||
  fail "the package's version $version is not debian/changelog's"
# One maintainer: the changelog's entry is signed by the one the package names.
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(dpkg-parsechangelog -S Maintainer)" ] ||
  fail "debian/control's maintainer is not debian/changelog's: $(dpkg-parsechangelog -S Maintainer)"

dpkg-deb -x "$deb" "$work/root"
# Every shared library a program loads comes from a package it depends on.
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
  grep -qw -- "${owner%%:*}" <<<"$depends" || fail "$soname comes from $owner, which Depends lacks: $depends"
done
gzip -dc "$work/root/usr/share/doc/jobshare/changelog.gz" | head -1 | grep -q "^jobshare ($version) " ||
  fail "the changelog's first entry is not of version $version"
gzip -dc "$work/root/usr/share/man/man1/jobshare.1.gz" >"$work/jobshare.1"
warnings=$(groff -man -ww -z "$work/jobshare.1" 2>&1)
[ -z "$warnings" ] || fail "groff -ww: $warnings"
if command -v mandoc >/dev/null; then
  mandoc -T lint "$work/jobshare.1" || fail "mandoc -T lint"
fi
rendered=$(MANWIDTH=80 man -l "$work/jobshare.1" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man -l: $(cat "$work/man.err")"
for section in 'SHARED FOLDERS' 'LICENSE'; do
  grep -q "^$section" <<<"$rendered" || fail "the man page has no $section section"
done
grep -q 'Expat' <<<"$rendered" || fail "the man page does not name the Expat licence"
# The installed README is the user's: nothing of a checkout of the sources.
gzip -dc "$work/root/usr/share/doc/jobshare/README.md.gz" >"$work/README.md"
grep -nE 'scripts/|DEVELOPING|build-demo|cmake ' "$work/README.md" &&
  fail "the installed README names what only the sources hold (above)"
grep -q '^## A first session' "$work/README.md" || fail "the installed README lacks its first session"

# The autopkgtest, on the package as installed where this may install it.
if [ "$(id -u)" -eq 0 ]; then
  dpkg -i "$deb" >"$work/dpkg" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg")"
  where="installed"
  session=$(debian/tests/session) || fail "debian/tests/session on the installed package"
else
  where="unpacked in $work/root"
  session=$(JOBSHARE_ROOT=$work/root debian/tests/session) || fail "debian/tests/session on the unpacked package"
fi
echo "package $deb: $(wc -l <<<"$contents") entries, Depends: ${depends:-none}" \
  "(libraries loaded: $(echo ${needed:-none})); lintian clean on the .dsc, .changes and .deb;" \
  "the autopkgtest on the package $where: $session"
