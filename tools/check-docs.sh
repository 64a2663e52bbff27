#!/usr/bin/env bash
# Fails when a command of the README or of docs/ that is cheap to run does not do what the page
# says, or when a page names a file of the tree that is not there. Run from a built tree: the
# commands meet the build in build/ (the README's test command makes it), and zsolve is found
# there. What is checked:
# - every ctest selection (-R, -L, -E, -LE), in a code block or in `code` in the text, is listed
#   (ctest -N): it must select at least one test, and what it leaves out must be there;
# - a "$ command" shown with its output prints that output;
# - a command line all of whose commands are in `cheap` below is run twice, with /tmp/ moved to
#   a scratch folder: both runs must succeed and leave that folder as the first left it (a
#   command copied twice does what it did once);
# - every path of the tree in a command or in `code` (src/..., tests/..., docs/..., globs too)
#   names a file or folder that is there.
# Other commands (builds, installs, the long checks) are CI's own steps and are left out here.
# Usage: tools/check-docs.sh [file.md...]    (default: README.md and docs/*.md)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(README.md docs/*.md)
build=build
if [ ! -f "$build/CTestTestfile.cmake" ] || [ ! -x "$build/zsolve" ]; then
  echo "check-docs: no build in $build/ (run the README's test command first)" >&2
  exit 2
fi

# Commands that read a little and end at once, without a terminal; cp and mkdir only into
# /tmp/, and no output is sent into a file but under /tmp/.
cheap=" printf echo zsolve cat head tail grep wc diff cmp ls cp mkdir tools/check-links.sh "
# The folders at the top of the tree: a word that starts with one of them is a path to check.
tree_path='^(\.ci|bench|cmake|docs|fuzz|packaging|src|tests|tools|web)/'

scratch=$(mktemp -d)
errors=$(mktemp)
trap 'rm -rf "$scratch" "$errors"' EXIT
failed=0
selections=0
outputs=0
runs=0
paths=0
left_out=0
fail() {
  echo "$1: $2" >&2
  failed=$((failed + 1))
}

# Each page's commands, one per line: "code<TAB>command" for a line of a code block (lines
# ending in a backslash joined, comments dropped), "shown<TAB>command" for a "$ " line with
# its output on the lines after it as "output<TAB>line", and "inline<TAB>text" for `code` in
# the text.
commands_of() {
  awk '
    /^```/ { fenced = !fenced; next }
    /^    / && !fenced {
      line = substr($0, 5)
      if (joined != "") { line = joined " " line; joined = "" }
      if (line ~ /\\$/) { joined = substr(line, 1, length(line) - 1); next }
      if (line ~ /^\$ /) { print "shown\t" substr(line, 3); showing = 1; next }
      if (showing) { print "output\t" line; next }
      if (line ~ /^#/) next
      sub(/  +# .*$/, "", line)
      print "code\t" line
      next
    }
    /^[[:space:]]*$/ { if (showing) print "output\t"; next }
    {
      showing = 0
      text = $0
      while (match(text, /`[^`]+`/)) {
        print "inline\t" substr(text, RSTART + 1, RLENGTH - 2)
        text = substr(text, RSTART + RLENGTH)
      }
    }
  ' "$1"
}

# The commands of a line: split at && || | ; outside quotes.
segments_of() {
  LINE=$1 awk 'BEGIN {
    line = ENVIRON["LINE"]
    quote = ""; segment = ""
    for (i = 1; i <= length(line); i++) {
      c = substr(line, i, 1)
      if (quote != "") { if (c == quote) quote = ""; segment = segment c; continue }
      if (c == "\047" || c == "\"") { quote = c; segment = segment c; continue }
      if (c == "&" && substr(line, i + 1, 1) == "&") { print segment; segment = ""; i++; continue }
      if (c == "|" || c == ";") { print segment; segment = ""; if (substr(line, i + 1, 1) == "|") i++; continue }
      segment = segment c
    }
    print segment
  }'
}

