# What the real game's window shows, read from screenshots, for the tests that drive it by
# keys and must wait for a screen before the next key; sourced by the window tests.

# Pixels of one colour (within a little fuzz) in an image, optionally cropped to WxH+X+Y.
qv_pixels() {  # IMAGE COLOUR [CROP]
  convert "$1" ${3:+-crop "$3"} -alpha off -fuzz 12% -fill black +opaque "$2" \
    -fill white -opaque "$2" -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}

# Each takes a screenshot of the game WINDOW into IMAGE and says whether it shows that screen.
# The title's night scene: darker than every other screen but the black splash.
qv_title_shown() {  # WINDOW IMAGE
  import -window "$1" "$2" || return 1
  awk -v m="$(convert "$2" -colorspace Gray -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.2 && m < 0.7) }'
}
# Play: the side panel's green spell-card row.
qv_play_shown() {  # WINDOW IMAGE
  import -window "$1" "$2" && [ "$(qv_pixels "$2" 'rgb(0,192,0)' 190x480+409+0)" -gt 200 ]
}
# The pause label over play, drawn once the game has taken the Esc.
qv_pause_shown() {  # WINDOW IMAGE
  qv_play_shown "$1" "$2" && [ "$(qv_pixels "$2" 'rgb(0,120,215)' 97x41+16+440)" -gt 200 ]
}
