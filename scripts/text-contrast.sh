#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures, from a screenshot's pixels, how well the text in a field reads: the field's background
# is its most frequent colour, its text the pixel that stands out most from it (the full colour of
# the glyphs' stems; anti-aliased edges lie between the two). Prints both and their contrast ratio
# as on the web (WCAG 2, from the relative luminances), and fails when the ratio is below MIN.
# Usage: scripts/text-contrast.sh IMAGE.png WIDTHxHEIGHT+LEFT+TOP [MIN]   (MIN defaults to 4.5)
# The area lies inside the field's frame, e.g. 47x18+163+171 for edBreite in the screenshots of
# scripts/screenshot-marks.sh and scripts/screenshot-win32-marks.sh.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 IMAGE.png WIDTHxHEIGHT+LEFT+TOP [MIN]" >&2
  exit 2
fi
image=$1
area=$2
min=${3:-4.5}

convert "$image" -crop "$area" +repage -depth 8 txt:- | awk -v min="$min" -v area="$area" '
  # Lines of ImageMagick text output: "x,y: (r,g,b)  #RRGGBB  srgb(r,g,b)"; the alpha channel,
  # when there is one, follows the three.
  /^[0-9]+,[0-9]+:/ {
    split($2, v, /[(),]/)
    rgb = v[2] " " v[3] " " v[4]
    if (!(rgb in count)) n++
    count[rgb]++
  }
  function channel(c) {
    c = c / 255
    if (c <= 0.04045)
      return c / 12.92
    return ((c + 0.055) / 1.055) ^ 2.4
  }
  function luminance(rgb,   c) {
    split(rgb, c, " ")
    return 0.2126 * channel(c[1]) + 0.7152 * channel(c[2]) + 0.0722 * channel(c[3])
  }
  function ratio(a, b,   la, lb) {
    la = luminance(a)
    lb = luminance(b)
    if (la > lb)
      return (la + 0.05) / (lb + 0.05)
    return (lb + 0.05) / (la + 0.05)
  }
  function show(rgb,   c) {
    split(rgb, c, " ")
    return "(" c[1] ", " c[2] ", " c[3] ")"
  }
  END {
    if (n == 0) {
      print "no pixels in " area > "/dev/stderr"
      exit 2
    }
    for (c in count)
      if (background == "" || count[c] > count[background])
        background = c
    best = 1
    text = background
    for (c in count)
      if (ratio(c, background) > best) {
        best = ratio(c, background)
        text = c
      }
    printf "background %s, text %s, contrast %.2f:1\n", show(background), show(text), best
    exit (best >= min) ? 0 : 1
  }'
