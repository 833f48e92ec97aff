# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the screenshots of the marks type into the window, as a user would. Source it, then call
#   type_marks WINDOW WIDTH
# with the X window of the program and the text for the width: height 20, then WIDTH (one that
# does not read, e.g. "100 mm"), so that the width is marked and the fence out of date. The focus
# ends on the checked direction item, as at the start, so that no caret blinks in the picture, and
# the pointer off every tool. Needs xdotool.

type_marks() {
  local window=$1 width=$2
  # A click into a field and the keys, at the fields' places in Unit1.ui (96 dpi on Xvfb).
  enter() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.5
    xdotool type --delay 100 "$3"
    sleep 0.5
  }
  enter 180 145 20         # edHoehe
  enter 180 180 "$width"   # edBreite: rejected, the fence stays at the value for 100
  xdotool key Home         # the start of the rejected text in view
  sleep 0.5
  # A click on the checked item changes nothing.
  xdotool mousemove --window "$window" 60 75 click 1
  xdotool mousemove --window "$window" 340 235
  sleep 1
}
