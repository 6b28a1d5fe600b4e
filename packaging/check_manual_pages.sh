#!/usr/bin/env bash
# Checks the manual pages: man reads each without a warning, and the
# converter's page has a synopsis and an entry for every command and an entry
# for every option that its --help lists.
# Usage: check_manual_pages.sh TESSELLOR_CLI MAN_FOLDER
set -uo pipefail
cli=$1
pages=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for page in "$pages"/*.1; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# Prints the lines of one section of the rendered converter's page. Its
# readers take the whole of it (no grep -q): a reader that stops early would
# end the writer with SIGPIPE, which pipefail reports as a failure.
section() {
  MANWIDTH=200 man -l "$pages/tessellor-cli.1" 2>/dev/null | sed -n "/^$1\$/,/^[A-Z]/p"
}
# Prints the first word of each entry under a heading of --help.
helpWords() {
  "$cli" --help | sed -n "/^$1:\$/,/^\$/p" | sed -n 's/^  \([^ ]*\).*/\1/p'
}

commands=$(helpWords Commands)
[ -n "$commands" ] || fail "tessellor-cli --help lists no command"
for command in $commands; do
  section SYNOPSIS | grep -E "^ +tessellor-cli $command( |\$)" >/dev/null || fail "tessellor-cli(1) has no synopsis of $command"
  section COMMANDS | grep -E "^ {7}$command( |\$)" >/dev/null || fail "tessellor-cli(1) describes no command $command"
done
for option in $(helpWords Options); do
  section OPTIONS | grep -E -- "^ {7}$option( |\$)" >/dev/null || fail "tessellor-cli(1) describes no option $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: all checks passed"