# The program a command starts: its first word after variable settings and a "(".
program_of() {
  local words
  read -ra words <<<"${1//(/ }"
  for word in "${words[@]}"; do
    [[ $word =~ ^[A-Za-z_][A-Za-z_0-9]*= ]] && continue
    word=${word#./}
    echo "${word#build/}"
    return
  done
}

# A ctest command's selection, listed: "ctest -R X" must select something; "-E X" and "-LE X"
# must each name tests that are there to leave out.
check_selection() {
  local page=$1 command=$2 args=() selection=() option listed
  eval "args=(${command#*ctest})"
  while [ ${#args[@]} -gt 0 ]; do
    option=${args[0]}
    case $option in
      -R | -L | -E | -LE)
        [ ${#args[@]} -ge 2 ] || break
        selection+=("$option" "${args[1]}")
        case $option in
          -E) listed=$(ctest --test-dir "$build" -N -R "${args[1]}") ;;
          -LE) listed=$(ctest --test-dir "$build" -N -L "${args[1]}") ;;
          *) listed="Total Tests: 1" ;;
        esac
        grep -q '^Total Tests: [1-9]' <<<"$listed" ||
          fail "$page" "$command: $option ${args[1]} leaves out no test, there is none to leave"
        args=("${args[@]:2}")
        ;;
      --test-dir | -j | --repeat | --timeout) args=("${args[@]:2}") ;;
      *) args=("${args[@]:1}") ;;
    esac
  done
  [ ${#selection[@]} -gt 0 ] || return 0
  selections=$((selections + 1))
  listed=$(ctest --test-dir "$build" -N "${selection[@]}")
  grep -q '^Total Tests: [1-9]' <<<"$listed" || fail "$page" "$command selects no test"
}

# Whether every command of the line is cheap; a ctest selection is checked, never run.
cheap_line() {
  local segment program unquoted
  while IFS= read -r segment; do
    program=$(program_of "$segment")
    [ -n "$program" ] && [[ $cheap == *" $program "* ]] || return 1
    case $program in
      cp | mkdir) [[ ${segment%"${segment##*[![:space:]]}"} =~ [[:space:]]/tmp/[^[:space:]]*$ ]] || return 1 ;;
    esac
    unquoted=$(sed -e "s/'[^']*'//g" -e 's/"[^"]*"//g' <<<"$segment")
    [[ $unquoted =~ \>[[:space:]]*[^[:space:]/\&] || $unquoted =~ \>[[:space:]]*/([^dt]|d[^e]|t[^m]) ]] &&
      return 1
  done < <(segments_of "$1")
  return 0
}

run_line() {
  (cd "$root" && PATH="$root/$build:$PATH" timeout 30 bash -c "${1//\/tmp\//$scratch/}" </dev/null)
}

scratch_state() {
  (cd "$scratch" && find . -printf '%y %s %P\n' | sort)
}

check_paths() {
  local page=$1 word words
  read -ra words <<<"$2"
  for word in "${words[@]}"; do
    word=${word%%:[0-9]*}
    word=${word%[,.;)]}
    [[ $word =~ $tree_path ]] || continue
    [[ $word == *"<"* || $word == *"..."* ]] && continue
    paths=$((paths + 1))
    # shellcheck disable=SC2086 # a glob, such as key_decoder.*, is expanded on purpose
    compgen -G "$word" >/dev/null || fail "$page" "names $word, which is not there"
  done
}

# A "$ command" and the output the page shows for it.
settle_shown() {
  [ -n "$shown" ] || return 0
  if cheap_line "$shown"; then
    outputs=$((outputs + 1))
    # Blanks at the ends of lines do not show on the page.
    actual=$(run_line "$shown" 2>&1 | sed 's/[[:space:]]*$//') || true
    [ "$actual" = "$(printf '%s' "$expected" | sed 's/[[:space:]]*$//')" ] ||
      fail "$page" "\$ $shown printed:"$'\n'"$actual"$'\n'"where the page shows:"$'\n'"$expected"
  else
    left_out=$((left_out + 1))
  fi
  shown=""
  expected=""
}

run_twice() {
  runs=$((runs + 1))
  find "$scratch" -mindepth 1 -delete
  if ! run_line "$1" >/dev/null 2>"$errors"; then
    fail "$page" "$1: failed: $(cat "$errors")"
    return
  fi
  local once
  once=$(scratch_state)
  if ! run_line "$1" >/dev/null 2>"$errors"; then
    fail "$page" "$1: failed when run again: $(cat "$errors")"
  elif [ "$(scratch_state)" != "$once" ]; then
    fail "$page" "$1: run again, it left /tmp otherwise than the first time"
  fi
}

for page in "${pages[@]}"; do
  shown=""
  expected=""
  while IFS=$'\t' read -r kind text; do
    [ "$kind" = output ] || settle_shown
    case $kind in
      output)
        expected+="${expected:+$'\n'}$text"
        continue
        ;;
      shown) shown=$text ;;
    esac
    check_paths "$page" "$text"
    if [[ $text =~ (^|[^[:alnum:]_-])ctest[[:space:]] ]]; then
      while IFS= read -r segment; do
        [[ $segment =~ ^[[:space:]]*ctest[[:space:]] ]] && check_selection "$page" "$segment"
      done < <(segments_of "$text")
    elif [ "$kind" = code ]; then
      if cheap_line "$text"; then run_twice "$text"; else left_out=$((left_out + 1)); fi
    fi
  done < <(commands_of "$page")
  settle_shown
done
echo "check-docs: ${#pages[@]} pages: $selections ctest selections, $outputs outputs, $runs commands" \
  "run twice, $paths paths; $left_out lines left out (not cheap, or not commands); $failed wrong"
[ "$failed" -eq 0 ]
