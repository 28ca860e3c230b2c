# Sourced by the shell tests. within TENTHS COMMAND...: runs COMMAND every tenth of a
# second until it succeeds (status 0) or TENTHS tenths of a second have gone (status 1).
within() {
  local tenths=$1 deadline
  shift
  deadline=$(($(date +%s%1N) + tenths))
  while :; do
    "$@" && return 0
    [ "$(date +%s%1N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
