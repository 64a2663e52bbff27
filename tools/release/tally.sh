# The checks' tally of the release scripts, sourced by them: pass NAME and fail NAME count and
# print one line each; tally prints "N passed, N failed" and returns non-zero when one failed.
passed=0
failed=0
pass() {
  passed=$((passed + 1))
  echo "PASS $1"
}
fail() {
  failed=$((failed + 1))
  echo "FAIL $1"
}
tally() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
