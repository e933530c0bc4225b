#!/bin/sh
# dailyhost-night: the nightly run, started in the door directory:
# dailyhost with this script's arguments (such as --quiet --log=FILE
# --time-limit=20m --backup=7), then every game's board, in the styles of
# STYLES, for each game the door has set up (line 3 of KTDDOOR.CFG, at
# most 30), and the door's overview of its games in the same styles
# (Games.ANS and so on). Every board is made whatever dailyhost's exit code and
# whichever board fails before it; the script ends with dailyhost's exit
# code when that is not 0, else with 1 when a board failed, else 0.
# Stopped (SIGTERM, SIGINT, SIGHUP), it passes the request to dailyhost (as
# SIGTERM), which ends the running program and keeps the list for the next
# run; no board is made then.
#
# Installed as dailyhost-night (man dailyhost-night). DAILYHOST and
# RANKVOLD name the programs when they are not on PATH (cron's PATH has no
# /usr/local/bin); WEBDIR, when set, is where the web page and its data go
# (gameN.html, gameN.json, and the overview's Games.html, Games.json)
# instead of the game directory and the door.
DAILYHOST=${DAILYHOST:-dailyhost}
RANKVOLD=${RANKVOLD:-rankvold}
STYLES=${STYLES:-TEXT ANSI CAT UTF8 HTML JSON}
WEBDIR=${WEBDIR:-}

# Passed on as SIGTERM: a job in the background of a script starts with
# SIGINT ignored.
stopped=
pid=
# shellcheck disable=SC2317 # called by the traps
forward() {
  stopped=yes
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null
}
trap forward TERM INT HUP

# In the background, so that the shell can pass a stop on; wait again
# after a trap interrupted it, for the launcher's own exit code.
"$DAILYHOST" "$@" </dev/null &
pid=$!
while :; do
  wait "$pid"
  status=$?
  kill -0 "$pid" 2>/dev/null || break
done
[ -n "$stopped" ] && exit "$status"

games=$(sed -n '3{s/\r$//;s/^[[:blank:]]*//;s/[[:blank:]]*$//;p;q;}' KTDDOOR.CFG 2>/dev/null)
case $games in
  '' | *[!0-9]*)
    echo "dailyhost-night: line 3 of KTDDOOR.CFG gives no number of games" >&2
    [ "$status" -eq 0 ] && status=1
    exit "$status"
    ;;
esac
[ "$games" -gt 30 ] && games=30

failed=0
game=1
while [ "$game" -le "$games" ]; do
  for style in $STYLES; do
    # The page and the data where the web server finds them, when WEBDIR
    # says; an empty /NAME= would write to standard output instead.
    name=
    if [ -n "$WEBDIR" ]; then
      case $style in
        [Hh][Tt][Mm][Ll]) name="/NAME=${WEBDIR%/}/game$game.html" ;;
        [Jj][Ss][Oo][Nn]) name="/NAME=${WEBDIR%/}/game$game.json" ;;
      esac
    fi
    # /HIST keeps the game's score history (Rankvold.csv) and shows it on
    # the page; each style's run records the same turn again. /QUIET: a
    # board made says nothing.
    if ! "$RANKVOLD" "/$style" /HIST /QUIET "/GDIR=GAME$game/" "/GNUM=$game" ${name:+"$name"}; then
      echo "dailyhost-night: GAME$game: the $style board failed" >&2
      failed=1
    fi
  done
  game=$((game + 1))
done
# Then the door's overview of all its games in the same styles (Games.ANS
# and so on) in the door, its page and data beside the games' in WEBDIR.
for style in $STYLES; do
  name=
  if [ -n "$WEBDIR" ]; then
    case $style in
      [Hh][Tt][Mm][Ll]) name="/NAME=${WEBDIR%/}/Games.html" ;;
      [Jj][Ss][Oo][Nn]) name="/NAME=${WEBDIR%/}/Games.json" ;;
    esac
  fi
  if ! "$RANKVOLD" "/$style" /QUIET /DOOR=. ${name:+"$name"}; then
    echo "dailyhost-night: the door's $style overview failed" >&2
    failed=1
  fi
done
[ "$status" -ne 0 ] && exit "$status"
exit "$failed"
