#!/usr/bin/env bash
# Draws the manual's illustrations of the list window at twice the window's
# pixel size, from its layout and default colours. Not part of the build: run
# it by hand after a change and commit the pictures. Needs ImageMagick and
# fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")"
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
glyph='#FFFF80'

# The title strip of a 250-pixel window: caption and the three glyphs
# (show/hide buttons, roll up, minimise to tray).
convert -size 500x60 xc:'#2222FF' \
  -font "$bold" -pointsize 19 -fill white -annotate +16+38 'My To-Do List' \
  -fill none -stroke "$glyph" -strokewidth 5 -draw 'circle 382,32 382,21' \
  -stroke none -fill "$glyph" -draw 'polygon 410,44 426,18 442,44' \
  -draw 'rectangle 456,29 484,35' \
  titlestrip.png

# One item: title (highlighted: due within three days), the progress bar at
# 40 %, the priority bar at 75, the four command glyphs, the field lines.
convert -size 460x176 xc:'#DFDFFF' \
  -font "$bold" -pointsize 17 -fill '#0070DF' -annotate +12+30 'Call the dentist' \
  -stroke none -fill '#008000' -draw 'rectangle 12,44 111,55' \
  -fill '#00FF00' -draw 'rectangle 12,44 51,55' \
  -fill '#800000' -draw 'rectangle 128,44 227,55' \
  -fill '#FF0000' -draw 'rectangle 128,44 202,55' \
  -stroke '#808080' -strokewidth 2 \
  -fill '#A6CAF0' -draw 'ellipse 267,49 8,6 0,360' \
  -fill '#FFFF00' -draw 'ellipse 291,49 8,6 0,360' \
  -fill '#C0C0C0' -draw 'ellipse 315,49 8,6 0,360' \
  -fill '#FFFBF0' -draw 'ellipse 339,49 8,6 0,360' \
  -stroke none -font "$sans" -pointsize 15 -fill '#808080' \
  -annotate +12+92 'Deadline: 05/17/2024 (Fri)' \
  -annotate +12+124 'Due by: In 3 days' \
  -annotate +12+156 'Category: Work' \
  item.png
